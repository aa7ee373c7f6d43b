#pragma once

#include "store/Editor.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class TDBSort;
}

namespace orvane {

/// Collects an ordered list of sort criteria. It only collects: the opener
/// fills it, runs it and reads the list after Sort.
class TDBSort : public QDialog {
    Q_OBJECT

public:
    TDBSort(Prompts& prompts, QWidget* owner);
    ~TDBSort() override;

    void setHeader(const QString& keyTitle, const QString& directionTitle);
    void setFieldNames(const QStringList& names);
    void selectField(int index);

    /// The criteria rows, first first.
    std::vector<SortCriterion> criteria() const;

    void BtnAddClick();
    void BtnDeleteClick();

private:
    void fitLabels();

    std::unique_ptr<Ui::TDBSort> ui;
    Prompts& prompts_;
};

} // namespace orvane
