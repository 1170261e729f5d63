#include "ui/JournalModel.h"

JournalModel::JournalModel(Journal& journal, QObject* parent)
    : QAbstractTableModel(parent), pager_(journal)
{
}

void JournalModel::SetFilter(const JournalFilter& filter)
{
    beginResetModel();
    pager_.SetFilter(filter);
    shown_ = 0;
    endResetModel();
    fetchMore({});
}

void JournalModel::FetchAll()
{
    while (pager_.CanFetchMore())
        fetchMore({});
}

const ProtocolEntry* JournalModel::Row(int row) const
{
    if (row < 0 || row >= shown_) return nullptr;
    return &pager_.Rows()[row];
}

int JournalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int JournalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : JournalColumn::Count;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const
{
    const ProtocolEntry* row = Row(index.row());
    if (!row || index.column() < 0 || index.column() >= JournalColumn::Count) return {};
    if (role == Qt::DisplayRole) return JournalColumnText(*row, index.column());
    if (role == Qt::ToolTipRole && index.column() == JournalColumn::File) return row->File;
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return JournalColumnTitle(section);
    return section + 1;
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && pager_.CanFetchMore();
}

void JournalModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !pager_.CanFetchMore()) return;
    const int added = pager_.FetchMore();
    if (added > 0) {
        beginInsertRows({}, shown_, shown_ + added - 1);
        shown_ += added;
        endInsertRows();
    }
    emit RowsChanged(shown_, pager_.CanFetchMore());
}
