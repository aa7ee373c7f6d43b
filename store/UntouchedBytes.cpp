#include "store/UntouchedBytes.h"

#include "store/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// A stretch of the stored bytes and of their shown form: equal bytes, or one
/// byte shown as U+FFFD.
struct Stretch {
    std::size_t shown;  ///< where it begins in the shown form
    std::size_t stored; ///< where it begins in the stored bytes
    bool replaced;      ///< one stored byte, three shown bytes
};

} // namespace

std::string keepUntouchedBytes(std::string_view stored, std::string_view edited)
{
    std::vector<Stretch> stretches;
    std::string shown;
    for (std::size_t at = 0; at < stored.size();) {
        const std::size_t length = utf8SequenceAt(stored, at);
        const bool replaced = length == 0;
        if (replaced || stretches.empty() || stretches.back().replaced)
            stretches.push_back({shown.size(), at, replaced});
        if (replaced) {
            shown += kReplacement;
            ++at;
        } else {
            shown += stored.substr(at, length);
            at += length;
        }
    }
    // The common case: nothing to keep that the edited text does not hold.
    if (std::none_of(stretches.begin(), stretches.end(), [](const Stretch& s) { return s.replaced; }))
        return std::string(edited);

    const std::size_t limit = std::min(shown.size(), edited.size());
    std::size_t prefix = 0;
    while (prefix < limit && shown[prefix] == edited[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < limit - prefix && shown[shown.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;

    // The stretch holding a shown position; past the end for the end.
    const auto stretchOf = [&](std::size_t position) {
        return std::prev(std::upper_bound(stretches.begin(), stretches.end(), position,
                                          [](std::size_t p, const Stretch& s) { return p < s.shown; }));
    };
    // A U+FFFD only partly kept was changed: it stands for its byte whole or not at all.
    std::size_t keptFront = 0;
    if (prefix > 0) {
        const auto s = stretchOf(prefix - 1);
        if (!s->replaced)
            keptFront = s->stored + (prefix - s->shown);
        else if (prefix - s->shown == kReplacement.size())
            keptFront = s->stored + 1;
        else {
            keptFront = s->stored;
            prefix = s->shown;
        }
    }
    std::size_t keptBack = stored.size();
    if (suffix > 0) {
        const std::size_t from = shown.size() - suffix;
        const auto s = stretchOf(from);
        if (!s->replaced)
            keptBack = s->stored + (from - s->shown);
        else if (from == s->shown)
            keptBack = s->stored;
        else {
            keptBack = s->stored + 1;
            suffix = shown.size() - (s->shown + kReplacement.size());
        }
    }
    std::string result;
    result.reserve(keptFront + (edited.size() - prefix - suffix) + (stored.size() - keptBack));
    result += stored.substr(0, keptFront);
    result += edited.substr(prefix, edited.size() - prefix - suffix);
    result += stored.substr(keptBack);
    return result;
}

} // namespace orvane
