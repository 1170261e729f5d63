#pragma once
// `Journal`: the station's register of its tests and instruments. Every exhaust test protocol
// saved or printed, every calibration protocol and coefficient record generated and every serial
// number issued is recorded here, beside the files the pages write (which stay as they are).
//
// The journal is a SQLite file in the working folder (Journal.db). With a server named in the
// options all workplaces share one journal on that PostgreSQL server: a record is written to the
// local file first and waits in its outbox until a thread of its own has sent it, so recording
// never waits for the network and never fails the user's action. While the server cannot be
// reached the records wait (`WaitingChanged` says how many) and go in order once it is back.
// The serial numbers are then issued by the server, one transaction per number.
//
// A Journal lives in one thread (the window's): call it only from there.

#include "journal/JournalImport.h"
#include "journal/JournalOptions.h"
#include "journal/JournalRecords.h"
#include "journal/JournalStore.h"
#include "reports/SerialNumbers.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <deque>
#include <functional>
#include <optional>

class JournalShipper;
class QThread;
class QTimer;

class Journal : public QObject {
    Q_OBJECT
public:
    explicit Journal(QObject* parent = nullptr);
    ~Journal() override;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens the journal of the working folder with these options (a journal open before is
    // closed first). A damaged or foreign Journal.db is put aside and a new one begun; that, and
    // a journal that cannot be opened at all, is said through `Problem`. False when there is no
    // local journal: records are then kept in memory and written when one can be opened.
    bool Open(const QString& workingDir, const JournalOptions& options);
    void Close();
    bool IsOpen() const { return open_; }
    const JournalOptions& Options() const { return options_; }
    bool UsesServer() const { return options_.UsesServer(); }
    // The server answered the last time it was tried.
    bool ServerReachable() const { return serverReachable_; }

    // ---- recording: never waits for the network, never fails the caller ----

    // Records the entry: its id, time, workplace and hash are made when empty. A text recorded
    // before (the same bytes) is not recorded again, but a file saved after it was printed is
    // noted with it. Returns the record's id. A record that cannot be written now is kept and
    // written later; `Problem` says so once.
    QString Record(JournalEntry entry);
    // Records waiting for the server (in the outbox) and records not yet written at all.
    int Waiting() const { return outboxWaiting_ + int(unwritten_.size()); }
    int Unwritten() const { return int(unwritten_.size()); }
    // Those records, oldest first: what is lost when the program ends before they are written,
    // unless it keeps them elsewhere (see JournalSpill.h).
    QVector<JournalEntry> UnwrittenEntries() const;
    // Sends what waits and runs the event loop until nothing waits or `timeoutMs` has passed;
    // true when nothing waits.
    bool WaitForDelivery(int timeoutMs);

    // ---- finding ----

    // A page of the protocols table: up to `limit` rows that pass the filter, newest first,
    // after the row `after` (from the start when not given). With the server reachable it is the
    // shared journal (with this workplace's records that still wait for it); otherwise this
    // workplace's own. The rows come without their lines.
    struct Page {
        QVector<ProtocolEntry> Rows;
        std::optional<ProtocolKey> Next; // the `after` of the next page; none after the last
        bool Shared = false;             // from the server
        QString Error;
    };
    Page Protocols(const JournalFilter& filter, const std::optional<ProtocolKey>& after = {},
                   int limit = 200);
    // The whole protocol with its lines, for opening it in the report page
    // (`ParseExhaustReport`) or printing it again.
    std::optional<ProtocolEntry> Protocol(const QString& id);
    // Calibration protocols and coefficient records of serial numbers beginning with the prefix.
    QVector<InstrumentEntry> Instruments(const QString& serialPrefix, int limit = 200);
    // The serial numbers issued, newest first.
    QVector<NumberEntry> Numbers(int limit = 200);

    // ---- serial numbers ----

    // Issues the next number of `series` as `IssueNextNumber` does, and records it. Without a
    // server the number file does it all. With one, the server issues the number in a
    // transaction: `useNumber` runs inside it, and when it returns false (or `expected` differs)
    // the transaction is rolled back, so no number is skipped; then NumGen1.dat is written for
    // the tools that read it. A server that cannot be reached issues nothing (`Unavailable`,
    // with what to tell the user), and no number comes from anywhere else.
    NumberFileResult IssueNumber(const QString& numberDir, NumberSeries series,
                                 std::optional<int32_t> expected,
                                 const std::function<bool(int32_t number)>& useNumber,
                                 const NumberLockOptions& options = {});
    // `IssueNumber` as a `NumberIssuer` (for `GenerateRequest::Issuer`).
    NumberIssuer Issuer();
    // The last number of the series the server has issued, so a workplace shows the number the
    // server gives next rather than its own file's; nothing without a server, while it cannot be
    // reached, or when it has issued none.
    std::optional<qint64> LastNumberOnServer(NumberSeries series);

    // ---- the past ----

    // Records what the folders Text, Protokol and DbKoeff hold and the journal does not (with a
    // shared journal: neither this workplace nor the server).
    ImportResult ImportFolders(const ProgramFolders& folders);

signals:
    void WaitingChanged(int count);
    // A failure the user should hear of; said once per kind of failure until it is over.
    void Problem(const QString& message);
    // A record is in the local journal: written now, or the same text recorded before (its id
    // is then that record's).
    void Recorded(const QString& id);
    void ServerReachableChanged(bool reachable);

private:
    enum class Failure { LocalFile, LocalWrite, Server, Numbers };
    struct Kept {
        JournalEntry Entry;
        bool ForServer = true;
    };

    // Makes the id, time, workplace and hash of a record where they are missing.
    void Complete(JournalEntry& entry) const;
    // Opens Journal.db and, with a server, starts the shipper.
    void OpenLocal();
    // Writes the record to the local journal, and into the outbox when `forServer`.
    bool WriteLocal(const JournalEntry& entry, bool forServer, StoreResult* stored, QString* error);
    // Keeps a record that could not be written; a write that failed on a damaged file puts the
    // file aside first.
    void Keep(const JournalEntry& entry, bool forServer, const QString& error, bool damaged);
    void RetryUnwritten();
    // A journal a write found damaged is put aside, as at the start, and a new one begun; true
    // when the new one is open.
    bool RecoverFromDamage();
    void Say(Failure failure, const QString& message);
    void Over(Failure failure);
    void KickShipper();
    // Counts what the outbox holds and says it.
    void Recount();
    void OnServerState(bool reachable, const QString& reason);
    // The window thread's connection to the server; opened when first needed.
    bool ServerConnection(QString* error);
    void CloseServerConnection();
    NumberFileResult IssueOnServer(const QString& numberDir, NumberSeries series,
                                   std::optional<int32_t> expected,
                                   const std::function<bool(int32_t number)>& useNumber,
                                   const NumberLockOptions& options);

    JournalOptions options_;
    std::optional<QString> password_;
    QString workplace_;
    QString path_;
    QString localName_;
    QString serverName_;
    bool open_ = false;
    bool serverOpen_ = false;
    bool serverReachable_ = false;
    int outboxWaiting_ = 0;
    std::deque<Kept> unwritten_;
    QTimer* retry_ = nullptr;
    QThread* thread_ = nullptr;
    JournalShipper* shipper_ = nullptr;
    unsigned said_ = 0; // the failures said and not yet over, one bit each
};
