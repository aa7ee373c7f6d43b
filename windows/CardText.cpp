#include "windows/CardText.h"

#include <algorithm>

namespace orvane {
namespace {

constexpr qsizetype kShownLength = 1000;

} // namespace

QString uiText(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QString boundedBeginning(std::string_view utf8)
{
    // A UTF-8 sequence of three bytes or fewer (also an invalid one) gives at
    // least one UTF-16 character, so these bytes hold more than is shown.
    constexpr std::size_t kEnoughBytes = 3 * (kShownLength + 1);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(std::min(utf8.size(), kEnoughBytes)));
    if (text.size() <= kShownLength && utf8.size() <= kEnoughBytes)
        return text;
    // Never cut between the two halves of a surrogate pair.
    text.truncate(text.at(kShownLength - 1).isHighSurrogate() ? kShownLength - 1 : kShownLength);
    return text + QChar(0x2026);
}

} // namespace orvane
