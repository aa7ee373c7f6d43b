// The guard that puts a command's state back when the command fails.

#include "store/Rollback.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

struct State {
    int position = 0;
    std::string card;
    std::vector<std::string> values;

    bool operator==(const State&) const = default;
};

class RollbackTest : public ::testing::Test {
protected:
    using Guard = Rollback<State>;
    State state{1, "first", {"a", "b"}};
    Guard* active = nullptr;

    /// Runs a step that changes the state and fails.
    void failing(const std::function<void(Guard&)>& step)
    {
        try {
            Guard guard(state, active);
            step(guard);
            throw std::runtime_error("the step failed");
        } catch (const std::runtime_error&) {
        }
    }
};

TEST_F(RollbackTest, PutsBackWhatAFailedStepChanged)
{
    failing([&](Guard&) {
        state.position = 2;
        state.card = "second";
        state.values.clear();
    });
    EXPECT_EQ(state, (State{1, "first", {"a", "b"}}));
    EXPECT_EQ(active, nullptr);
}

TEST_F(RollbackTest, KeepsWhatACommittedStepChanged)
{
    {
        Guard guard(state, active);
        EXPECT_EQ(active, &guard);
        state.position = 2;
        guard.commit();
    }
    EXPECT_EQ(state.position, 2);
    EXPECT_EQ(active, nullptr);
}

TEST_F(RollbackTest, PutsBackAStepLeftWithoutCommit)
{
    {
        Guard guard(state, active);
        state.position = 2;
    }
    EXPECT_EQ(state.position, 1);
}

TEST_F(RollbackTest, AFailureGoesBackOnlyToWhatWasKept)
{
    failing([&](Guard& guard) {
        state.card = "written";
        guard.keep();
        state.position = 9;
    });
    EXPECT_EQ(state, (State{1, "written", {"a", "b"}}));
}

// An inner step belongs to the outer one: its commit does not save the outer
// step's changes from a later failure, and what it keeps the outer keeps.
TEST_F(RollbackTest, AnInnerGuardJoinsTheOuter)
{
    failing([&](Guard&) {
        state.position = 2;
        {
            Guard inner(state, active);
            state.card = "saved";
            inner.keep();
            state.values.push_back("c");
            inner.commit();
        }
        EXPECT_EQ(state.values.size(), 3U);
    });
    EXPECT_EQ(state, (State{2, "saved", {"a", "b"}}));
    EXPECT_EQ(active, nullptr);

    // An inner step that fails leaves the putting back to the outer one.
    try {
        Guard outer(state, active);
        state.position = 5;
        outer.keep();
        try {
            Guard inner(state, active);
            state.card = "lost";
            throw std::runtime_error("inner");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(state.card, "lost");
        EXPECT_EQ(active, &outer);
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(state, (State{5, "saved", {"a", "b"}}));
}

} // namespace
} // namespace orvane::test
