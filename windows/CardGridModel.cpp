/*
 * Shows a session's field names and values as a table of two columns and passes edits back to it.
 * No text is kept here: data() reads the session at each call. Whoever changes the session other
 * than through setData() must therefore tell the views, with reload() when the field list changes
 * and valuesChanged() when only values do. The session is held by reference and must outlive the
 * model.
 */
#include "windows/CardGridModel.h"

#include "store/CardFileSession.h"
#include "windows/CardText.h"

#include <utility>

namespace orvane {

CardGridModel::CardGridModel(CardFileSession& session, QString nameTitle, QString valueTitle, QObject* parent)
    : QAbstractTableModel(parent),
      session_(session),
      nameTitle_(std::move(nameTitle)),
      valueTitle_(std::move(valueTitle))
{
}

int CardGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(session_.state().FieldNames.size());
}

int CardGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CardGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (index.column() == kNameColumn)
        return uiText(session_.state().FieldNames[row]);
    const auto& values = session_.values();
    // The session may hold fewer values than fields; the rows beyond them show an empty cell.
    if (row >= values.size())
        return QString();
    // The edit role gives the whole text, since an editor that started from the shortened one
    // would write it back over the rest.
    return role == Qt::DisplayRole ? boundedBeginning(values[row]) : uiText(values[row]);
}

QVariant CardGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == kNameColumn ? nameTitle_ : valueTitle_;
}

Qt::ItemFlags CardGridModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() == kValueColumn ? flags | Qt::ItemIsEditable : flags;
}

bool CardGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != kValueColumn)
        return false;
    // A cell shows bytes that are not UTF-8 as replacement characters; only a
    // text the user really changed may replace what the session holds.
    const QString text = value.toString();
    // An untouched cell counts as accepted but never reaches the session: a stray byte FF reads as
    // U+FFFD on both sides, so the byte itself stays.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    session_.edit(static_cast<std::size_t>(index.row()), text.toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void CardGridModel::reload(const std::function<void()>& load)
{
    // The destructor ends the reset on every way out, so an exception from load() still reaches
    // the caller without leaving the views in the middle of a reset.
    struct Reset {
        CardGridModel& model;
        explicit Reset(CardGridModel& m) : model(m) { model.beginResetModel(); }
        ~Reset() { model.endResetModel(); }
        Reset(const Reset&) = delete;
        Reset& operator=(const Reset&) = delete;
    } reset(*this);
    load();
}

void CardGridModel::valuesChanged()
{
    const int rows = rowCount();
    // Without rows the last index would be row -1, which is not a valid cell.
    if (rows > 0)
        emit dataChanged(index(0, kValueColumn), index(rows - 1, kValueColumn), {Qt::DisplayRole, Qt::EditRole});
}

} // namespace orvane
