#pragma once
// A journal of many protocols for the benchmarks, made by the database itself in one statement.

#include "journal/JournalRecords.h"
#include "journal/JournalStore.h"
#include "reports/ExhaustReport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

using namespace Qt::StringLiterals;

// Milliseconds of one call, the median of `times` calls (each with its own argument).
template <typename Call> double Median(int times, Call call)
{
    std::vector<double> ms;
    for (int k = 0; k < times; ++k) {
        QElapsedTimer timer;
        timer.start();
        call(k);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The plates' letters; a number is a letter, three digits, two letters and a region.
inline const QString PlateLetters = u"АВЕКМНОРСТУХ"_s;

inline ProtocolEntry Sample(const QString& vehicle, const QDateTime& at)
{
    ExhaustReport report;
    report.VehicleNumber = vehicle;
    report.Owner = u"Иванов Иван Иванович"_s;
    report.Make = u"ВАЗ-21074"_s;
    report.Vin = u"XTA21074052345678"_s;
    report.Decision1 = DecisionFit.toString();
    ReportCells cells;
    for (auto& column : cells)
        column = {u"0,45"_s, u"120"_s, u"14,2"_s, u"0,8"_s, u"850"_s, u"1,01"_s, u"95"_s, u"87"_s};
    return ProtocolEntryOf(report, cells, BuildExhaustReport(report, cells, true, at),
                           u"M1 бензин"_s, u"Text/protocol.txt"_s, at);
}

inline QString Json(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The million rows, made by the database itself in one statement: a realistic protocol's text
// with the vehicle number put in, one test a minute from 2020 on.
inline bool Fill(QSqlDatabase& db, Dialect dialect, int rows)
{
    const ProtocolEntry sample = Sample(u"@V@"_s, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    QJsonArray readings;
    for (const auto& column : sample.Cells) {
        QJsonArray values;
        for (const QString& cell : column)
            values << cell;
        readings << values;
    }
    const QString lines = Json(QJsonArray::fromStringList(sample.Lines));
    QSqlQuery query(db);
    if (dialect == Dialect::SQLite) {
        query.prepare(
            u"WITH RECURSIVE letters(l) AS (SELECT ?), "
            "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
            "p(i, v) AS (SELECT i, substr(l, i % 12 + 1, 1) || printf('%03d', (i * 37) % 1000) "
            "|| substr(l, (i / 12) % 12 + 1, 1) || substr(l, (i / 144) % 12 + 1, 1) || "
            "printf('%02d', 1 + (i * 17) % 99) FROM n, letters) "
            "INSERT INTO protocols SELECT printf('%08x-0000-4000-8000-%012x', i, i), "
            "printf('%064x', i), datetime('2020-01-01 00:00:00', '+' || i || ' minutes'), "
            "'Пост ' || (i % 4 + 1), v, v, 'ВАЗ-21074', 'Владелец ' || (i % 50000), "
            "'ВЛАДЕЛЕЦ ' || (i % 50000), 'XTA21074052345678', '', 'ГОДЕН', '________', "
            "'M1 бензин', ?, 'Text/protocol.txt', replace(?, '@V@', v) FROM p"_s);
        query.addBindValue(PlateLetters);
        query.addBindValue(rows);
        query.addBindValue(Json(readings));
        query.addBindValue(lines);
    } else {
        query.prepare(
            u"INSERT INTO protocols SELECT lpad(to_hex(i), 8, '0') || "
            "'-0000-4000-8000-' || lpad(to_hex(i), 12, '0'), lpad(to_hex(i), 64, '0'), "
            "to_char(timestamp '2020-01-01' + i * interval '1 minute', "
            "'YYYY-MM-DD HH24:MI:SS'), 'Пост ' || (i % 4 + 1), v, v, 'ВАЗ-21074', "
            "'Владелец ' || (i % 50000), 'ВЛАДЕЛЕЦ ' || (i % 50000), 'XTA21074052345678', "
            "'', 'ГОДЕН', '________', 'M1 бензин', ?, 'Text/protocol.txt', "
            "replace(?, '@V@', v) FROM (SELECT i, substr(l, i % 12 + 1, 1) || "
            "lpad(((i * 37) % 1000)::text, 3, '0') || substr(l, (i / 12) % 12 + 1, 1) || "
            "substr(l, (i / 144) % 12 + 1, 1) || lpad((1 + (i * 17) % 99)::text, 2, '0') AS v "
            "FROM (SELECT ?::text AS l) AS letters, generate_series(1, ?::int) AS i) AS p"_s);
        query.addBindValue(Json(readings));
        query.addBindValue(lines);
        query.addBindValue(PlateLetters);
        query.addBindValue(rows);
    }
    if (!db.transaction() || !query.exec() || !db.commit()) {
        std::printf("  filling failed: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

} // namespace bench
