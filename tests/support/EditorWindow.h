#pragma once

// The card editor as a user meets it: opened on a card file, shown and the
// active window, its menu items reached only when they are there and enabled.

#include "support/FindChild.h"
#include "windows/Prompts.h"
#include "windows/dbeditor.h"

#include <QAction>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace orvane::test {

/// An editor on `path`, loaded, shown and active, asking through `prompts`.
inline std::unique_ptr<TDBeditor> openEditor(const QString& path, Prompts& prompts)
{
    auto editor = std::make_unique<TDBeditor>(path, prompts, nullptr);
    editor->LoadState();
    editor->show();
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor.get()))
        qWarning("the editor did not become active");
    return editor;
}

/// The status line as the user reads it: "Card N of M", or a message.
inline QString status(TDBeditor& editor)
{
    return child<QStatusBar>(editor, "StatusBar1")->currentMessage();
}

/// Chooses the menu item named `item`; false when it is missing or disabled.
inline bool trigger(TDBeditor& editor, const char* item)
{
    auto* action = editor.findChild<QAction*>(QLatin1String(item));
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

} // namespace orvane::test
