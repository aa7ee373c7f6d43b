// Every combo box of the program tells screen readers its chosen item as the
// text of its accessible interface, all of it selected, with its label as the
// name, so that the item is never said twice. What Orca speaks is heard in
// tests/e2e/orca_test.py.

#include "support/FindChild.h"
#include "support/TempDir.h"
#include "support/TestPrompts.h"
#include "windows/ComboBoxAccessibility.h"
#include "windows/finddialog.h"
#include "windows/dbfieldcreator.h"
#include "windows/fieldsfromfile.h"
#include "windows/dbsort.h"
#include "store/TextRecords.h"
#include "windows/importcards.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using orvane::test::TestPrompts;

namespace {

// Reads from offset 0 to the character count, which for Comma is 0 to 5. A missing text interface
// gives a marker text, so the comparison fails with a readable message instead of the test
// crashing on a null pointer.
QString allText(QAccessibleInterface& combo)
{
    QAccessibleTextInterface* text = combo.textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

using MakeWindow = std::function<std::unique_ptr<QWidget>(TestPrompts&, const QString& folder)>;

} // namespace

// Each row of the table carries a function that builds its window, the combo box's object name,
// its label, the item chosen at the start and the item after it.
class TestComboBoxes : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. Qt keeps the interface it first made for an object, so
    // this has to come before any combo box is queried. It is also in force for the editable combo
    // box at the end.
    void initTestCase() { orvane::installComboBoxAccessibility(); }

    void speaksItsChoice_data()
    {
        // The column holds a function because test data is copied and a unique_ptr to a window
        // cannot be. The window is so built only when its row runs.
        QTest::addColumn<MakeWindow>("makeWindow");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        // The lambda is wrapped in MakeWindow because the type streamed into a row must be exactly
        // the column's type. Any field is not among the names passed in: the dialog puts it before
        // them, so Down leads from it to Name.
        QTest::newRow("Find: In field") << MakeWindow([](TestPrompts&, const QString&) {
            return std::make_unique<orvane::TFindDialog>(std::vector<std::string>{"Name", "Age"}, nullptr);
        }) << "FindField"
                                        << "In field"
                                        << "Any field"
                                        << "Name";
        QTest::newRow("Import: Separator") << MakeWindow([](TestPrompts&, const QString& folder) {
            const QString source = folder + QStringLiteral("/cards.csv");
            QFile file(source);
            if (file.open(QIODevice::WriteOnly))
                file.write("Ann,34\n");
            // The dialog reads its preview from the sample, which must outlive it.
            static std::optional<orvane::TextSample> sample;
            // The static outlives this lambda, and so the window it returns. A further call would
            // replace the sample, which is allowed only once the window reading the earlier one is
            // gone.
            sample.emplace(source.toStdString());
            return std::make_unique<orvane::TImportCards>(*sample, std::vector<std::string>{"Name", "Age"}, nullptr);
        }) << "ImportSeparator"
                                           << "Separator"
                                           << "Comma"
                                           << "Semicolon";
        // Shared by the two rows below, which look at different combo boxes. Each row calls it
        // anew and gets its own dialog.
        const MakeWindow fromFile = [](TestPrompts&, const QString& folder) {
            const QString source = folder + QStringLiteral("/list.csv");
            QFile file(source);
            if (file.open(QIODevice::WriteOnly))
                file.write("Ann,34\n");
            static std::optional<orvane::TextSample> sample;
            // The second row's call destroys the first row's sample here. By then the first dialog
            // is gone, because the test owns its window and drops it at the end of the row.
            sample.emplace(source.toStdString());
            return std::make_unique<orvane::TFieldsFromFile>(*sample, nullptr);
        };
        QTest::newRow("Fields from file: Separator") << fromFile << "FromFileSeparator"
                                                     << "Separator"
                                                     << "Comma"
                                                     << "Semicolon";
        QTest::newRow("Fields from file: Encoding") << fromFile << "FromFileEncoding"
                                                    << "Encoding"
                                                    << "Unicode (UTF-8)"
                                                    << "Unicode (UTF-16)";
        // The field names become the items of SortFields, which is why that row expects Name and
        // then Age.
        const MakeWindow sort = [](TestPrompts& prompts, const QString&) {
            auto dialog = std::make_unique<orvane::TDBSort>(prompts, nullptr);
            dialog->setFieldNames({"Name", "Age"});
            return dialog;
        };
        // Labels are compared to the letter, so the colon belongs to the expected name here, while
        // the rows above expect none.
        QTest::newRow("Sort: key") << sort << "SortFields"
                                   << "Add Sort Field:"
                                   << "Name"
                                   << "Age";
        QTest::newRow("Sort: direction") << sort << "SortDirection"
                                         << "Sort Direction:"
                                         << "Increasing"
                                         << "Decreasing";
        QTest::newRow("Field creator: type") << MakeWindow([](TestPrompts& prompts, const QString&) {
            return std::make_unique<orvane::TFieldCreator>(prompts, nullptr);
        }) << "FieldTypeComboBox"
                                             << "Field type"
                                             << "TEXT"
                                             << "INTEGER";
    }

    void speaksItsChoice()
    {
        QFETCH(MakeWindow, makeWindow);
        QFETCH(QString, combo);
        QFETCH(QString, label);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestPrompts prompts;
        orvane::test::TempDir folder;
        // Declared after the prompts and the folder, so the window is destroyed before them.
        const std::unique_ptr<QWidget> window = makeWindow(prompts, QString::fromStdString(folder.path().string()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The UTF-8 bytes are a temporary that lasts until the end of this statement, long enough
        // for the lookup.
        auto* box = orvane::test::child<QComboBox>(*window, combo.toUtf8().constData());
        box->setFocus();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        // The label stands in the name alone and the item in the value and text alone; an item
        // that also stood in the name would be said twice.
        QCOMPARE(iface->text(QAccessible::Name), label);
        QCOMPARE(iface->text(QAccessible::Value), first);
        QCOMPARE(allText(*iface), first);
        // All of it selected: Orca speaks an inserted text that is the selection.
        int start = -1;
        int end = -1;
        // The text interface is known to exist here, since allText would otherwise have given its
        // marker and failed above.
        QCOMPARE(iface->textInterface()->selectionCount(), 1);
        iface->textInterface()->selection(0, &start, &end);
        // The end is the offset after the last character: Comma is selected from 0 to 5. The
        // starting -1 values cannot match if nothing is filled in. The cast makes both pairs the
        // same type.
        QCOMPARE(std::make_pair(start, end), std::make_pair(0, static_cast<int>(first.size())));
        // The popup's list is the one child, unlike the editable combo box below, which has two.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->object(), box->view());

        // A new choice is the new text; Orca hears it as the text replaced
        // (tests/e2e/orca_test.py), which Qt sends only to a listening reader.
        QTest::keyClick(box, Qt::Key_Down);
        // Down on a closed combo box takes the next item, so the second item of a row must
        // directly follow the first. Checking the box itself first tells a key that did nothing
        // from an interface that kept the old text.
        QCOMPARE(box->currentText(), second);
        // The interface fetched before the key is asked again, so it must read the current item
        // each time and not keep the one it began with.
        QCOMPARE(allText(*iface), second);
        QCOMPARE(iface->text(QAccessible::Value), second);
        QCOMPARE(iface->text(QAccessible::Name), label);
    }

    void editableComboBoxKeepsQtsOwn()
    {
        QComboBox box;
        // Made editable before the query, because the interface is chosen then and kept for the
        // object.
        box.setEditable(true);
        box.addItems({QStringLiteral("a"), QStringLiteral("b")});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(iface);
        // Qt's own interface has the line edit as a second child.
        QCOMPARE(iface->childCount(), 2);
    }
};

QTEST_MAIN(TestComboBoxes)
#include "tst_comboboxes.moc"
