#include "windows/Prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <unistd.h>

namespace orvane {
namespace {

// A box's text carries names, paths, values and error texts from the user or
// a file; Qt would take one that looks like markup for rich text and show a
// folder named "<b>" as bold, or nothing after a "<!--".
void plainText(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    plainText(box);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Qt's own dialogs hand back a name in a folder that does not exist, and a
// file that cannot be written; where the caller needs either, the dialog
// stays open with a warning instead.
class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const FileDialogRequest& request)
        : QFileDialog(parent, request.title, request.initialPath, request.filter),
          folderMustExist_(request.folderMustExist),
          fileMustBeWritable_(request.fileMustBeWritable)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo file(chosen.constFirst());
            const QString problem = problemWith(file);
            if (!problem.isEmpty()) {
                ask(this, QMessageBox::Warning, windowTitle(), problem, QMessageBox::Ok, QMessageBox::Ok);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString problemWith(const QFileInfo& file) const
    {
        if (folderMustExist_ && !file.isDir() && !file.absoluteDir().exists())
            return QtPrompts::tr("%1\nThe folder does not exist.\nPlease choose an existing folder.")
                .arg(QDir::toNativeSeparators(file.absolutePath()));
        // A name that does not exist, or a folder, is Qt's own affair. Asking
        // the system rather than reading the mode bits also tells the truth on
        // a read-only medium, where even root cannot write. SQLite writes its
        // journal beside the file, so the folder must take new files too.
        if (fileMustBeWritable_ && file.exists() && !file.isDir()) {
            if (::access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0)
                return QtPrompts::tr("%1\nThe file is read-only.\nPlease choose a file that can be written.")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
            if (::access(QFile::encodeName(file.absolutePath()).constData(), W_OK) != 0)
                return QtPrompts::tr("%1\nThe folder is read-only.\n"
                                     "Please choose a file in a folder that can be written.")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        }
        return {};
    }

    bool folderMustExist_;
    bool fileMustBeWritable_;
};

} // namespace

void QtPrompts::inform(QWidget* parent, const QString& caption, const QString& text)
{
    ask(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::confirm(QWidget* parent, const QString& caption, const QString& text)
{
    return ask(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtPrompts::reportFailure(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, tr("Orvane"), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    plainText(box);
    box.setInformativeText(tr("OK carries on. Cancel ends Orvane; everything saved so far stays saved."));
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the close box count as OK: dismissing the box must not end
    // the program and drop the edits still on screen.
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() != box.button(QMessageBox::Cancel);
}

QString QtPrompts::openFile(QWidget* parent, const FileDialogRequest& request)
{
    CheckedFileDialog dialog(parent, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::saveFile(QWidget* parent, const FileDialogRequest& request)
{
    CheckedFileDialog dialog(parent, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (request.chosenFilter)
        *request.chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace orvane
