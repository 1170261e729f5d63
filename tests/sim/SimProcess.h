#pragma once
// The built k7sim running for the length of a test, on its own pseudo-terminal.

#include "link/Serial.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <memory>

// k7sim running for the length of a test; stopped with SIGTERM at the end.
class Sim {
public:
    // With `keepReport` its closing report on standard error is kept for `Report()`.
    explicit Sim(const QStringList& arguments, bool keepReport = false)
    {
        process_.setProcessChannelMode(keepReport ? QProcess::SeparateChannels
                                                  : QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(K7SIM_PATH), arguments);
        if (!process_.waitForStarted(5000)) return;
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine() && t.elapsed() < 5000)
            process_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Sim()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }

    QString Device() const { return device_; }
    // What it said on standard error, once stopped.
    QString Report() { return QString::fromLocal8Bit(process_.readAllStandardError()); }
    void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }

    // SIGTERM; the exit code, or -1 when it did not end cleanly.
    int Stop()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }

private:
    QProcess process_;
    QString device_;
};

// A serial port with the simulator's device as COM1, opened at 9600 baud (nullptr if it fails).
inline std::unique_ptr<TSerial> OpenSimPort(const Sim& sim)
{
    PortMap map;
    map.Set(1, sim.Device());
    auto port = std::make_unique<TSerial>(map);
    return port->Open(1, 9600) ? std::move(port) : nullptr;
}
