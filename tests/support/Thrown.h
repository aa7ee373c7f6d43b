#pragma once

// The store's own failures caught for their code and data, so that tests
// state what went wrong without the words the user reads.

#include "store/Errors.h"

#include <optional>
#include <utility>

namespace orvane::test {

/// The StoreError that `action` throws; nothing when it returns. Any other
/// exception passes through and fails the test on its own.
template <class Action>
std::optional<StoreError> thrownStoreError(Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const StoreError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace orvane::test
