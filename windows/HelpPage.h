#pragma once

#include <QUrl>

namespace orvane {

/// "help.html" in the folder of the running executable (not the working
/// directory), as a properly encoded file URL.
QUrl helpPageUrl();

/// Asks the desktop to show the help page; whether a browser came up is not
/// reported, as there is nothing the user could do about it here.
void openHelpPage();

} // namespace orvane
