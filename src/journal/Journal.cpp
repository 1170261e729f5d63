/*
 * Keeps the station's journal in a local SQLite file and, when a server is configured, sends its
 * records on to that server. A record passes through `Complete` and then `WriteLocal`, which
 * stores it in one transaction together with its outbox row. A write that fails puts the record
 * into the `unwritten_` queue; `RetryUnwritten` then writes the queue oldest first, either on the
 * single-shot `retry_` timer or before the next record. With a server, a `JournalShipper` on its
 * own thread drains the outbox and reports reachability back through queued signals that update
 * `serverReachable_` and the waiting count. Reads and serial numbers use a separate connection
 * from the window thread and fall back to the local file when the server is away. `said_` makes
 * sure each kind of failure is reported once until `Over` clears it.
 */
#include "journal/Journal.h"

#include "journal/JournalShipper.h"
#include "journal/LocalJournal.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// Gives each Journal its own number for its connection names, because QSqlDatabase registers
// connections process-wide by name; the atomic add keeps two instances from getting the same
// number.
QAtomicInt journalCount;

// How often records that could not be written are tried again.
constexpr int RetryUnwrittenMs = 5000;

// Rebuilds the time from hour, minute and second only, so 10:15:42.731 becomes 10:15:42 and
// completed entries carry whole seconds.
QDateTime NowToSeconds()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(),
                     QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Orders newest first and breaks a tie on time by the larger id, so two rows with the same time
// and ids "b" and "a" always sort "b" before "a". This gives sorting and the page key one fixed
// order.
bool Newer(const ProtocolEntry& a, const ProtocolEntry& b)
{
    const ProtocolKey ka = KeyOf(a), kb = KeyOf(b);
    return ka.At != kb.At ? ka.At > kb.At : ka.Id > kb.Id;
}

} // namespace

// The third Journal built in the process, for example, gets the names zorg-journal-2-local and
// zorg-journal-2-server. `retry_` fires once and is started again by `Keep` and `RetryUnwritten`
// as needed.
Journal::Journal(QObject* parent) : QObject(parent)
{
    const int n = journalCount.fetchAndAddRelaxed(1);
    localName_ = QStringLiteral("zorg-journal-%1-local").arg(n);
    serverName_ = QStringLiteral("zorg-journal-%1-server").arg(n);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &Journal::RetryUnwritten);
}

Journal::~Journal()
{
    Close();
}

// `Close` runs first, so a reopen stops the old shipper and drops the old connections. The
// immediate `RetryUnwritten` writes records kept while no journal was open into the new one, and
// it may itself try `OpenLocal` again if that first open failed.
bool Journal::Open(const QString& workingDir, const JournalOptions& options)
{
    Close();
    options_ = options;
    workplace_ = WorkplaceName(options);
    path_ = QDir(workingDir).filePath(QLatin1String(JournalFileName));
    password_ = options.UsesServer() ? FindServerPassword(options).Password : std::nullopt;
    OpenLocal();
    RetryUnwritten();
    return open_;
}

void Journal::OpenLocal()
{
    const LocalOpenResult opened = OpenLocalJournal(path_, localName_);
    open_ = opened.Open;
    // A message can come even when the open succeeded, for example when a damaged file was put
    // aside.
    if (!opened.Message.isEmpty()) Say(Failure::LocalFile, opened.Message);
    if (!open_) return;
    // A file put aside is told once; a new journal is then in place.
    Over(Failure::LocalFile);
    Recount();
    if (!UsesServer()) return;

    // The shipper gets the path, options and password rather than this thread's connection. It is
    // moved to its thread before `Start` is queued, so `Start` runs there. Its signals cross
    // threads, so `Recount` and `OnServerState` run here in the Journal's thread.
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("journal shipper"));
    shipper_ = new JournalShipper(path_, options_, password_);
    shipper_->moveToThread(thread_);
    connect(shipper_, &JournalShipper::Sent, this, &Journal::Recount);
    connect(shipper_, &JournalShipper::ServerState, this, &Journal::OnServerState);
    thread_->start();
    QMetaObject::invokeMethod(shipper_, &JournalShipper::Start, Qt::QueuedConnection);
}

void Journal::Close()
{
    // `Stop` is invoked with a blocking call so the shipper has finished its work before the
    // thread quits. The shipper is deleted only after `wait`, when nothing is running in it any
    // more.
    if (shipper_) {
        QMetaObject::invokeMethod(shipper_, &JournalShipper::Stop, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        delete shipper_;
        delete thread_;
        shipper_ = nullptr;
        thread_ = nullptr;
    }
    CloseServerConnection();
    CloseConnection(localName_);
    open_ = false;
    // The signal is emitted only when the state really changes from reachable to not reachable.
    if (serverReachable_) {
        serverReachable_ = false;
        emit ServerReachableChanged(false);
    }
    outboxWaiting_ = 0;
}

// Fills in only the fields that are empty, so an id or time the caller gave is kept. The visitor
// works on every alternative of the entry; only protocol and instrument entries get a hash,
// computed from their lines.
void Journal::Complete(JournalEntry& entry) const
{
    std::visit(
        [this](auto& e) {
            if (e.Id.isEmpty()) e.Id = MakeEntryId();
            if (!e.At.isValid()) e.At = NowToSeconds();
            if (e.Workplace.isEmpty()) e.Workplace = workplace_;
        },
        entry);
    if (auto* protocol = std::get_if<ProtocolEntry>(&entry); protocol && protocol->Hash.isEmpty())
        protocol->Hash = LinesHash(protocol->Lines);
    if (auto* instrument = std::get_if<InstrumentEntry>(&entry);
        instrument && instrument->Hash.isEmpty())
        instrument->Hash = LinesHash(instrument->Lines);
}

QString Journal::Record(JournalEntry entry)
{
    Complete(entry);
    // Retries the queue first so that older kept records reach the journal before this one. If any
    // are still waiting, the new entry goes to the back of the queue rather than being written
    // ahead of them, which keeps the order oldest first.
    if (!unwritten_.empty()) RetryUnwritten();
    QString error;
    StoreResult stored;
    if (!unwritten_.empty() || !WriteLocal(entry, UsesServer(), &stored, &error)) {
        Keep(entry, UsesServer(), error, stored.Damaged);
        // A kept record still returns the id `Complete` gave it. A written one returns the id
        // `StoreEntry` reports.
        return IdOf(entry);
    }
    return stored.Id;
}

bool Journal::WriteLocal(const JournalEntry& entry, bool forServer, StoreResult* stored,
                         QString* error)
{
    if (!open_) {
        *error = QStringLiteral("журнал %1 не открыт").arg(Native(path_));
        return false;
    }
    // Passing false means the connection is not opened here; it relies on `OpenLocalJournal`
    // having opened it under `localName_`.
    QSqlDatabase db = QSqlDatabase::database(localName_, false);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    *stored = StoreEntry(db, entry);
    bool written = stored->Outcome != StoreOutcome::Failed;
    *error = stored->Error;
    // Only Added and FileNoted outcomes put a row in the outbox, so the other outcomes send
    // nothing new. The entry and its outbox row share one transaction, so either both are stored
    // or neither is.
    const bool queued = forServer && (stored->Outcome == StoreOutcome::Added ||
                                      stored->Outcome == StoreOutcome::FileNoted);
    if (written && queued) written = AddToOutbox(db, KindOf(entry), stored->Id, error);
    if (written && !db.commit()) {
        *error = db.lastError().text();
        // A commit that fails on a damaged file sets `Damaged`, which `Keep` uses to put the file
        // aside.
        stored->Damaged = DamagedFileError(db.lastError());
        written = false;
    }
    if (!written) {
        db.rollback();
        return false;
    }
    // A successful write clears the LocalWrite bit, so a later failure is reported again. The
    // outbox is recounted and the shipper woken only when something was queued.
    Over(Failure::LocalWrite);
    emit Recorded(stored->Id);
    if (queued) {
        Recount();
        KickShipper();
    }
    return true;
}

void Journal::Keep(const JournalEntry& entry, bool forServer, const QString& error, bool damaged)
{
    // The entry is queued before recovery is tried, so the retry after recovery writes it together
    // with the older ones. If that empties the queue, nothing is reported.
    unwritten_.push_back({entry, forServer});
    if (damaged && RecoverFromDamage()) {
        RetryUnwritten();
        if (unwritten_.empty()) return;
    }
    // A journal that could not be opened was said already.
    if (!(said_ & (1u << unsigned(Failure::LocalFile))))
        Say(Failure::LocalWrite,
            QStringLiteral("Журнал %1 не записан: %2. Записи сохраняются и будут записаны, когда "
                           "журнал снова станет доступен.")
                .arg(Native(path_), error.trimmed()));
    // The timer is started only when it is not already running, so repeated failures do not keep
    // pushing the next retry further away.
    if (!retry_->isActive()) retry_->start(RetryUnwrittenMs);
    emit WaitingChanged(Waiting());
}

bool Journal::RecoverFromDamage()
{
    // Closing first stops the shipper, which works on the same file, before the file is moved.
    // `PutJournalAside` returns an empty path when it could not move it. `OpenLocal` then starts a
    // fresh file and a new shipper.
    if (!open_) return false;
    Close();
    const QString kept = PutJournalAside(path_);
    if (kept.isEmpty()) {
        Say(Failure::LocalFile,
            QStringLiteral("Журнал %1 повреждён и не может быть отложен: журнал не ведётся.")
                .arg(Native(path_)));
        return false;
    }
    Say(Failure::LocalFile,
        QStringLiteral("Журнал %1 повреждён. Он сохранён как %2, начат новый журнал.")
            .arg(Native(path_), Native(kept)));
    OpenLocal();
    return open_;
}

void Journal::RetryUnwritten()
{
    if (unwritten_.empty()) return;
    // A closed journal is reopened only after `Open` has set a path. Writing stops at the first
    // failure so the remaining records keep their order, and the timer is set again while any
    // remain.
    if (!open_ && !path_.isEmpty()) OpenLocal();
    const std::size_t before = unwritten_.size();
    while (!unwritten_.empty()) {
        QString error;
        StoreResult stored;
        if (!WriteLocal(unwritten_.front().Entry, unwritten_.front().ForServer, &stored, &error))
            break;
        unwritten_.pop_front();
    }
    if (!unwritten_.empty()) retry_->start(RetryUnwrittenMs);
    if (unwritten_.size() != before) emit WaitingChanged(Waiting());
}

void Journal::Say(Failure failure, const QString& message)
{
    // The enum order gives LocalFile bit 0, LocalWrite bit 1, Server bit 2 and Numbers bit 3.
    // `Say(Server)` sets 0b100, and every later Server message is dropped until `Over(Server)`
    // clears that bit.
    const unsigned bit = 1u << unsigned(failure);
    if (said_ & bit) return;
    said_ |= bit;
    emit Problem(message);
}

void Journal::Over(Failure failure)
{
    said_ &= ~(1u << unsigned(failure));
}

void Journal::KickShipper()
{
    if (shipper_) QMetaObject::invokeMethod(shipper_, &JournalShipper::Ship, Qt::QueuedConnection);
}

void Journal::Recount()
{
    int count = 0;
    // The count is 0 without an open journal or without a server, and a negative count is taken as
    // 0. `WaitingChanged` is emitted every time.
    if (open_ && UsesServer()) {
        QSqlDatabase db = QSqlDatabase::database(localName_, false);
        count = std::max(0, OutboxCount(db));
    }
    outboxWaiting_ = count;
    emit WaitingChanged(Waiting());
}

void Journal::OnServerState(bool reachable, const QString& reason)
{
    // Becoming reachable clears the Server bit so the next outage is reported.
    // `ServerReachableChanged` is emitted only on a change.
    if (reachable) {
        Over(Failure::Server);
    } else {
        Say(Failure::Server,
            QStringLiteral("Сервер журнала %1 недоступен: %2\nЗаписи ждут на этом рабочем месте "
                           "и будут отправлены, когда он вернётся.")
                .arg(options_.Host, reason.trimmed()));
    }
    if (serverReachable_ != reachable) {
        serverReachable_ = reachable;
        emit ServerReachableChanged(reachable);
    }
}

bool Journal::WaitForDelivery(int timeoutMs)
{
    // Each pass retries the kept records and asks the shipper, waiting for its answer, how many
    // records are left. The deadline is checked only after a pass, so even a timeout of 0 makes
    // one pass.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!unwritten_.empty()) RetryUnwritten();
        int left = 0;
        if (shipper_)
            QMetaObject::invokeMethod(shipper_, &JournalShipper::ShipNow,
                                      Qt::BlockingQueuedConnection, &left);
        if (left == 0 && unwritten_.empty()) {
            Recount();
            return true;
        }
        if (deadline.hasExpired()) return false;
        // A short nested event loop lets queued signals such as `Sent` and `ServerState`, and the
        // retry timer, be delivered between passes.
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

bool Journal::ServerConnection(QString* error)
{
    // `serverOpen_` caches the open connection; `ConnectServer` reports failure with a non-empty
    // message.
    if (serverOpen_) return true;
    const QString failed = ConnectServer(serverName_, options_, password_);
    if (!failed.isEmpty()) {
        *error = failed;
        return false;
    }
    serverOpen_ = true;
    return true;
}

void Journal::CloseServerConnection()
{
    CloseConnection(serverName_);
    serverOpen_ = false;
}

Journal::Page Journal::Protocols(const JournalFilter& filter,
                                 const std::optional<ProtocolKey>& after, int limit)
{
    Page page;
    // `limit` is clamped to at least 1. Example with `limit` 3: the server gives 10:05, 10:03 and
    // 10:01 with more after them; the local waiting rows are 10:04 and a 10:03 whose id the server
    // already has, so that one is skipped. The merged rows 10:05, 10:04, 10:03, 10:01 are trimmed
    // to three, and `Next` becomes the key of 10:03.
    limit = std::max(1, limit);
    QSqlDatabase local = QSqlDatabase::database(localName_, false);
    QString error;
    if (UsesServer() && serverReachable_ && ServerConnection(&error)) {
        QSqlDatabase server = QSqlDatabase::database(serverName_, false);
        ProtocolRows shared = QueryProtocols(server, Dialect::Postgres, filter, after, limit);
        if (shared.Error.isEmpty()) {
            // This workplace's records that have not reached the server yet belong in the same
            // order; of both pages the newest `limit` rows are the page.
            ProtocolRows waiting =
                open_ ? QueryProtocols(local, Dialect::SQLite, filter, after, limit, true)
                      : ProtocolRows{};
            QVector<ProtocolEntry> rows = shared.Rows;
            for (const ProtocolEntry& row : waiting.Rows)
                if (std::none_of(rows.begin(), rows.end(),
                                 [&](const ProtocolEntry& r) { return r.Id == row.Id; }))
                    rows.push_back(row);
            std::sort(rows.begin(), rows.end(), Newer);
            const bool more = shared.Next || waiting.Next || rows.size() > limit;
            if (rows.size() > limit) rows.resize(limit);
            page.Rows = rows;
            if (more && !rows.isEmpty()) page.Next = KeyOf(rows.back());
            page.Shared = true;
            return page;
        }
        // A server query that fails closes the connection, so it is reopened next time, and the
        // page falls back to this workplace's own rows with `Shared` left false.
        CloseServerConnection();
    }
    if (!open_) {
        page.Error = QStringLiteral("журнал не открыт");
        return page;
    }
    ProtocolRows own = QueryProtocols(local, Dialect::SQLite, filter, after, limit);
    page.Rows = own.Rows;
    page.Next = own.Next;
    page.Error = own.Error;
    return page;
}

std::optional<ProtocolEntry> Journal::Protocol(const QString& id)
{
    // The local file is read first, so a protocol held here opens without the network. The server
    // is asked only when it is reachable.
    if (open_) {
        QSqlDatabase local = QSqlDatabase::database(localName_, false);
        if (auto entry = ReadEntry(local, EntryKind::Protocol, id))
            return std::get<ProtocolEntry>(*entry);
    }
    QString error;
    if (UsesServer() && serverReachable_ && ServerConnection(&error)) {
        QSqlDatabase server = QSqlDatabase::database(serverName_, false);
        if (auto entry = ReadEntry(server, EntryKind::Protocol, id))
            return std::get<ProtocolEntry>(*entry);
    }
    return std::nullopt;
}

QVector<InstrumentEntry> Journal::Instruments(const QString& serialPrefix, int limit)
{
    QString error;
    // With the server reachable, only the server's rows are returned and no local rows are merged
    // in. The connection error is not passed on; it simply leads to the local fallback.
    if (UsesServer() && serverReachable_ && ServerConnection(&error)) {
        QSqlDatabase server = QSqlDatabase::database(serverName_, false);
        return QueryInstruments(server, Dialect::Postgres, serialPrefix, limit);
    }
    if (!open_) return {};
    QSqlDatabase local = QSqlDatabase::database(localName_, false);
    return QueryInstruments(local, Dialect::SQLite, serialPrefix, limit);
}

QVector<NumberEntry> Journal::Numbers(int limit)
{
    QString error;
    if (UsesServer() && serverReachable_ && ServerConnection(&error)) {
        QSqlDatabase server = QSqlDatabase::database(serverName_, false);
        return QueryNumbers(server, limit);
    }
    if (!open_) return {};
    QSqlDatabase local = QSqlDatabase::database(localName_, false);
    return QueryNumbers(local, limit);
}

NumberFileResult Journal::IssueNumber(const QString& numberDir, NumberSeries series,
                                      std::optional<int32_t> expected,
                                      const std::function<bool(int32_t number)>& useNumber,
                                      const NumberLockOptions& options)
{
    if (UsesServer()) return IssueOnServer(numberDir, series, expected, useNumber, options);
    NumberFileResult issued = IssueNextNumber(numberDir, series, expected, useNumber, options);
    // Only Done and WriteFailed results are recorded; any other status records nothing.
    if (issued.Status == NumberFileStatus::Done || issued.Status == NumberFileStatus::WriteFailed) {
        NumberEntry entry;
        entry.Series = series;
        entry.Number = issued.Number;
        Record(entry);
    }
    return issued;
}

NumberFileResult Journal::IssueOnServer(const QString& numberDir, NumberSeries series,
                                        std::optional<int32_t> expected,
                                        const std::function<bool(int32_t number)>& useNumber,
                                        const NumberLockOptions& options)
{
    NumberFileResult result;
    result.Record = ReadNumberFile(numberDir);
    // Every return through this lambda carries the number file's record read at the start and
    // issues no number.
    const auto unavailable = [&](const QString& reason) {
        result.Status = NumberFileStatus::Unavailable;
        result.Error = QStringLiteral("Сервер журнала %1 недоступен: номер не выдан.\n%2")
                           .arg(options_.Host, reason.trimmed());
        return result;
    };

    NumberEntry entry;
    entry.Id = MakeEntryId();
    entry.At = NowToSeconds();
    entry.Workplace = workplace_;
    entry.Series = series;
    // The number file's last number is a floor: a server that never issued numbers goes on
    // from where the workplace's file stands.
    const qint64 floor = result.Record.Last(series);

    // The server takes the next number and records it in one statement; the counter's row stays
    // locked until the transaction ends, so the workplaces take their numbers one after another.
    QSqlDatabase db;
    QSqlQuery next;
    QString error;
    bool issued = false;
    // A connection the server dropped (it was restarted) fails at its first use: one new
    // connection is tried before the server counts as away.
    for (int attempt = 0; attempt < 2 && !issued; ++attempt) {
        if (attempt > 0) CloseServerConnection();
        if (!ServerConnection(&error)) return unavailable(error);
        db = QSqlDatabase::database(serverName_, false);
        if (!db.transaction()) {
            error = db.lastError().text();
            continue;
        }
        next = QSqlQuery(db);
        next.prepare(QStringLiteral(
            "WITH next AS (UPDATE counters SET last = GREATEST(last, ?) + 1 WHERE series = ? "
            "RETURNING last) INSERT INTO numbers (id, at, workplace, series, number) "
            "SELECT ?, ?, ?, ?, last FROM next RETURNING number"));
        // The values are bound in the order of the six placeholders: floor, series, id, time,
        // workplace, series.
        for (const QVariant& value : {QVariant(floor), QVariant(SeriesName(series)),
                                      QVariant(entry.Id), QVariant(StoredDateTime(entry.At)),
                                      QVariant(entry.Workplace), QVariant(SeriesName(series))})
            next.addBindValue(value);
        // No row returned with no error means the UPDATE matched no counter, that is, the series
        // is unknown.
        issued = next.exec() && next.next();
        if (!issued) {
            error = next.lastError().isValid() ? next.lastError().text()
                                               : QStringLiteral("серия номеров не найдена");
            db.rollback();
        }
    }
    if (!issued) {
        CloseServerConnection();
        return unavailable(error);
    }
    const qint64 number = next.value(0).toLongLong();
    next.finish();
    // A number past the int32 range is rolled back, so the counter stays where it was.
    if (number > std::numeric_limits<int32_t>::max()) {
        db.rollback();
        result.Status = NumberFileStatus::NotUsed;
        result.Error = QStringLiteral("номера серии исчерпаны");
        return result;
    }
    result.Number = int32_t(number);
    // The rollback returns the number to the counter. Example: expected 118 but the server gives
    // 120, so `last` is set to 119 and the caller sees the number that comes next.
    if (expected && *expected != result.Number) {
        db.rollback();
        result.Status = NumberFileStatus::Taken;
        result.Record.SetLast(series, result.Number - 1);
        return result;
    }
    // `useNumber` runs while the transaction is open and the counter row is locked, so other
    // workplaces wait for it. A false answer rolls back, so no number is skipped.
    if (useNumber && !useNumber(result.Number)) {
        db.rollback();
        result.Status = NumberFileStatus::NotUsed;
        return result;
    }
    // A commit that fails is reported as Unavailable with the number in the message, and the
    // connection is closed so it is reopened next time.
    if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
        CloseServerConnection();
        result.Status = NumberFileStatus::Unavailable;
        result.Error = QStringLiteral("Сервер журнала %1 не подтвердил номер %2: %3")
                           .arg(options_.Host)
                           .arg(result.Number)
                           .arg(error.trimmed());
        return result;
    }

    // Issued. The number file follows, for the tools that still read it.
    const NumberFileResult file = RecordIssuedNumber(numberDir, series, result.Number, options);
    result.Status = file.Status == NumberFileStatus::Done ? NumberFileStatus::Done
                                                          : NumberFileStatus::WriteFailed;
    result.Error = file.Error;
    if (file.Status == NumberFileStatus::Busy)
        result.Record.SetLast(series, result.Number);
    else
        result.Record = file.Record;
    // The server has the number already: the local journal only notes it.
    entry.Number = number;
    QString localError;
    StoreResult stored;
    // The record is written with `forServer` false because the server already holds it. A failure
    // keeps it for a later retry like any other record.
    if (!WriteLocal(entry, false, &stored, &localError))
        Keep(entry, false, localError, stored.Damaged);
    return result;
}

std::optional<qint64> Journal::LastNumberOnServer(NumberSeries series)
{
    QString error;
    if (!UsesServer() || !serverReachable_ || !ServerConnection(&error)) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(serverName_, false);
    QSqlQuery last(db);
    last.prepare(QStringLiteral("SELECT last FROM counters WHERE series = ?"));
    last.addBindValue(SeriesName(series));
    // Only a query error closes the connection; an unknown series, which returns no row, leaves
    // the connection open.
    if (!last.exec() || !last.next()) {
        // A connection the server dropped is opened afresh next time.
        if (last.lastError().isValid()) CloseServerConnection();
        return std::nullopt;
    }
    const qint64 number = last.value(0).toLongLong();
    // A last number of 0 or below means the server has issued none in this series.
    if (number <= 0) return std::nullopt;
    return number;
}

QVector<JournalEntry> Journal::UnwrittenEntries() const
{
    // The front of the deque is the oldest record, so the entries come out oldest first.
    QVector<JournalEntry> entries;
    entries.reserve(qsizetype(unwritten_.size()));
    for (const Kept& kept : unwritten_)
        entries << kept.Entry;
    return entries;
}

NumberIssuer Journal::Issuer()
{
    // The lambda captures `this`, so the issuer must not be called after the Journal is destroyed.
    return [this](const QString& numberDir, NumberSeries series, std::optional<int32_t> expected,
                  const std::function<bool(int32_t)>& useNumber, const NumberLockOptions& options) {
        return IssueNumber(numberDir, series, expected, useNumber, options);
    };
}

ImportResult Journal::ImportFolders(const ProgramFolders& folders)
{
    // A text is there already when this workplace holds it or, with a shared journal, when
    // another workplace sent it to the server.
    const auto known = [this](int kind, const QString& hash) {
        if (!open_) return false;
        QSqlDatabase local = QSqlDatabase::database(localName_, false);
        if (HashKnown(local, kind, hash)) return true;
        QString error;
        if (!UsesServer() || !serverReachable_ || !ServerConnection(&error)) return false;
        QSqlDatabase server = QSqlDatabase::database(serverName_, false);
        return HashKnown(server, kind, hash);
    };
    // Works like `Record`, but reports whether a new record was added. A kept record counts as
    // recorded, and outcomes other than Added return false.
    const auto record = [this](const JournalEntry& imported) {
        JournalEntry entry = imported;
        Complete(entry);
        QString error;
        StoreResult stored;
        if (!unwritten_.empty() || !WriteLocal(entry, UsesServer(), &stored, &error)) {
            Keep(entry, UsesServer(), error, stored.Damaged);
            return true;
        }
        return stored.Outcome == StoreOutcome::Added;
    };
    return ::ImportFolders(folders, known, record);
}
