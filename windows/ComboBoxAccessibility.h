#pragma once

namespace orvane {

/// Makes every combo box of the program tell screen readers its chosen item,
/// when it gets the focus and whenever the choice changes. Installed once for
/// the whole application (main() does it); a new QComboBox needs nothing of
/// its own.
///
/// Qt 6.4 puts a combo box's chosen item only into its accessible name and
/// has no AT-SPI selection interface, while Orca 43 reads a combo box's label
/// instead of its name and looks for the chosen item in the selection or the
/// text; a change is sent as a name change, which Orca ignores for combo
/// boxes, and a selection change it cannot follow. So a combo box here shows
/// its chosen item as read-only text, all of it selected (as an editable
/// combo box's text is after a choice), and a new choice is sent as that text
/// inserted, which Orca speaks once. Editable combo boxes keep Qt's own.
void installComboBoxAccessibility();

} // namespace orvane
