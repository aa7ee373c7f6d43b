#pragma once

#include "store/CardFileSession.h"
#include "store/CardList.h"
#include "windows/Prompts.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>

namespace Ui {
class TCardList;
}

class QThread;

namespace orvane {

class Announcer;
class CardListModel;

/// The cards side by side, beside the editor: one row per card in the
/// editor's order, narrowed as the user types to the cards holding a text.
/// It is not modal and changes nothing itself: picking a card asks the
/// editor, which shows it as a move does. The listing runs on a thread of
/// its own with its own connection, so typing never waits for it; the
/// texts of the rows on screen are read on this one, a page at a time.
class TCardList : public QWidget {
    Q_OBJECT

public:
    TCardList(const CardFileSession& session, Prompts& prompts, QWidget* editor);
    ~TCardList() override;

    /// Room for several columns and many rows, at least the editor's width.
    QSize sizeHint() const override;

    /// Shows the list in front, beside the editor, ready to type a filter.
    void present();
    /// After each of the editor's commands: reads the list again when the
    /// file or the order changed, and makes the editor's card the current row.
    void followEditor();
    /// Tells screen readers, from this window, where the editor is now.
    void announce(const QString& position);

    /// Whether a listing is under way.
    bool listing() const noexcept { return thread_ != nullptr; }

signals:
    /// Enter or a double click on a row: the editor is to show this card,
    /// listed at this 0-based position of its order.
    void cardChosen(std::int64_t id, std::int64_t position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Job;

    /// Reads the list again, for the order and the filter as they are now.
    void relist();
    void startJob();
    void finished(const std::shared_ptr<Job>& job);
    void showProgress();
    void showCount();
    /// Checks the file and the order; reads again what changed.
    void checkFile();
    /// Takes the editor's fields when they changed; true when they had.
    bool takeFields();
    void selectEditorCard();
    void selectRow(int row);
    ListSource source() const;

    std::unique_ptr<Ui::TCardList> ui;
    const CardFileSession& session_;
    Prompts& prompts_;
    CardListModel* model_;
    Announcer* announcer_;
    std::unique_ptr<ListReader> reader_;
    ListSource listed_;  ///< the order the rows were listed in
    std::string filter_; ///< the filter they were listed with
    QTimer typing_;      ///< the filter waits for a pause in typing
    QTimer progress_;    ///< the line tells how a long listing goes
    QThread* thread_ = nullptr;
    std::shared_ptr<Job> job_;
    std::pair<std::int64_t, std::int64_t> followed_; ///< the editor's card and position the row last followed
    int fieldChanges_ = 0;                           ///< counts takeFields() that changed them
    bool again_ = false;                             ///< list again once the running job is done
    bool placed_ = false;
};

} // namespace orvane
