#pragma once

#include "store/Editor.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TDBeditor;
}

namespace orvane {

/// The card editor: one card at a time in a two-column grid.
class TDBeditor : public QDialog {
    Q_OBJECT

public:
    TDBeditor(const QString& path, Prompts& prompts, QWidget* owner);
    ~TDBeditor() override;

    /// Reads the card file into the editor and shows the first card. Throws
    /// when the file cannot be loaded; the editor must then not be shown.
    void LoadState();

    Editor& state() noexcept { return editor_; }

private:
    Prompts& prompts_;
    Editor editor_;
};

} // namespace orvane
