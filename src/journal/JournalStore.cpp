/*
 * Keeps journal records in SQL tables on two sides, the local SQLite journal and the shared
 * PostgreSQL server, through one set of functions for both. StoreEntry writes a record, ReadEntry
 * and the Query functions read records back, and the outbox functions queue the records the local
 * side must still send. Migrate brings either side to JournalSchemaVersion by running the Steps
 * after the stored version inside one transaction. Inserts skip conflicting rows, so a record
 * stored again adds nothing; texts are also unique by hash, and a repeat that brings a file name
 * can fill an empty file column. Readings, deviations and lines are kept as compact JSON text, and
 * times as 'yyyy-MM-dd HH:mm:ss' text.
 */
#include "journal/JournalStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <array>
#include <vector>

namespace {

// Fixed width, zero-padded, seconds only: compared as text it sorts as time does, which the `at`
// indexes, the page keys and the date filters rely on. Milliseconds and the time zone are dropped.
constexpr char DateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// Both sides take one transaction at a time through a migration; on the server the workplaces
// that connect at once wait for each other on this lock.
constexpr int MigrationLock = 0x5A4F5247;

// ---- the schema, version by version ----

struct Step {
    // The statements of one version step, run in order: Local on the SQLite journal, Server on the
    // server.
    std::vector<const char*> Local;
    std::vector<const char*> Server;
};

// Version 1. The server's texts that are compared as keys are in the C collation (code point
// order), so the keys' order is the same on both sides and whatever the server's locale.
const std::array<Step, JournalSchemaVersion> Steps = {{
    {
        {
            "CREATE TABLE protocols (id TEXT PRIMARY KEY, hash TEXT NOT NULL UNIQUE, "
            "at TEXT NOT NULL, workplace TEXT NOT NULL, vehicle TEXT NOT NULL, "
            "vehicle_key TEXT NOT NULL, make TEXT NOT NULL, owner TEXT NOT NULL, "
            "owner_key TEXT NOT NULL, vin TEXT NOT NULL, additional TEXT NOT NULL, "
            "decision1 TEXT NOT NULL, decision2 TEXT NOT NULL, category TEXT NOT NULL, "
            "readings TEXT NOT NULL, file TEXT NOT NULL, lines TEXT NOT NULL)",
            "CREATE INDEX protocols_at ON protocols (at, id)",
            "CREATE INDEX protocols_vehicle ON protocols (vehicle_key, at, id)",
            "CREATE INDEX protocols_owner ON protocols (owner_key, at, id)",
            "CREATE TABLE instruments (id TEXT PRIMARY KEY, hash TEXT NOT NULL UNIQUE, "
            "at TEXT NOT NULL, workplace TEXT NOT NULL, kind TEXT NOT NULL, type TEXT NOT NULL, "
            "serial TEXT NOT NULL, serial_key TEXT NOT NULL, deviations TEXT NOT NULL, "
            "file TEXT NOT NULL, lines TEXT NOT NULL)",
            "CREATE INDEX instruments_serial ON instruments (serial_key, at, id)",
            "CREATE TABLE numbers (id TEXT PRIMARY KEY, at TEXT NOT NULL, "
            "workplace TEXT NOT NULL, series TEXT NOT NULL, number INTEGER NOT NULL)",
            "CREATE INDEX numbers_at ON numbers (at, id)",
            "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL, "
            "id TEXT NOT NULL)",
        },
        {
            "CREATE TABLE protocols (id text COLLATE \"C\" PRIMARY KEY, hash text NOT NULL UNIQUE, "
            "at text COLLATE \"C\" NOT NULL, workplace text NOT NULL, vehicle text NOT NULL, "
            "vehicle_key text NOT NULL, make text NOT NULL, owner text NOT NULL, "
            "owner_key text NOT NULL, vin text NOT NULL, additional text NOT NULL, "
            "decision1 text NOT NULL, decision2 text NOT NULL, category text NOT NULL, "
            "readings text NOT NULL, file text NOT NULL, lines text NOT NULL)",
            "CREATE INDEX protocols_at ON protocols (at, id)",
            "CREATE INDEX protocols_vehicle ON protocols (vehicle_key text_pattern_ops, at, id)",
            "CREATE INDEX protocols_owner ON protocols (owner_key text_pattern_ops, at, id)",
            "CREATE TABLE instruments (id text COLLATE \"C\" PRIMARY KEY, "
            "hash text NOT NULL UNIQUE, at text COLLATE \"C\" NOT NULL, workplace text NOT NULL, "
            "kind text NOT NULL, type text NOT NULL, serial text NOT NULL, "
            "serial_key text NOT NULL, deviations text NOT NULL, file text NOT NULL, "
            "lines text NOT NULL)",
            "CREATE INDEX instruments_serial ON instruments (serial_key text_pattern_ops, at, id)",
            "CREATE TABLE numbers (id text COLLATE \"C\" PRIMARY KEY, at text COLLATE \"C\" NOT "
            "NULL, workplace text NOT NULL, series text NOT NULL, number bigint NOT NULL, "
            "UNIQUE (series, number))",
            "CREATE INDEX numbers_at ON numbers (at, id)",
            "CREATE TABLE counters (series text PRIMARY KEY, last bigint NOT NULL)",
            "INSERT INTO counters (series, last) VALUES ('K7', 0), ('Lors', 0)",
        },
    },
}};

// ---- the tables' columns ----

constexpr std::array<const char*, 17> ProtocolColumns = {
    "id",        "hash",     "at",        "workplace", "vehicle",    "vehicle_key",
    "make",      "owner",    "owner_key", "vin",       "additional", "decision1",
    "decision2", "category", "readings",  "file",      "lines"};
// Like ProtocolColumns, this must follow the order of the matching ValuesOf, because the insert
// binds its values by position.
constexpr std::array<const char*, 11> InstrumentColumns = {
    "id",     "hash",       "at",         "workplace", "kind", "type",
    "serial", "serial_key", "deviations", "file",      "lines"};
// Same order as ValuesOf(const NumberEntry&).
constexpr std::array<const char*, 5> NumberColumns = {"id", "at", "workplace", "series", "number"};

const char* TableOf(int kind)
{
    // Any kind other than Protocol or Instrument reads as Number.
    switch (kind) {
    case EntryKind::Protocol:
        return "protocols";
    case EntryKind::Instrument:
        return "instruments";
    default:
        return "numbers";
    }
}

// For example, NumberColumns gives "id, at, workplace, series, number".
template <std::size_t N> QString ColumnList(const std::array<const char*, N>& columns)
{
    QStringList names;
    for (const char* column : columns)
        names << QLatin1String(column);
    return names.join(QStringLiteral(", "));
}

// A text as a bound value: never NULL, which the tables refuse.
QVariant Text(const QString& text)
{
    // Only a null QString is replaced: a default-constructed one binds as NULL, unlike "".
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString Json(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray JsonArray(const QString& text)
{
    // Text that is not a JSON array gives an empty array, so the readers below fill in empty
    // strings.
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

QString LinesText(const QStringList& lines)
{
    return Json(QJsonArray::fromStringList(lines));
}

QStringList LinesOf(const QString& text)
{
    QStringList lines;
    for (const QJsonValue& line : JsonArray(text))
        lines << line.toString();
    return lines;
}

QString ReadingsText(const ReportCells& cells)
{
    // Kept as [column][row], the order ReadingsOf reads back.
    QJsonArray columns;
    for (const auto& column : cells) {
        QJsonArray rows;
        for (const QString& cell : column)
            rows << cell;
        columns << rows;
    }
    return Json(columns);
}

ReportCells ReadingsOf(const QString& text)
{
    ReportCells cells;
    const QJsonArray columns = JsonArray(text);
    // Missing columns or rows read as empty strings: at() past the end gives an undefined value,
    // whose array and text are empty.
    for (int column = 0; column < ReportColumns; ++column)
        for (int row = 0; row < ReportRows; ++row)
            cells[column][row] = columns.at(column).toArray().at(row).toString();
    return cells;
}

QString DeviationsText(const Deviations& deviations)
{
    QJsonArray gases;
    for (const auto& gas : deviations)
        gases << QJsonArray{gas[0], gas[1], gas[2]};
    return Json(gases);
}

Deviations DeviationsOf(const QString& text)
{
    Deviations deviations;
    const QJsonArray gases = JsonArray(text);
    for (int gas = 0; gas < ReferenceGasCount; ++gas)
        for (int p = 0; p < 3; ++p)
            deviations[gas][p] = gases.at(gas).toArray().at(p).toString();
    return deviations;
}

QString KindText(InstrumentKind kind)
{
    // InstrumentOf reads any word but "coefficients" as a calibration protocol.
    return kind == InstrumentKind::CoefficientRecord ? QStringLiteral("coefficients")
                                                     : QStringLiteral("calibration");
}

QString InstrumentSearchKey(const QString& serial)
{
    // QueryInstruments applies the same to its prefix, so " ab12 " finds a serial stored as
    // "AB12".
    return serial.trimmed().toUpper();
}

// The values of a record in the order of its table's columns.
QVariantList ValuesOf(const ProtocolEntry& e)
{
    // The search keys are stored next to the texts, so prefix queries compare normalized keys on
    // an index. Readings and lines go as JSON and never need Text.
    return {Text(e.Id),        Text(e.Hash),          Text(StoredDateTime(e.At)),
            Text(e.Workplace), Text(e.VehicleNumber), Text(VehicleSearchKey(e.VehicleNumber)),
            Text(e.Make),      Text(e.Owner),         Text(OwnerSearchKey(e.Owner)),
            Text(e.Vin),       Text(e.Additional),    Text(e.Decision1),
            Text(e.Decision2), Text(e.Category),      ReadingsText(e.Cells),
            Text(e.File),      LinesText(e.Lines)};
}

QVariantList ValuesOf(const InstrumentEntry& e)
{
    return {Text(e.Id),
            Text(e.Hash),
            Text(StoredDateTime(e.At)),
            Text(e.Workplace),
            KindText(e.Kind),
            Text(e.Type),
            Text(e.Serial),
            Text(InstrumentSearchKey(e.Serial)),
            DeviationsText(e.Deviation),
            Text(e.File),
            LinesText(e.Lines)};
}

QVariantList ValuesOf(const NumberEntry& e)
{
    // The number is bound as a 64-bit integer, which the server keeps as bigint.
    return {Text(e.Id), Text(StoredDateTime(e.At)), Text(e.Workplace), SeriesName(e.Series),
            QVariant(e.Number)};
}

// Reads by column name, so it takes both SELECT * rows and QueryProtocols' rows without lines;
// without a lines column, Lines stays empty.
ProtocolEntry ProtocolOf(const QSqlRecord& r)
{
    ProtocolEntry e;
    e.Id = r.value(QStringLiteral("id")).toString();
    e.Hash = r.value(QStringLiteral("hash")).toString();
    e.At = DateTimeOfStored(r.value(QStringLiteral("at")).toString());
    e.Workplace = r.value(QStringLiteral("workplace")).toString();
    e.VehicleNumber = r.value(QStringLiteral("vehicle")).toString();
    e.Make = r.value(QStringLiteral("make")).toString();
    e.Owner = r.value(QStringLiteral("owner")).toString();
    e.Vin = r.value(QStringLiteral("vin")).toString();
    e.Additional = r.value(QStringLiteral("additional")).toString();
    e.Decision1 = r.value(QStringLiteral("decision1")).toString();
    e.Decision2 = r.value(QStringLiteral("decision2")).toString();
    e.Category = r.value(QStringLiteral("category")).toString();
    e.Cells = ReadingsOf(r.value(QStringLiteral("readings")).toString());
    e.File = r.value(QStringLiteral("file")).toString();
    if (r.contains(QStringLiteral("lines")))
        e.Lines = LinesOf(r.value(QStringLiteral("lines")).toString());
    return e;
}

InstrumentEntry InstrumentOf(const QSqlRecord& r)
{
    InstrumentEntry e;
    e.Id = r.value(QStringLiteral("id")).toString();
    e.Hash = r.value(QStringLiteral("hash")).toString();
    e.At = DateTimeOfStored(r.value(QStringLiteral("at")).toString());
    e.Workplace = r.value(QStringLiteral("workplace")).toString();
    e.Kind = r.value(QStringLiteral("kind")).toString() == u"coefficients"
                 ? InstrumentKind::CoefficientRecord
                 : InstrumentKind::CalibrationProtocol;
    e.Type = r.value(QStringLiteral("type")).toString();
    e.Serial = r.value(QStringLiteral("serial")).toString();
    e.Deviation = DeviationsOf(r.value(QStringLiteral("deviations")).toString());
    e.File = r.value(QStringLiteral("file")).toString();
    e.Lines = LinesOf(r.value(QStringLiteral("lines")).toString());
    return e;
}

NumberEntry NumberOf(const QSqlRecord& r)
{
    NumberEntry e;
    e.Id = r.value(QStringLiteral("id")).toString();
    e.At = DateTimeOfStored(r.value(QStringLiteral("at")).toString());
    e.Workplace = r.value(QStringLiteral("workplace")).toString();
    // An unknown series name reads as K7 instead of dropping the row.
    e.Series = SeriesNamed(r.value(QStringLiteral("series")).toString()).value_or(NumberSeries::K7);
    e.Number = r.value(QStringLiteral("number")).toLongLong();
    return e;
}

QString ErrorOf(const QSqlQuery& query)
{
    return query.lastError().text();
}

// `error` may be null, for a rollback whose own failure tells nothing more.
bool Run(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(sql)) return true;
    if (error) *error = ErrorOf(query);
    return false;
}

template <std::size_t N>
QString InsertSql(const char* table, const std::array<const char*, N>& columns)
{
    QStringList marks;
    for (std::size_t i = 0; i < N; ++i)
        marks << QStringLiteral("?");
    // With no conflict target, a row that breaks any unique key is skipped: the id, the hash, or
    // on the server the series and number. For numbers this gives "INSERT INTO numbers (id, at,
    // workplace, series, number) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING".
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING")
        .arg(QLatin1String(table), ColumnList(columns), marks.join(QStringLiteral(", ")));
}

void Fail(StoreResult& result, const QSqlQuery& query)
{
    result.Outcome = StoreOutcome::Failed;
    result.Error = ErrorOf(query);
    // Damaged tells the caller that the SQLite file itself is corrupt, not just that the statement
    // failed.
    result.Damaged = DamagedFileError(query.lastError());
}

bool Insert(QSqlDatabase& db, const QString& sql, const QVariantList& values, int* added,
            StoreResult& result)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        Fail(result, query);
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        Fail(result, query);
        return false;
    }
    *added = query.numRowsAffected();
    return true;
}

// A text that is there already, by its hash: its id, and whether it has no file yet.
StoreResult StoreText(QSqlDatabase& db, const char* table, const QString& sql,
                      const QVariantList& values, const QString& id, const QString& hash,
                      const QString& file)
{
    StoreResult result;
    int added = 0;
    if (!Insert(db, sql, values, &added, result)) return result;
    // A new row: the record's own id is the answer.
    if (added > 0) {
        result.Outcome = StoreOutcome::Added;
        result.Id = id;
        return result;
    }
    // Nothing was inserted because the hash or the id was already there; look for the row that has
    // this hash.
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT id, file FROM %1 WHERE hash = ?").arg(QLatin1String(table)));
    query.addBindValue(hash);
    if (!query.exec() || !query.next()) {
        // Even on a failure, Id names the record, so the caller can match the result to it.
        result.Id = id;
        if (query.lastError().isValid())
            Fail(result, query);
        else // not by its hash: then its id was there (a record sent again)
            result.Outcome = StoreOutcome::AlreadyThere;
        return result;
    }
    // This is the id of the row already there. It differs from the record's own id when the same
    // text was recorded twice under two ids.
    result.Id = query.value(0).toString();
    result.Outcome = StoreOutcome::AlreadyThere;
    // Only an empty file column is filled, and only from a record that has a file, so a protocol
    // printed first gains its file once it is saved. This code never replaces a file once noted.
    if (!query.value(1).toString().isEmpty() || file.isEmpty()) return result;
    QSqlQuery update(db);
    // "file = ''" repeats the check in SQL; when no row is affected the outcome stays
    // AlreadyThere.
    update.prepare(QStringLiteral("UPDATE %1 SET file = ? WHERE id = ? AND file = ''")
                       .arg(QLatin1String(table)));
    update.addBindValue(file);
    update.addBindValue(result.Id);
    if (!update.exec()) {
        Fail(result, update);
    } else if (update.numRowsAffected() > 0) {
        result.Outcome = StoreOutcome::FileNoted;
    }
    return result;
}

QString Migrate(QSqlDatabase& db, Dialect dialect)
{
    QString error;
    QSqlQuery query(db);
    int version = 0;
    if (dialect == Dialect::SQLite) {
        if (!Run(db, QStringLiteral("BEGIN IMMEDIATE"), &error)) return error;
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            error = ErrorOf(query);
            Run(db, QStringLiteral("ROLLBACK"), nullptr);
            return error;
        }
        version = query.value(0).toInt();
        query.finish();
    } else {
        if (!db.transaction()) return db.lastError().text();
        // The lock comes before CREATE TABLE IF NOT EXISTS, so only one workplace creates
        // journal_schema; a new server reads version 0 through coalesce.
        const bool read =
            query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(MigrationLock)) &&
            query.exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS journal_schema (version integer NOT NULL)")) &&
            query.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM journal_schema")) &&
            query.next();
        if (!read) {
            error = ErrorOf(query);
            db.rollback();
            return error;
        }
        version = query.value(0).toInt();
        query.finish();
    }
    const auto rollback = [&] {
        if (dialect == Dialect::SQLite)
            Run(db, QStringLiteral("ROLLBACK"), nullptr);
        else
            db.rollback();
    };
    // A journal of this version is left as it is: not a byte is written.
    if (version == JournalSchemaVersion && dialect == Dialect::SQLite) {
        rollback();
        return {};
    }
    // A journal newer than the program is refused and left untouched. For example, version 2
    // against JournalSchemaVersion 1 gives this error.
    if (version > JournalSchemaVersion) {
        rollback();
        return QStringLiteral("схема журнала версии %1 новее этой программы (%2)")
            .arg(version)
            .arg(JournalSchemaVersion);
    }
    // Steps[step] takes the schema from version `step` to `step` + 1, so a journal at version 0
    // runs Steps[0], the whole version-1 schema.
    for (int step = version; step < JournalSchemaVersion; ++step) {
        const auto& statements =
            dialect == Dialect::SQLite ? Steps[step].Local : Steps[step].Server;
        for (const char* statement : statements)
            if (!Run(db, QLatin1String(statement), &error)) {
                rollback();
                return error;
            }
    }
    // The version and the application id are set in the same transaction as the steps, so a
    // failure leaves neither the tables nor the mark.
    if (dialect == Dialect::SQLite) {
        // PRAGMA takes no bound values; these are the program's own numbers.
        const bool marked =
            Run(db, QStringLiteral("PRAGMA user_version = %1").arg(JournalSchemaVersion), &error) &&
            Run(db, QStringLiteral("PRAGMA application_id = %1").arg(JournalApplicationId),
                &error) &&
            Run(db, QStringLiteral("COMMIT"), &error);
        if (!marked) rollback();
        return marked ? QString() : error;
    }
    // Only a version that moved is recorded. A server already up to date commits here with nothing
    // written, which also frees the advisory lock.
    if (version < JournalSchemaVersion) {
        QSqlQuery mark(db);
        mark.prepare(QStringLiteral("INSERT INTO journal_schema (version) VALUES (?)"));
        mark.addBindValue(JournalSchemaVersion);
        // journal_schema keeps a single row: the old one is deleted and the new version inserted.
        // When only the insert failed, `error` is still empty and the insert's own error is taken.
        if (!Run(db, QStringLiteral("DELETE FROM journal_schema"), &error) || !mark.exec()) {
            if (error.isEmpty()) error = ErrorOf(mark);
            rollback();
            return error;
        }
    }
    if (!db.commit()) return db.lastError().text();
    return {};
}

// Letters of a vehicle number typed in Latin that stand for the Cyrillic ones of the plates.
QChar CyrillicLookalike(QChar c)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 12> Pairs = {{{u'A', u'А'},
                                                                             {u'B', u'В'},
                                                                             {u'E', u'Е'},
                                                                             {u'K', u'К'},
                                                                             {u'M', u'М'},
                                                                             {u'H', u'Н'},
                                                                             {u'O', u'О'},
                                                                             {u'P', u'Р'},
                                                                             {u'C', u'С'},
                                                                             {u'T', u'Т'},
                                                                             {u'Y', u'У'},
                                                                             {u'X', u'Х'}}};
    // For example, Latin 'A' becomes Cyrillic 'А'; any other character, Cyrillic included, comes
    // back as it is.
    for (const auto& [latin, cyrillic] : Pairs)
        if (c == QChar(latin)) return QChar(cyrillic);
    return c;
}

// "AND ..." pieces of a protocol query and their values, in order.
struct Conditions {
    QString Sql;
    QVariantList Values;
    // Each piece gets a leading " AND ", so the queries start from "WHERE 1 = 1". Values are
    // appended in the order of the pieces' placeholders.
    void Add(const QString& sql, const QVariantList& values)
    {
        Sql += QStringLiteral(" AND ") + sql;
        Values += values;
    }
};

// A prefix that more rows than this begin with is no help in finding the newest of them: going
// through the rows newest first finds them sooner than sorting all that match.
constexpr int BroadPrefixRows = 10000;

// True when more than `BroadPrefixRows` rows of the local journal begin with the prefix; counted
// on the column's index, up to that number. (The server's planner knows this from its
// statistics; SQLite's is not built with them.)
bool Broad(QSqlDatabase& db, const char* column, const QString& prefix)
{
    const QString end = PrefixEnd(prefix);
    QSqlQuery query(db);
    // The inner LIMIT stops the count at BroadPrefixRows + 1, so even a very common prefix costs
    // at most that many index steps. An empty end leaves only the lower bound.
    query.prepare(
        QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM protocols WHERE %1 >= ?%2 LIMIT %3)")
            .arg(QLatin1String(column),
                 end.isEmpty() ? QString()
                               : QStringLiteral(" AND %1 < ?").arg(QLatin1String(column)),
                 QString::number(BroadPrefixRows + 1)));
    query.addBindValue(prefix);
    if (!end.isEmpty()) query.addBindValue(end);
    // A failed query counts as not broad, and the index is then used.
    return query.exec() && query.next() && query.value(0).toInt() > BroadPrefixRows;
}

// key >= prefix AND key < the end of the prefix; on the server with the operators of the
// text_pattern_ops index (code point order, whatever the collation). `useIndex` false keeps
// SQLite from the column's index ("+column").
void AddPrefix(Conditions& where, Dialect dialect, const char* column, const QString& prefix,
               bool useIndex = true)
{
    // An empty prefix adds no condition.
    if (prefix.isEmpty()) return;
    const bool server = dialect == Dialect::Postgres;
    const QString end = PrefixEnd(prefix);
    // The unary "+" turns the column into an expression, which SQLite does not match to an index.
    const QString operand = (useIndex ? QString() : QStringLiteral("+")) + QLatin1String(column);
    const QString from = QStringLiteral("%1 %2 ?").arg(operand, server ? u"~>=~" : u">=");
    // With no end, every key from the prefix upward matches; PrefixEnd gives none only when no
    // code point can follow.
    if (end.isEmpty()) {
        where.Add(from, {prefix});
        return;
    }
    where.Add(from + QStringLiteral(" AND %1 %2 ?").arg(operand, server ? u"~<~" : u"<"),
              {prefix, end});
}

} // namespace

ProtocolKey KeyOf(const ProtocolEntry& entry)
{
    // The page key the protocol queries sort by: `at` as stored text, then the id to order
    // protocols of the same second.
    return {StoredDateTime(entry.At), entry.Id};
}

QString VehicleSearchKey(const QString& text)
{
    QString key;
    // Spaces are dropped and Latin lookalikes turn Cyrillic after upper-casing, so a Cyrillic "а
    // 123 вс" and a Latin "a123bc" both give the Cyrillic key "А123ВС".
    for (QChar c : text.toUpper())
        if (!c.isSpace()) key += CyrillicLookalike(c);
    return key;
}

QString OwnerSearchKey(const QString& text)
{
    // simplified() trims the ends and folds inner runs of whitespace into one space, so "  green
    // ltd " gives "GREEN LTD".
    return text.simplified().toUpper();
}

QString PrefixEnd(const QString& prefix)
{
    // Gives the smallest text above every text with the prefix: the last code point raised by one,
    // so key >= prefix AND key < end selects exactly the prefix in code point order. For example,
    // "AB" gives "AC". A last code point at U+10FFFF is dropped and the one before it is raised; a
    // raise into the surrogate range jumps to U+E000. When every code point is at the top, the
    // result is empty and no upper bound is used.
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        uint last = points.takeLast() + 1;
        if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000; // no surrogates as characters
        if (last <= 0x10FFFF) {
            points.append(last);
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                                     points.size());
        }
    }
    return {};
}

QString StoredDateTime(const QDateTime& at)
{
    // An invalid QDateTime gives an empty text, which is stored as ''.
    return at.toString(QLatin1String(DateTimeFormat));
}

QDateTime DateTimeOfStored(const QString& text)
{
    // Text of any other shape gives an invalid QDateTime; the spill reader drops such a record.
    return QDateTime::fromString(text, QLatin1String(DateTimeFormat));
}

QString MigrateLocal(QSqlDatabase& db)
{
    return Migrate(db, Dialect::SQLite);
}

QString MigrateServer(QSqlDatabase& db)
{
    return Migrate(db, Dialect::Postgres);
}

QString OpenServerConnection(const QString& connectionName, const JournalOptions& options,
                             const std::optional<QString>& password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) return QStringLiteral("нет драйвера PostgreSQL (QPSQL) для Qt");
    db.setHostName(options.Host.trimmed());
    db.setPort(options.Port);
    db.setDatabaseName(options.Database);
    db.setUserName(options.User);
    if (password) db.setPassword(*password);
    // A server that does not answer is given up soon; a connection that went silent is noticed
    // by the system's keep-alive probes instead of hanging on.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=zorg-lite;"
                                        "keepalives_idle=10;keepalives_interval=5;"
                                        "keepalives_count=3")
                             .arg(options.ConnectTimeout));
    if (!db.open()) return db.lastError().text().trimmed();
    // The server's notices ("already exists, skipping") are nothing the station needs to read.
    QSqlQuery quiet(db);
    // A failure of this SET is ignored; the connection works without it.
    quiet.exec(QStringLiteral("SET client_min_messages TO warning"));
    return {};
}

QString ConnectServer(const QString& connectionName, const JournalOptions& options,
                      const std::optional<QString>& password)
{
    QString error = OpenServerConnection(connectionName, options, password);
    if (error.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        error = MigrateServer(db);
    }
    // On any failure, in opening or in migrating, the named connection is removed, so a later call
    // can add it again.
    if (!error.isEmpty()) CloseConnection(connectionName);
    return error;
}

void CloseConnection(const QString& connectionName)
{
    {
        // The handle lives in its own block so that no copy is alive when removeDatabase runs, as
        // Qt requires.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool DamagedFileError(const QSqlError& error)
{
    // SQLITE_CORRUPT and SQLITE_NOTADB, of SQLite's primary codes, which its driver reports.
    bool ok = false;
    // & 0xff keeps the primary code of an SQLite extended code; a native code that is not a number
    // gives false.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}

int KindOf(const JournalEntry& entry)
{
    // The variant's index is the outbox kind, because EntryKind's numbers follow JournalEntry's
    // order.
    return int(entry.index());
}

QString IdOf(const JournalEntry& entry)
{
    return std::visit([](const auto& e) { return e.Id; }, entry);
}

StoreResult StoreEntry(QSqlDatabase& db, const JournalEntry& entry)
{
    if (const auto* protocol = std::get_if<ProtocolEntry>(&entry)) {
        // Each kind's insert text is built once, on first use.
        static const QString sql = InsertSql("protocols", ProtocolColumns);
        return StoreText(db, "protocols", sql, ValuesOf(*protocol), protocol->Id, protocol->Hash,
                         protocol->File);
    }
    if (const auto* instrument = std::get_if<InstrumentEntry>(&entry)) {
        static const QString sql = InsertSql("instruments", InstrumentColumns);
        return StoreText(db, "instruments", sql, ValuesOf(*instrument), instrument->Id,
                         instrument->Hash, instrument->File);
    }
    // A number has no hash or file. A repeat is found by its id, or on the server by its series
    // and number, and reads as AlreadyThere.
    const auto& number = std::get<NumberEntry>(entry);
    static const QString sql = InsertSql("numbers", NumberColumns);
    StoreResult result;
    int added = 0;
    if (!Insert(db, sql, ValuesOf(number), &added, result)) return result;
    result.Outcome = added > 0 ? StoreOutcome::Added : StoreOutcome::AlreadyThere;
    result.Id = number.Id;
    return result;
}

std::optional<JournalEntry> ReadEntry(QSqlDatabase& db, int kind, const QString& id)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(QLatin1String(TableOf(kind))));
    query.addBindValue(id);
    // A failed query and a missing row both give nothing, with no error text; SendAll then leaves
    // that record out.
    if (!query.exec() || !query.next()) return std::nullopt;
    const QSqlRecord record = query.record();
    switch (kind) {
    case EntryKind::Protocol:
        return ProtocolOf(record);
    case EntryKind::Instrument:
        return InstrumentOf(record);
    default:
        return NumberOf(record);
    }
}

bool HashKnown(QSqlDatabase& db, int kind, const QString& hash)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE hash = ?").arg(QLatin1String(TableOf(kind))));
    query.addBindValue(hash);
    // A failed query also reads as not known.
    return query.exec() && query.next();
}

bool AddToOutbox(QSqlDatabase& db, int kind, const QString& id, QString* error)
{
    QSqlQuery query(db);
    // The outbox keeps only the kind and the id; ReadEntry reads the record itself again when it
    // is sent. The AUTOINCREMENT seq grows with each insert and sets the sending order.
    query.prepare(QStringLiteral("INSERT INTO outbox (kind, id) VALUES (?, ?)"));
    query.addBindValue(kind);
    query.addBindValue(id);
    if (query.exec()) return true;
    if (error) *error = ErrorOf(query);
    return false;
}

QVector<OutboxItem> OutboxItems(QSqlDatabase& db, int limit, QString* error)
{
    QVector<OutboxItem> items;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Oldest first, at most `limit` items; on an error the list is empty and `error` says why.
    query.prepare(QStringLiteral("SELECT seq, kind, id FROM outbox ORDER BY seq LIMIT ?"));
    query.addBindValue(limit);
    if (!query.exec()) {
        if (error) *error = ErrorOf(query);
        return items;
    }
    while (query.next())
        items.push_back(
            {query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString()});
    return items;
}

bool RemoveFromOutbox(QSqlDatabase& db, qint64 upToSeq, QString* error)
{
    QSqlQuery query(db);
    // Everything up to and including upToSeq goes at once: the caller passes the last item of a
    // batch read in seq order, which is the batch's highest seq.
    query.prepare(QStringLiteral("DELETE FROM outbox WHERE seq <= ?"));
    query.addBindValue(upToSeq);
    if (query.exec()) return true;
    if (error) *error = ErrorOf(query);
    return false;
}

int OutboxCount(QSqlDatabase& db)
{
    QSqlQuery query(db);
    // -1 when the count cannot be read; WaitingCount passes it on.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM outbox")) || !query.next()) return -1;
    return query.value(0).toInt();
}

ProtocolRows QueryProtocols(QSqlDatabase& db, Dialect dialect, const JournalFilter& filter,
                            const std::optional<ProtocolKey>& after, int limit, bool waitingOnly)
{
    ProtocolRows page;
    // Every column but the lines, which only opening a record needs.
    static const QString columns = [] {
        QStringList names;
        for (const char* column : ProtocolColumns)
            if (QLatin1String(column) != QLatin1String("lines")) names << QLatin1String(column);
        return names.join(QStringLiteral(", "));
    }();
    Conditions where;
    const QString vehicle = VehicleSearchKey(filter.VehiclePrefix);
    const QString owner = OwnerSearchKey(filter.OwnerPrefix);
    // Broad is asked only on the local journal's full list; the server, and the list of waiting
    // records, always allow the key indexes.
    const bool local = dialect == Dialect::SQLite && !waitingOnly;
    // A broad prefix keeps SQLite off that key's index, leaving it free to go through the rows
    // newest first.
    AddPrefix(where, dialect, "vehicle_key", vehicle,
              !local || vehicle.isEmpty() || !Broad(db, "vehicle_key", vehicle));
    AddPrefix(where, dialect, "owner_key", owner,
              !local || owner.isEmpty() || !Broad(db, "owner_key", owner));
    if (filter.From.isValid())
        where.Add(QStringLiteral("at >= ?"), {StoredDateTime(filter.From.startOfDay())});
    // The To day is taken whole: the bound is the start of the next day, so the day's 23:59:59 is
    // still inside.
    if (filter.To.isValid())
        where.Add(QStringLiteral("at < ?"), {StoredDateTime(filter.To.addDays(1).startOfDay())});
    // Pages run newest first by (at, id); rows below the previous page's last key come next, so
    // protocols of the same second are neither skipped nor repeated. after->At is the stored text
    // from KeyOf.
    if (after) where.Add(QStringLiteral("(at, id) < (?, ?)"), {after->At, after->Id});
    if (waitingOnly)
        where.Add(QStringLiteral("id IN (SELECT id FROM outbox WHERE kind = %1)")
                      .arg(EntryKind::Protocol),
                  {});

    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM protocols WHERE 1 = 1%2 "
                                 "ORDER BY at DESC, id DESC LIMIT ?")
                      .arg(columns, where.Sql));
    for (const QVariant& value : where.Values)
        query.addBindValue(value);
    // One more than asked tells whether another page follows.
    query.addBindValue(limit + 1);
    if (!query.exec()) {
        page.Error = ErrorOf(query);
        return page;
    }
    while (query.next()) {
        // The extra row is not returned; it only shows that more rows follow, and Next is set to
        // the last row kept, where the next page starts.
        if (page.Rows.size() == limit) {
            page.Next = KeyOf(page.Rows.back());
            break;
        }
        page.Rows.push_back(ProtocolOf(query.record()));
    }
    return page;
}

QVector<InstrumentEntry> QueryInstruments(QSqlDatabase& db, Dialect dialect,
                                          const QString& serialPrefix, int limit)
{
    QVector<InstrumentEntry> entries;
    Conditions where;
    AddPrefix(where, dialect, "serial_key", InstrumentSearchKey(serialPrefix));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM instruments WHERE 1 = 1%1 "
                                 "ORDER BY at DESC, id DESC LIMIT ?")
                      .arg(where.Sql));
    for (const QVariant& value : where.Values)
        query.addBindValue(value);
    query.addBindValue(limit);
    // Unlike QueryProtocols, there is no next-page key and no error: a failed query gives an empty
    // list.
    if (!query.exec()) return entries;
    while (query.next())
        entries.push_back(InstrumentOf(query.record()));
    return entries;
}

QVector<NumberEntry> QueryNumbers(QSqlDatabase& db, int limit)
{
    QVector<NumberEntry> entries;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Newest first, all series together, at most `limit`; a failed query gives an empty list.
    query.prepare(QStringLiteral("SELECT %1 FROM numbers ORDER BY at DESC, id DESC LIMIT ?")
                      .arg(ColumnList(NumberColumns)));
    query.addBindValue(limit);
    if (!query.exec()) return entries;
    while (query.next())
        entries.push_back(NumberOf(query.record()));
    return entries;
}
