#pragma once

#include "store/CardFile.h"
#include "store/Importer.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {
class TFieldCreator;
}

class QComboBox;

namespace orvane {

struct TextColumns;

// What the two field dialogs (this one and Change Fields) share.

/// A field name as typed, without the blanks and control characters at its ends.
QString trimmedFieldName(const QString& text);
/// How a field type reads in the dialogs.
QString fieldTypeName(FieldType type);
/// Fills a type box with the three types, TEXT first, each holding its FieldType.
void fillTypeBox(QComboBox& box);
/// Tells the user that a field needs a name.
void tellNameIsEmpty(Prompts& prompts, QWidget* dialog);

/// The text file whose columns the fields were taken from, to become the
/// new card file's cards.
struct FieldsSource {
    QString path;
    ImportOptions options;
    /// The cells its widest record has.
    std::size_t width = 0;
    /// For each field listed, the cell it takes, or kNoCell.
    std::vector<std::size_t> cells;
};

/// Lists the fields of a new card file: a name and a type per row, typed in
/// or taken from a text file's columns. Finished accepts; closing by the
/// frame rejects, Escape does nothing. Reads a text file, writes none.
class TFieldCreator : public QDialog {
    Q_OBJECT

public:
    TFieldCreator(Prompts& prompts, QWidget* owner);
    ~TFieldCreator() override;

    void BtnAddClick(QObject* sender);
    void BtnDeleteClick(QObject* sender);
    void BtnChangeClick(QObject* sender);
    void BtnFromFileClick(QObject* sender);

    /// The listed fields, in the order shown.
    std::vector<FieldDef> fields() const;
    /// The text file the fields were taken from, if any.
    std::optional<FieldsSource> source() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// The name and type in the boxes, or nothing once the user has been
    /// told that the name is empty.
    std::optional<std::pair<QString, FieldType>> typedField();
    void takeColumns(const QString& path, const ImportOptions& options, const TextColumns& columns);

    std::unique_ptr<Ui::TFieldCreator> ui;
    Prompts& prompts_;
    bool placed_ = false;
    std::optional<FieldsSource> source_;
};

} // namespace orvane
