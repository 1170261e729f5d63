#pragma once
// Sends what waits in the local journal's outbox to the shared server, oldest first, on a thread
// of its own: whatever the network does, the workplace never waits for it. A batch is one
// transaction on the server and leaves the outbox only after the server committed it; a batch
// sent again (the acknowledgement was lost) adds nothing, since every record is unique by its id.

#include "journal/JournalOptions.h"

#include <QObject>
#include <QString>
#include <optional>

class QTimer;

class JournalShipper : public QObject {
    Q_OBJECT
public:
    // How long to wait before trying an unreachable server again.
    static constexpr int RetryMs = 2000;
    // Records in one transaction on the server.
    static constexpr int BatchSize = 200;

    JournalShipper(const QString& localPath, const JournalOptions& options,
                   const std::optional<QString>& password);
    ~JournalShipper() override;

    // Called in the shipper's thread.
    Q_INVOKABLE void Start();
    Q_INVOKABLE void Ship();
    Q_INVOKABLE void Stop();
    // Ships what it can now and says how many records still wait (-1: unknown).
    Q_INVOKABLE int ShipNow();

signals:
    // The outbox may have changed: records were sent, or an attempt failed.
    void Sent();
    // The server was reached (true) or not, with the reason.
    void ServerState(bool reachable, const QString& reason);

private:
    // Opens the connection (a new one when `again`) and takes the schema forward.
    bool Connect(bool again);
    void CloseServer();
    void Unreachable(const QString& reason);
    // Sends the outbox batch by batch; false when the server failed (`error` says why).
    bool SendAll(QString* error);
    int WaitingCount();

    QString localPath_;
    JournalOptions options_;
    std::optional<QString> password_;
    QString localName_;
    QString serverName_;
    bool localOpen_ = false;
    bool serverOpen_ = false;
    std::optional<bool> reachable_;
    QTimer* retry_ = nullptr;
};
