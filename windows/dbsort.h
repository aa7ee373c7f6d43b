#pragma once

#include "store/CardFileSession.h"
#include "windows/Prompts.h"

#include <QDialog>

#include <memory>
#include <string>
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
    /// The fields offered, by their names as the card file stores them.
    void setFieldNames(const std::vector<std::string>& names);
    void selectField(int index);

    /// The criteria rows, first first, each key as the card file stores it.
    std::vector<SortCriterion> criteria() const;

    /// How a direction reads in the dialog and in the sort view.
    static QString directionText(SortDirection direction);

    void BtnAddClick();
    void BtnDeleteClick();

private:
    void fitLabels();

    std::unique_ptr<Ui::TDBSort> ui;
    Prompts& prompts_;
};

} // namespace orvane
