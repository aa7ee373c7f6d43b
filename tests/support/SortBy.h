#pragma once

// Sorting the editor's cards the way a user does: Data > Sort, then each
// criterion added in the sort dialog, then Sort. The dialog's own test
// drives it control by control; every other test sorts through this.

#include "store/CardFileSession.h"
#include "support/FindChild.h"
#include "support/Modal.h"
#include "windows/dbeditor.h"
#include "windows/dbsort.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <vector>

namespace orvane::test {

/// One sort criterion as the dialog offers it: a field by its place in the
/// dialog's list (from 0, as the card file lists them) and a direction.
struct SortStep {
    int field = 0;
    SortDirection direction = SortDirection::Increasing;
};

/// Chooses Data > Sort in `editor`, adds each criterion and presses Sort.
/// False when the menu item is missing or disabled or no dialog came up.
inline bool sortBy(TDBeditor& editor, const std::vector<SortStep>& criteria)
{
    auto* item = editor.findChild<QAction*>(QStringLiteral("MenuDataSort"));
    if (!item || !item->isEnabled())
        return false;
    WhenModal<TDBSort> user([&criteria](TDBSort* sort) {
        auto* fields = child<QComboBox>(*sort, "SortFields");
        auto* direction = child<QComboBox>(*sort, "SortDirection");
        for (const SortStep& step : criteria) {
            fields->setCurrentIndex(step.field);
            // The dialog lists Increasing, then Decreasing.
            direction->setCurrentIndex(step.direction == SortDirection::Decreasing ? 1 : 0);
            QTest::mouseClick(child<QPushButton>(*sort, "BtnAdd"), Qt::LeftButton);
        }
        QTest::mouseClick(child<QPushButton>(*sort, "BtnSort"), Qt::LeftButton);
    });
    item->trigger();
    return user.answered;
}

} // namespace orvane::test
