#pragma once

#include "store/Importer.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFieldsFromFile;
}

namespace orvane {

class TextFilePreview;

/// Shows how a text file's columns will become the fields of a new card
/// file and asks how to read it, as the import does: the separator, the
/// encoding and whether the first line names the fields, each guessed from
/// the file. The preview follows every choice.
class TFieldsFromFile : public QDialog {
    Q_OBJECT

public:
    /// `source` must outlive the dialog.
    TFieldsFromFile(const TextSample& source, QWidget* owner);
    ~TFieldsFromFile() override;

    ImportOptions options() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TFieldsFromFile> ui;
    TextFilePreview* preview_;
};

} // namespace orvane
