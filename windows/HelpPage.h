#pragma once

#include <QUrl>

namespace orvane {

/// The help page in the folder of the running executable (not the working
/// directory), as a properly encoded file URL: the page in the user's
/// language where there is one (help.de.html), else help.html.
QUrl helpPageUrl();

/// Asks the desktop to show the help page; whether a browser came up is not
/// reported, as there is nothing the user could do about it here.
void openHelpPage();

} // namespace orvane
