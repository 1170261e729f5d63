#include "journal/LocalJournal.h"

#include "journal/JournalStore.h"
#include "settings/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace {

// How long a writer waits for the other connection (the sender's) to finish its write.
constexpr int BusyTimeoutMs = 5000;

enum class FileState { Usable, Damaged, Foreign, Newer };

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool AddConnection(const QString& path, const QString& name, QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!db.isValid()) {
        *error = QStringLiteral("нет драйвера SQLite (QSQLITE) для Qt");
        return false;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // Every commit reaches the disk before the record counts as written.
    if (!query.exec(QStringLiteral("PRAGMA synchronous = FULL"))) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

bool HasSqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.exists()) return true; // a new journal
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3", 16);
}

// Whether the open file is this program's journal, before anything is written to it.
FileState Inspect(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next())
        return FileState::Damaged;
    const int applicationId = query.value(0).toInt();
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return FileState::Damaged;
    const int version = query.value(0).toInt();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
        return FileState::Damaged;
    const int objects = query.value(0).toInt();
    if (objects == 0 && version == 0) return FileState::Usable; // a new file
    if (applicationId != JournalApplicationId) return FileState::Foreign;
    if (version > JournalSchemaVersion) return FileState::Newer;
    return FileState::Usable;
}

// The file holds all the pages its header counts (a file cut short does not). A check of every
// page would take seconds on a large journal at every start; a page damaged deep inside is found
// when a record needs it (the write fails with SQLite's code of a damaged file).
bool WholeFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) return true; // a new journal
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100) return header.isEmpty();
    const auto at = [&](int offset) {
        return qFromBigEndian<quint32>(header.constData() + offset);
    };
    quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    if (pageSize == 1) pageSize = 65536;
    // The page count is valid when written by the same change as the counter.
    const bool countValid = at(92) == at(24);
    return !countValid || qint64(at(28)) * pageSize <= file.size();
}

// Reads the newest rows of every table, so that a file damaged there is found now rather than at
// the first record.
bool TablesReadable(QSqlDatabase& db)
{
    QSqlQuery query(db);
    for (const char* sql : {"SELECT * FROM protocols ORDER BY at DESC, id DESC LIMIT 1",
                            "SELECT * FROM instruments ORDER BY serial_key DESC LIMIT 1",
                            "SELECT * FROM numbers ORDER BY at DESC, id DESC LIMIT 1",
                            "SELECT count(*) FROM outbox"}) {
        if (!query.exec(QLatin1String(sql))) return false;
        while (query.next()) {
        }
        if (query.lastError().isValid()) return false;
    }
    return true;
}

} // namespace

QString PutJournalAside(const QString& path)
{
    const QString kept = KeepDamagedFile(path);
    if (kept.isEmpty()) return {};
    // The file's write-ahead log belongs to it: it goes along, and the shared-memory index is
    // made again from it.
    const QString wal = path + QStringLiteral("-wal");
    if (QFile::exists(wal)) QFile::rename(wal, kept + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return kept;
}

namespace {

// Whether the file at `path`, opened as `connectionName`, is a usable journal; made ready if so.
FileState Prepare(const QString& connectionName, QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const FileState state = Inspect(db);
    if (state != FileState::Usable) return state;
    {
        QSqlQuery wal(db);
        if (!wal.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !wal.next() ||
            wal.value(0).toString().toLower() != u"wal") {
            *error = wal.lastError().text();
            return FileState::Damaged;
        }
    }
    if (const QString migrated = MigrateLocal(db); !migrated.isEmpty()) {
        *error = migrated;
        return FileState::Damaged;
    }
    return TablesReadable(db) ? FileState::Usable : FileState::Damaged;
}

} // namespace

LocalOpenResult OpenLocalJournal(const QString& path, const QString& connectionName)
{
    LocalOpenResult result;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.Message =
            QStringLiteral("Журнал %1 не открыт: на его месте не файл.").arg(Native(path));
        return result;
    }
    QString error;
    FileState state = FileState::Damaged;
    if (HasSqliteHeader(path) && WholeFile(path) && AddConnection(path, connectionName, &error)) {
        state = Prepare(connectionName, &error);
        if (state == FileState::Usable) {
            result.Open = true;
            return result;
        }
    }
    CloseConnection(connectionName);

    // A folder that does not let the file be made is no damaged file.
    if (!QFileInfo::exists(path)) {
        result.Message = QStringLiteral("Журнал %1 не открыт: %2").arg(Native(path), error);
        return result;
    }
    const QString kept = PutJournalAside(path);
    if (kept.isEmpty()) {
        result.Message =
            QStringLiteral("Журнал %1 не читается и не может быть отложен: журнал не ведётся.")
                .arg(Native(path));
        return result;
    }
    switch (state) {
    case FileState::Foreign:
        result.Message = QStringLiteral("Файл %1 не является журналом этой программы.");
        break;
    case FileState::Newer:
        result.Message = QStringLiteral("Журнал %1 записан более новой версией программы.");
        break;
    default:
        result.Message = QStringLiteral("Журнал %1 повреждён.");
        break;
    }
    result.Message = result.Message.arg(Native(path)) +
                     QStringLiteral(" Он сохранён как %1, начат новый журнал.").arg(Native(kept));
    if (!AddConnection(path, connectionName, &error) ||
        Prepare(connectionName, &error) != FileState::Usable) {
        CloseConnection(connectionName);
        result.Message += u' ' + QStringLiteral("Новый журнал не открыт: %1").arg(error);
        return result;
    }
    result.Open = true;
    return result;
}

QString OpenLocalConnection(const QString& path, const QString& connectionName)
{
    QString error;
    if (!AddConnection(path, connectionName, &error)) {
        CloseConnection(connectionName);
        return error;
    }
    return {};
}
