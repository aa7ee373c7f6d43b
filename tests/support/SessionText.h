#pragma once

// What the editor window would show for a session, worded as the window
// words it, so store tests can state expectations the way a user reads them.

#include "store/CardFileSession.h"

#include <string>
#include <vector>

namespace orvane::test {

/// The status line: "Card N of M".
inline std::string status(const CardFileSession& session)
{
    const ShownCard shown = session.shown();
    return "Card " + std::to_string(shown.position) + " of " + std::to_string(shown.count);
}

/// The sort view's list: one "key : Direction" line per criterion.
inline std::string description(const CardFileSession& session)
{
    std::string lines;
    for (const SortCriterion& criterion : session.state().SortDescription)
        lines += criterion.key + " : "
                 + (criterion.direction == SortDirection::Decreasing ? "Decreasing" : "Increasing") + "\n";
    return lines;
}

/// Types into one cell of the value column, as the grid hands it over.
inline void edit(CardFileSession& session, std::size_t field, const std::string& text)
{
    std::vector<std::string> values = session.values();
    values.at(field) = text;
    session.setValues(std::move(values));
}

} // namespace orvane::test
