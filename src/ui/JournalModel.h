#pragma once
// The journal window's table: a Qt item model over `ProtocolPager`. The view asks it for more
// rows as it is scrolled to the end (canFetchMore / fetchMore), so the table never holds more
// than the pages scrolled to.

#include "journal/JournalPager.h"

#include <QAbstractTableModel>

class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit JournalModel(Journal& journal, QObject* parent = nullptr);

    // The rows that pass `filter`, from the first page (fetched at once).
    void SetFilter(const JournalFilter& filter);
    const JournalFilter& Filter() const { return pager_.Filter(); }
    // The same filter afresh: what was recorded meanwhile shows.
    void Refresh() { SetFilter(pager_.Filter()); }
    // Every row that passes the filter (for the CSV).
    void FetchAll();
    const ProtocolEntry* Row(int row) const;
    const QVector<ProtocolEntry>& Rows() const { return pager_.Rows(); }
    bool Shared() const { return pager_.Shared(); }
    const QString& Error() const { return pager_.Error(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // Rows came or went: the count, and whether more may follow.
    void RowsChanged(int rows, bool more);

private:
    ProtocolPager pager_;
    int shown_ = 0; // the rows the view has been told of
};
