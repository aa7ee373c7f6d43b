#pragma once

#include "store/CardFileSession.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TDBeditor;
}

namespace orvane {

class Announcer;
class CardGridModel;
class ExportCommand;
class TFindDialog;
class ImportCommand;

/// The card editor: one card at a time in a two-column grid. It only asks,
/// forwards and shows; every rule lives in the session it holds.
class TDBeditor : public QDialog {
    Q_OBJECT

public:
    TDBeditor(const QString& path, Prompts& prompts, QWidget* owner);
    ~TDBeditor() override;

    /// Reads the card file into the editor and shows the first card. Throws
    /// when the file cannot be loaded; the editor must then not be shown.
    void LoadState();

    const CardFileSession& session() const noexcept { return session_; }
    /// True once the user chose File > Exit: the program ends with the editor.
    bool QuitOnClose() const noexcept { return quitOnClose_; }

    void MenuFileCloseClick();
    void MenuFileExitClick();
    void MenuHelpHelpClick();
    void NavFirst();
    void NavPrev();
    void NavPick();
    void NavNext();
    void NavLast();
    void DataCardAdd();
    void DataCardDelete();
    void DataCardCopy();
    void MenuDataExportFn();
    void MenuDataImportFn();
    void MenuDataSortFn();
    void MenuDataUnsortFn();
    void MenuDataViewSortFn();
    /// Data > Find ...: shows the Find Card dialog beside the editor.
    void MenuDataFindFn();
    /// Data > Fields ...: changes the card file's fields in the Change Fields dialog.
    void MenuDataFieldsFn();
    /// Find Next and Find Previous of that dialog.
    void FindCardClick(FindDirection direction);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Brings a half-typed cell into the session.
    void collectEdits();
    /// Every command goes this one way. Under the error guard it brings a
    /// half-typed cell into the session, asks the user through `ask` (none:
    /// no question; false: the command is dropped and the edits stay
    /// pending), runs `command` on the session with the wait cursor and
    /// shows the outcome, also when it failed; then `after`, only when the
    /// command ran to its end. True when it did.
    bool perform(const std::function<bool()>& ask, const std::function<void()>& command,
                 const std::function<void()>& after = {});
    /// File > Close and File > Exit: save, then close unless the save failed.
    void closeSaving(bool quit);
    /// Asks whether the edits of a card deleted elsewhere go to a new card.
    void settleGoneCard();
    void render();
    void inform(const QString& caption, const QString& text);
    QString sortView() const;

    std::unique_ptr<Ui::TDBeditor> ui;
    Prompts& prompts_;
    CardFileSession session_;
    CardGridModel* model_;
    Announcer* announcer_ = nullptr;
    std::unique_ptr<ExportCommand> export_;
    TFindDialog* find_ = nullptr; ///< made on first use, kept with its text while the editor lives
    std::unique_ptr<ImportCommand> import_;
    bool quitOnClose_ = false;
    bool placed_ = false;
};

} // namespace orvane
