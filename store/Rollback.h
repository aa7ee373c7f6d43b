#pragma once

#include <utility>

namespace orvane {

/// Puts a state back as it was when the guard was made, unless committed,
/// as SQLite::Transaction rolls back a transaction: a step that fails leaves
/// the state as the whole step found it.
///
/// A step that writes to a file part way keep()s the state it has reached,
/// and a later failure goes back to there, no further: what is written stays
/// written, and the state says so.
///
/// Guards nest as steps do: a guard made while another guards the same state
/// (`active` names it) joins that one. It takes no copy and puts nothing back,
/// its keep() is the outer guard's, and the outer guard alone decides.
template <class State>
class Rollback {
public:
    Rollback(State& state, Rollback*& active) : state_(state), active_(active), outer_(active)
    {
        if (outer_ == nullptr) {
            saved_ = state_;
            active_ = this;
        }
    }

    ~Rollback()
    {
        if (outer_ != nullptr)
            return;
        if (!committed_)
            state_ = std::move(saved_);
        active_ = nullptr;
    }

    Rollback(const Rollback&) = delete;
    Rollback& operator=(const Rollback&) = delete;

    /// The state as it is now is what a later failure goes back to.
    void keep()
    {
        if (outer_ != nullptr)
            outer_->keep();
        else
            saved_ = state_;
    }

    /// The step is done: the state stays as it is.
    void commit() noexcept { committed_ = true; }

private:
    State& state_;
    Rollback*& active_;
    Rollback* outer_;
    State saved_{};
    bool committed_ = false;
};

} // namespace orvane
