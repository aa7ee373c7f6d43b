#pragma once

#include "store/CardFileSession.h"

#include <QDialog>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TFindDialog;
}

namespace orvane {

class Announcer;

/// Asks what to look for and where, beside the editor: it is not modal, so
/// the user can edit the card found and go on searching. It has no search
/// of its own: Find Next and Find Previous ask the editor, which tells it
/// the outcome. Its text stays while the editor lives.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    /// `fields`: the user-facing field names, in field order.
    TFindDialog(const std::vector<std::string>& fields, QWidget* editor);
    ~TFindDialog() override;

    /// Shows the dialog in front, ready to type: the text from before is
    /// selected, so typing replaces it and Enter looks for it again.
    void present();

    /// The text to look for, as UTF-8.
    std::string text() const;
    /// The field chosen; none for any field.
    std::optional<std::size_t> field() const;

    /// Shows what the search came to, in the dialog's line of text, and
    /// tells screen readers with the card shown (`position`, "Card N of M").
    void showOutcome(const FindResult& result, const QString& position);

signals:
    void findRequested(orvane::FindDirection direction);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateButtons();
    void placeBeside(const QWidget& editor);

    std::unique_ptr<Ui::TFindDialog> ui;
    Announcer* announcer_;
    bool placed_ = false;
};

} // namespace orvane
