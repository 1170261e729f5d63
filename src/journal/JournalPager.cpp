/*
 * Pages through the journal's protocols for the window and gives each column's title and cell
 * text. ProtocolPager keeps the rows fetched so far and the key that the next page starts from.
 * SetFilter resets both, and FetchMore asks Journal::Protocols for one page after that key and
 * appends it. FetchAll repeats FetchMore until no page is left.
 */
#include "journal/JournalPager.h"

#include "common/SystemFormats.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// A page size of 0 or less becomes 1, so each request asks for at least one row.
ProtocolPager::ProtocolPager(Journal& journal, int pageSize)
    : journal_(journal), pageSize_(std::max(1, pageSize))
{
}

void ProtocolPager::SetFilter(const JournalFilter& filter)
{
    filter_ = filter;
    rows_.clear();
    next_.reset();
    // With fetched_ false, CanFetchMore is true again, and the next FetchMore starts with next_
    // empty, from the first page.
    fetched_ = false;
    shared_ = false;
    error_.clear();
}

int ProtocolPager::FetchMore()
{
    if (!CanFetchMore()) return 0;
    const Journal::Page page = journal_.Protocols(filter_, next_, pageSize_);
    fetched_ = true;
    error_ = page.Error;
    shared_ = page.Shared;
    // A page that failed ends the rows; a new filter or a refresh tries again.
    next_ = page.Error.isEmpty() ? page.Next : std::nullopt;
    rows_ += page.Rows;
    return int(page.Rows.size());
}

void ProtocolPager::FetchAll()
{
    while (CanFetchMore())
        FetchMore();
}

QString JournalColumnTitle(int column)
{
    // Any other column, Count included, has no title.
    switch (column) {
    case JournalColumn::Date:
        return QStringLiteral("Дата");
    case JournalColumn::Time:
        return QStringLiteral("Время");
    case JournalColumn::Vehicle:
        return QStringLiteral("№ автомобиля");
    case JournalColumn::Make:
        return QStringLiteral("Марка");
    case JournalColumn::Owner:
        return QStringLiteral("Владелец");
    case JournalColumn::Vin:
        return QStringLiteral("VIN");
    case JournalColumn::Decision1:
        return QStringLiteral("Решение");
    case JournalColumn::Decision2:
        return QStringLiteral("Решение 2");
    case JournalColumn::Category:
        return QStringLiteral("Категория");
    case JournalColumn::Workplace:
        return QStringLiteral("Рабочее место");
    case JournalColumn::File:
        return QStringLiteral("Файл");
    default:
        return {};
    }
}

QString JournalColumnText(const ProtocolEntry& row, int column)
{
    switch (column) {
    case JournalColumn::Date:
        return SystemFormats::ShortDate(row.At.date());
    case JournalColumn::Time:
        return SystemFormats::LongTime(row.At.time());
    case JournalColumn::Vehicle:
        return row.VehicleNumber;
    case JournalColumn::Make:
        return row.Make;
    case JournalColumn::Owner:
        return row.Owner;
    case JournalColumn::Vin:
        return row.Vin;
    // "________" on the protocol: no decision yet, an empty cell here.
    case JournalColumn::Decision1:
        return row.Decision1 == NoDecision ? QString() : row.Decision1;
    case JournalColumn::Decision2:
        return row.Decision2 == NoDecision ? QString() : row.Decision2;
    case JournalColumn::Category:
        return row.Category;
    case JournalColumn::Workplace:
        return row.Workplace;
    // The name is what tells one file from another; the folder is the station's Text.
    case JournalColumn::File:
        // The stored path has the platform's separators (the import stores it so). Converting them
        // to "/" lets fileName find the last one. On Windows, for example, C:\st\Text\0001.txt
        // shows as 0001.txt.
        return QFileInfo(QDir::fromNativeSeparators(row.File)).fileName();
    default:
        return {};
    }
}
