#pragma once

// The seam every message box and file dialog of the windows goes through.

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace orvane {

/// What a file dialog is asked for.
struct FileDialogRequest {
    QString title;                   ///< empty: the toolkit's default title
    QString filter;                  ///< Qt name filters separated by ";;"; the first is selected
    QString initialPath;             ///< the name to start from, or empty
    bool confirmOverwrite = true;    ///< save dialogs: ask before replacing a file
    bool folderMustExist = false;    ///< save dialogs: refuse a name in a folder that does not exist
    bool fileMustBeWritable = false; ///< open dialogs: refuse a file that could not be changed in place
    QString* chosenFilter = nullptr; ///< when set, receives the filter selected as the dialog closed
};

/// Every question the windows put to the user goes through this seam, so that
/// tests can answer without a person. The windows receive it; none keeps a global.
class Prompts {
public:
    virtual ~Prompts() = default;

    /// A modal box with an OK button.
    virtual void inform(QWidget* parent, const QString& caption, const QString& text) = 0;
    /// A modal box with Yes and No; true only for Yes.
    virtual bool confirm(QWidget* parent, const QString& caption, const QString& text) = 0;
    /// The general error box: false to end the program (its Cancel button),
    /// true to carry on (OK, and any other way of dismissing it).
    virtual bool reportFailure(QWidget* parent, const QString& text) = 0;
    /// The chosen existing file, or empty when cancelled.
    virtual QString openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    /// The chosen file name, used unchanged, or empty when cancelled.
    virtual QString saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
};

/// The real message boxes and file dialogs.
class QtPrompts final : public Prompts {
    Q_DECLARE_TR_FUNCTIONS(QtPrompts)

public:
    void inform(QWidget* parent, const QString& caption, const QString& text) override;
    bool confirm(QWidget* parent, const QString& caption, const QString& text) override;
    bool reportFailure(QWidget* parent, const QString& text) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
};

} // namespace orvane
