#pragma once

#include "store/CardFile.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class TFieldCreator;
}

class QComboBox;

namespace orvane {

// What the two field dialogs (this one and Change Fields) share.

/// A field name as typed, without the blanks and control characters at its ends.
QString trimmedFieldName(const QString& text);
/// How a field type reads in the dialogs.
QString fieldTypeName(FieldType type);
/// Fills a type box with the three types, TEXT first, each holding its FieldType.
void fillTypeBox(QComboBox& box);
/// Tells the user that a field needs a name.
void tellNameIsEmpty(Prompts& prompts, QWidget* dialog);

/// Lists the fields of a new card file: a name and a type per row. Finished
/// accepts; closing by the frame rejects, Escape does nothing. Touches no file.
class TFieldCreator : public QDialog {
    Q_OBJECT

public:
    TFieldCreator(Prompts& prompts, QWidget* owner);
    ~TFieldCreator() override;

    void BtnAddClick(QObject* sender);
    void BtnDeleteClick(QObject* sender);

    /// The listed fields, in the order shown.
    std::vector<FieldDef> fields() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFieldCreator> ui;
    Prompts& prompts_;
    bool placed_ = false;
};

} // namespace orvane
