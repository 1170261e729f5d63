#pragma once
// The journal's tables and the SQL that reads and writes them, alike for the local SQLite file
// and the shared PostgreSQL server. Every value travels as a bound parameter; the SQL texts are
// made only of the fixed pieces below.
//
// Tables: protocols (exhaust test protocols), instruments (calibration protocols and coefficient
// records), numbers (serial numbers issued); on the server also counters (the last number of each
// series), locally also outbox (what waits to be sent to the server, in order). A record is
// unique by its id and, for a text, by the hash of its bytes. Dates and times are texts
// "yyyy-MM-dd HH:mm:ss" of the workplace's clock, so they sort as they read.

#include "journal/JournalOptions.h"
#include "journal/JournalRecords.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>
#include <optional>

enum class Dialect { SQLite, Postgres };

// The schema's version; each step of the migrations takes a journal one version further.
inline constexpr int JournalSchemaVersion = 1;
// The journal's mark in the SQLite file's header (PRAGMA application_id): "ZORG".
inline constexpr int JournalApplicationId = 0x5A4F5247;

// What the window's table filters by, as the user types: the beginning of the vehicle number
// (blanks and the case do not matter, nor whether a letter that looks the same is typed in Latin
// or Cyrillic), the beginning of the owner (case does not matter), the days from and to (either
// may be left open).
struct JournalFilter {
    QString VehiclePrefix;
    QString OwnerPrefix;
    QDate From;
    QDate To;
    bool operator==(const JournalFilter&) const = default;
};

// Where a page of the table ends: the next page holds the rows older than this.
struct ProtocolKey {
    QString At; // as stored: "yyyy-MM-dd HH:mm:ss"
    QString Id;
    bool operator==(const ProtocolKey&) const = default;
};
ProtocolKey KeyOf(const ProtocolEntry& entry);

// The texts a search compares: the vehicle number without blanks, in capitals, letters that
// look alike in Cyrillic; the owner with single blanks, in capitals.
QString VehicleSearchKey(const QString& text);
QString OwnerSearchKey(const QString& text);
// The first text after every text that begins with `prefix` (in code point order); empty when
// there is none.
QString PrefixEnd(const QString& prefix);

QString StoredDateTime(const QDateTime& at);
QDateTime DateTimeOfStored(const QString& text);

// ---- opening ----

// The schema, created or taken forward to `JournalSchemaVersion`; the reason when that failed.
QString MigrateLocal(QSqlDatabase& db);
QString MigrateServer(QSqlDatabase& db);

// Adds a connection to the server (Qt's QPSQL driver) under `connectionName` and opens it; the
// reason when it could not be opened.
QString OpenServerConnection(const QString& connectionName, const JournalOptions& options,
                             const std::optional<QString>& password);
// `OpenServerConnection` and the server's schema taken forward; when either fails the
// connection is closed again and the reason returned.
QString ConnectServer(const QString& connectionName, const JournalOptions& options,
                      const std::optional<QString>& password);
// Closes the connection of that name, if any, and removes it.
void CloseConnection(const QString& connectionName);

// ---- writing ----

enum class StoreOutcome {
    Added,     // a new record
    FileNoted, // the record was there without a file (printed before it was saved): now with it
    AlreadyThere,
    Failed,
};
struct StoreResult {
    StoreOutcome Outcome = StoreOutcome::Failed;
    QString Id; // the id of the record as stored (an earlier record's when it was there)
    QString Error;
    bool Damaged = false; // failed because the file is damaged (SQLite)
};
// True for SQLite's errors of a damaged file (SQLITE_CORRUPT, SQLITE_NOTADB).
bool DamagedFileError(const QSqlError& error);
// Adds the record unless a record with its id (or, for a text, its hash) is there.
StoreResult StoreEntry(QSqlDatabase& db, const JournalEntry& entry);
// The record of that kind and id; nothing when it is not there or cannot be read.
std::optional<JournalEntry> ReadEntry(QSqlDatabase& db, int kind, const QString& id);
// The kind of an entry (`EntryKind`).
int KindOf(const JournalEntry& entry);
QString IdOf(const JournalEntry& entry);
// True when a text with this hash is in the table of that kind.
bool HashKnown(QSqlDatabase& db, int kind, const QString& hash);

// ---- the outbox (local) ----

struct OutboxItem {
    qint64 Seq = 0;
    int Kind = 0;
    QString Id;
};
bool AddToOutbox(QSqlDatabase& db, int kind, const QString& id, QString* error = nullptr);
// The oldest `limit` items, in order.
QVector<OutboxItem> OutboxItems(QSqlDatabase& db, int limit, QString* error = nullptr);
bool RemoveFromOutbox(QSqlDatabase& db, qint64 upToSeq, QString* error = nullptr);
// -1 when it cannot be counted.
int OutboxCount(QSqlDatabase& db);

// ---- reading ----

struct ProtocolRows {
    QVector<ProtocolEntry> Rows;     // newest first; without their lines (see `ReadEntry`)
    std::optional<ProtocolKey> Next; // set when more rows may follow
    QString Error;
};
// Up to `limit` rows that pass the filter and are older than `after` (all when not given); with
// `waitingOnly` only those in the outbox.
ProtocolRows QueryProtocols(QSqlDatabase& db, Dialect dialect, const JournalFilter& filter,
                            const std::optional<ProtocolKey>& after, int limit,
                            bool waitingOnly = false);

// The instrument records of the serial numbers that begin with `serialPrefix`, newest first.
QVector<InstrumentEntry> QueryInstruments(QSqlDatabase& db, Dialect dialect,
                                          const QString& serialPrefix, int limit);
// The numbers issued, newest first.
QVector<NumberEntry> QueryNumbers(QSqlDatabase& db, int limit);
