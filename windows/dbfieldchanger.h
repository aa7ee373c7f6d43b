#pragma once

#include "store/FieldChanges.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TFieldChanger;
}

namespace orvane {

/// "Change Fields": collects changes to the fields of an open card file, a
/// row per field in the order the changes leave them. Touches no file: the
/// opener reads changes() after OK. Cancel, Escape and the close box drop them.
class TFieldChanger : public QDialog {
    Q_OBJECT

public:
    /// How many cards hold a value in the field at this position of the list
    /// the changes started from; asked before a field is deleted.
    using ValueCount = std::function<std::int64_t(std::size_t field)>;

    TFieldChanger(Prompts& prompts, FieldChanges changes, ValueCount valueCount, QWidget* owner);
    ~TFieldChanger() override;

    void BtnAddClick();
    void BtnRenameClick();
    void BtnChangeTypeClick();
    void BtnMoveUpClick();
    void BtnMoveDownClick();
    void BtnDeleteClick();

    const FieldChanges& changes() const noexcept { return changes_; }

private:
    /// The list as the changes leave it, with `row` current.
    void render(int row);
    /// The chosen row's name and type go into the name field and the type box.
    void showChosen();
    /// The name typed, trimmed; nothing once the user has been told it is empty.
    std::optional<std::string> typedName();

    std::unique_ptr<Ui::TFieldChanger> ui;
    Prompts& prompts_;
    FieldChanges changes_;
    ValueCount valueCount_;
};

} // namespace orvane
