#pragma once
// Runs the event loop until a condition holds: what a test waits for that comes through queued
// signals, another thread or another process.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// True once `done` holds; false when `timeoutMs` passed first.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
