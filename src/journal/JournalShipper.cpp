/*
 * Sends the local outbox's records to the server. Start builds a single-shot retry timer, opens
 * the local connection and ships once. Ship connects, trying one fresh connection if the first
 * attempt fails, sends through SendAll batch by batch and rearms the timer while the server is
 * closed or records still wait. Each batch is read in seq order, stored on the server in one
 * transaction, and removed from the outbox up to its last seq only after the commit. `reachable_`
 * starts unknown, so the first success or failure always emits ServerState; after that only a
 * change does. Stop deletes the timer, which turns later Ship calls into nothing.
 */
#include "journal/JournalShipper.h"

#include "journal/JournalStore.h"
#include "journal/LocalJournal.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

namespace {
// Counts the shippers made in this process, so each one gets its own pair of Qt connection names;
// such names must be unique within a process.
QAtomicInt shipperCount;
}

JournalShipper::JournalShipper(const QString& localPath, const JournalOptions& options,
                               const std::optional<QString>& password)
    : localPath_(localPath), options_(options), password_(password)
{
    // For example, the third shipper built gets n = 2 and the names zorg-journal-shipper-2-local
    // and zorg-journal-shipper-2-server.
    const int n = shipperCount.fetchAndAddRelaxed(1);
    localName_ = QStringLiteral("zorg-journal-shipper-%1-local").arg(n);
    serverName_ = QStringLiteral("zorg-journal-shipper-%1-server").arg(n);
}

JournalShipper::~JournalShipper() = default;

void JournalShipper::Start()
{
    // Made in Start, the timer belongs to the thread Start runs in, and its parent deletes it with
    // the shipper.
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &JournalShipper::Ship);
    // The error text is not kept. A failed open leaves `localOpen_` false, so Ship does nothing
    // and WaitingCount gives -1.
    const QString error = OpenLocalConnection(localPath_, localName_);
    localOpen_ = error.isEmpty();
    Ship();
}

void JournalShipper::Stop()
{
    // Deleting the timer cancels a pending retry, and the null `retry_` makes Ship return at once.
    delete retry_;
    retry_ = nullptr;
    for (const QString& name : {localName_, serverName_})
        CloseConnection(name);
    localOpen_ = serverOpen_ = false;
}

bool JournalShipper::Connect(bool again)
{
    // An open connection is reused unless `again`; otherwise the old one is closed first so the
    // name can be added anew. ConnectServer also migrates the schema, so a failure there counts as
    // unreachable too.
    if (serverOpen_ && !again) return true;
    CloseServer();
    const QString error = ConnectServer(serverName_, options_, password_);
    if (!error.isEmpty()) {
        Unreachable(error);
        return false;
    }
    serverOpen_ = true;
    if (reachable_ != true) {
        reachable_ = true;
        emit ServerState(true, {});
    }
    return true;
}

void JournalShipper::CloseServer()
{
    CloseConnection(serverName_);
    serverOpen_ = false;
}

void JournalShipper::Unreachable(const QString& reason)
{
    // One report per outage: failures while already unreachable emit nothing.
    if (reachable_ == false) return;
    reachable_ = false;
    emit ServerState(false, reason);
}

int JournalShipper::WaitingCount()
{
    // OutboxCount also gives -1 when its query fails.
    if (!localOpen_) return -1;
    QSqlDatabase local = QSqlDatabase::database(localName_, false);
    return OutboxCount(local);
}

bool JournalShipper::SendAll(QString* error)
{
    QSqlDatabase local = QSqlDatabase::database(localName_, false);
    QSqlDatabase server = QSqlDatabase::database(serverName_, false);
    for (;;) {
        QString localError;
        const QVector<OutboxItem> items = OutboxItems(local, BatchSize, &localError);
        // A failed read of the local outbox also ends the loop with true and leaves `error` empty.
        if (!localError.isEmpty() || items.isEmpty()) return true;
        if (!server.transaction()) {
            *error = server.lastError().text();
            return false;
        }
        for (const OutboxItem& item : items) {
            // A record the outbox names but the journal lacks cannot be sent; it is left out.
            const std::optional<JournalEntry> entry = ReadEntry(local, item.Kind, item.Id);
            if (!entry) continue;
            const StoreResult stored = StoreEntry(server, *entry);
            if (stored.Outcome == StoreOutcome::Failed) {
                *error = stored.Error;
                // The whole batch is undone on the server and the outbox is untouched, so the same
                // batch goes again next time.
                server.rollback();
                return false;
            }
        }
        if (!server.commit()) {
            *error = server.lastError().text();
            server.rollback();
            return false;
        }
        // Had this failed, the batch would be sent again, which adds nothing.
        if (!RemoveFromOutbox(local, items.back().Seq)) return true;
        // One Sent per committed batch, so a watcher sees the waiting count fall batch by batch.
        emit Sent();
    }
}

void JournalShipper::Ship()
{
    // `retry_` is null before Start and after Stop.
    if (!localOpen_ || !retry_) return;
    // While the server is away only the retry tries it again: a record written meanwhile waits.
    if (reachable_ == false && retry_->isActive()) return;
    // A connection the server dropped (it was restarted) fails at its first use: one new
    // connection is tried at once before the server counts as away.
    QString error;
    bool sent = false;
    // Attempt 0 may reuse the open connection; attempt 1 forces a new one. A failed Connect breaks
    // out, having reported Unreachable itself.
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
        if (!Connect(attempt == 1)) break;
        sent = SendAll(&error);
        if (!sent) CloseServer();
    }
    // `error` is empty when Connect failed, since Connect has already reported it.
    if (!sent && !error.isEmpty()) Unreachable(error);
    emit Sent();
    // A count of -1 also rearms the timer. While it runs and the server is away, the check above
    // turns other Ship calls away.
    if (!serverOpen_ || WaitingCount() != 0) retry_->start(RetryMs);
}

int JournalShipper::ShipNow()
{
    // Ship runs here synchronously, so the count tells what it could not send.
    Ship();
    return WaitingCount();
}
