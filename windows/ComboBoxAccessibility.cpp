#include "windows/ComboBoxAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace orvane {
namespace {

// The parts of Qt's own combo box interface that screen readers use (the
// popup list as the one child, showing and hiding it), and the chosen item as
// read-only text.
class ComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 1; }

    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    // The name stays the label's (the accessible name, else the buddy's text),
    // so that Orca, which reads the label, does not say the item twice.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString& name) override
    {
        if (name != QAccessibleActionInterface::showMenuAction() && name != QAccessibleActionInterface::pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

    // QAccessibleTextInterface: the chosen item, all of it selected.
    QString text(int startOffset, int endOffset) const override
    {
        return combo()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(combo()->currentText().size()); }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const bool whole = selectionIndex == 0 && selectionCount() > 0;
        *startOffset = 0;
        *endOffset = whole ? characterCount() : 0;
    }
    int cursorPosition() const override { return characterCount(); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }
    // Read-only: the choice is made through the combo box itself.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

constexpr char kSpeaksChoice[] = "orvaneSpeaksChoice";

QAccessibleInterface* comboBoxAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo || combo->isEditable())
        return nullptr;
    // A new choice is told as its text inserted, which Orca speaks because it
    // is the selected text. The old text's removal is not sent: Orca would
    // say "selection deleted" and then not speak the insertion. Connected once
    // per combo box: Qt may make more than one interface for it while no
    // screen reader listens.
    if (!combo->property(kSpeaksChoice).toBool()) {
        combo->setProperty(kSpeaksChoice, true);
        QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo](const QString& now) {
            QAccessibleTextInsertEvent event(combo, 0, now);
            QAccessible::updateAccessibility(&event);
        });
    }
    return new ComboBoxAccessible(combo);
}

} // namespace

void installComboBoxAccessibility()
{
    static const bool installed = (QAccessible::installFactory(comboBoxAccessible), true);
    Q_UNUSED(installed);
}

} // namespace orvane
