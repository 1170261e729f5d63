#pragma once
// The rows of the journal's window: the protocols that pass the filter, newest first, taken from
// the journal a page at a time (keyset pages: each page starts after the last row of the one
// before), so the table opens at once whatever the journal's size and only ever holds the rows
// scrolled to. No widget here: the window's table model asks this what there is and when to
// fetch more.

#include "journal/Journal.h"

#include <QString>
#include <QVector>
#include <optional>

class ProtocolPager {
public:
    static constexpr int DefaultPageSize = 200;
    explicit ProtocolPager(Journal& journal, int pageSize = DefaultPageSize);

    // A new filter (or the same one afresh): the rows are dropped; the next fetch starts over.
    void SetFilter(const JournalFilter& filter);
    const JournalFilter& Filter() const { return filter_; }

    // More rows may follow: nothing fetched yet, or the last page was full.
    bool CanFetchMore() const { return !fetched_ || next_.has_value(); }
    // Fetches the next page; the number of rows it added.
    int FetchMore();
    // Fetches every page that is left (the CSV of all the rows that pass the filter).
    void FetchAll();

    const QVector<ProtocolEntry>& Rows() const { return rows_; }
    // The last page came from the shared server (else from this workplace's own journal).
    bool Shared() const { return shared_; }
    // Why the last page could not be read; empty when it was.
    const QString& Error() const { return error_; }

private:
    Journal& journal_;
    int pageSize_;
    JournalFilter filter_;
    QVector<ProtocolEntry> rows_;
    std::optional<ProtocolKey> next_;
    bool fetched_ = false;
    bool shared_ = false;
    QString error_;
};

// The window's columns, their titles and a row's texts in them.
namespace JournalColumn {
enum : int {
    Date,
    Time,
    Vehicle,
    Make,
    Owner,
    Vin,
    Decision1,
    Decision2,
    Category,
    Workplace,
    File,
    Count
};
}
QString JournalColumnTitle(int column);
// The date and time in the system's formats, a decision not yet taken as nothing, the file by its
// name; the rest as recorded.
QString JournalColumnText(const ProtocolEntry& row, int column);
