#include "common/Platform.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Platform {

System Current()
{
#ifdef Q_OS_WIN
    return System::Windows;
#else
    return System::Unix;
#endif
}

// ---- serial devices ----

QString WindowsPortDevice(int number)
{
    return number >= 1 ? QStringLiteral("\\\\.\\COM%1").arg(number) : QString();
}

namespace {
// A legacy serial device with no UART behind it, as sysfs tells.
bool NoUart(const QString& ttyClassDir, const QString& name)
{
    if (ttyClassDir.isEmpty()) return false;
    QFile type(QDir(ttyClassDir).filePath(name + QStringLiteral("/type")));
    return type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0";
}
} // namespace

QStringList UnixSerialDevices(const QString& devDir, const QString& ttyClassDir)
{
    const QDir dir(devDir);
    QStringList devices;
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        const QString p = QString::fromLatin1(prefix);
        QList<std::pair<int, QString>> found;
        for (const QString& name :
             dir.entryList({p + QLatin1Char('*')}, QDir::System | QDir::Files)) {
            bool ok = false;
            const int n = name.mid(p.size()).toInt(&ok);
            if (ok && !(p == QLatin1String("ttyS") && NoUart(ttyClassDir, name)))
                found.append({n, dir.filePath(name)});
        }
        std::sort(found.begin(), found.end());
        for (const auto& f : found)
            devices.append(f.second);
    }
    return devices;
}

QString PortDevice(System system, const QString& value)
{
    if (system != System::Windows) return value;
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]{1,3})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comName.match(value.trimmed());
    const QString device = m.hasMatch() ? WindowsPortDevice(m.captured(1).toInt()) : QString();
    return device.isEmpty() ? value : device;
}

// ---- the system's request to end ----

namespace {

// The handler and where it runs. The console handler on Windows reads it from a thread of the
// system's, hence the lock. Never destroyed: a request may come while the program ends.
struct EndRequest {
    std::mutex mutex;
    QObject* context = nullptr;
    std::shared_ptr<const std::function<void()>> handler;
    quint64 generation = 0;
};

EndRequest& Ending()
{
    static auto* const state = new EndRequest;
    return *state;
}

quint64 Register(QObject* context, std::function<void()> handler)
{
    EndRequest& e = Ending();
    const std::lock_guard lock(e.mutex);
    e.context = context;
    e.handler = std::make_shared<const std::function<void()>>(std::move(handler));
    return ++e.generation;
}

// Forgets the registration if it is still the current one; true when it was.
bool Forget(quint64 generation)
{
    EndRequest& e = Ending();
    const std::lock_guard lock(e.mutex);
    if (e.generation != generation || !e.context) return false;
    e.context = nullptr;
    e.handler.reset();
    return true;
}

[[maybe_unused]] std::shared_ptr<const std::function<void()>> CurrentHandler()
{
    EndRequest& e = Ending();
    const std::lock_guard lock(e.mutex);
    return e.handler;
}

#ifdef Q_OS_WIN

// The system ends the process when the console handler returns after close, logoff and shutdown,
// and it gives that handler about 5 s in any case.
constexpr int EndWaitMs = 5000;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // The process goes on after these; the handler ends it in its own time. Without a handler
        // the system's default ends the process.
        return DeliverEndRequest(0) ? TRUE : FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Handled or not in time, the process ends when this returns: TRUE ends it at once rather
        // than through the default handler's exit, which would run while the handler still works.
        DeliverEndRequest(EndWaitMs);
        return TRUE;
    default:
        return FALSE;
    }
}

bool consoleHandlerSet = false;

bool HookSystem(QObject*)
{
    if (!consoleHandlerSet) consoleHandlerSet = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
    return consoleHandlerSet;
}

void UnhookSystem()
{
    if (consoleHandlerSet) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    consoleHandlerSet = false;
}

#else

// The signal handler may only write a byte; the notifier on the other end runs the handler from
// the event loop. Both ends are non-blocking (a flood of signals must never block the handler) and
// are not passed on to programs started from here.
int endPair[2] = {-1, -1};

struct Signals {
    QPointer<QSocketNotifier> notifier;
    struct sigaction earlierTerm {};
    struct sigaction earlierInt {};
    bool hooked = false;
};

Signals& Hook()
{
    static auto* const state = new Signals;
    return *state;
}

void OnEndSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(endPair[1], &byte, 1);
    errno = savedErrno;
}

bool OpenEndPair()
{
    if (endPair[0] >= 0) return true;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
    for (const int fd : pair) {
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    endPair[0] = pair[0];
    endPair[1] = pair[1];
    return true;
}

// Reads every byte waiting; true when there was at least one. Several signals before the event
// loop came round make one request.
bool DrainEndPair()
{
    bool any = false;
    char bytes[64];
    for (;;) {
        const auto got = ::read(endPair[0], bytes, sizeof bytes);
        if (got > 0) {
            any = true;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return any;
        }
    }
}

bool HookSystem(QObject* context)
{
    if (!OpenEndPair()) return false;
    Signals& s = Hook();
    if (s.notifier) {
        // This may run from the old notifier's own signal (a handler that hooks again).
        s.notifier->setEnabled(false);
        s.notifier->deleteLater();
    }
    s.notifier = new QSocketNotifier(endPair[0], QSocketNotifier::Read, context);
    QObject::connect(s.notifier, &QSocketNotifier::activated, context, [] {
        if (!DrainEndPair()) return;
        if (const auto handler = CurrentHandler()) (*handler)();
    });

    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The dispositions from before the first hook are the ones to give back.
    ::sigaction(SIGTERM, &action, s.hooked ? nullptr : &s.earlierTerm);
    ::sigaction(SIGINT, &action, s.hooked ? nullptr : &s.earlierInt);
    s.hooked = true;
    return true;
}

void UnhookSystem()
{
    Signals& s = Hook();
    if (!s.hooked) return;
    ::sigaction(SIGTERM, &s.earlierTerm, nullptr);
    ::sigaction(SIGINT, &s.earlierInt, nullptr);
    s.hooked = false;
    // A byte written before the dispositions went back is no request any more.
    DrainEndPair();
}

#endif

} // namespace

bool OnEndRequest(QObject* context, std::function<void()> handler)
{
    if (!context || !handler) return false;
    const quint64 generation = Register(context, std::move(handler));
    if (!HookSystem(context)) {
        Forget(generation);
        return false;
    }
    QObject::connect(context, &QObject::destroyed, [generation] {
        if (Forget(generation)) UnhookSystem();
    });
    return true;
}

bool DeliverEndRequest(int waitMs)
{
    const auto ran = std::make_shared<QSemaphore>();
    bool wait = false;
    {
        EndRequest& e = Ending();
        const std::lock_guard lock(e.mutex);
        if (!e.context || !e.handler) return false;
        // Posting holds the lock, so the context cannot be destroyed in between; a context
        // destroyed later takes the posted call with it.
        wait = waitMs > 0 && QThread::currentThread() != e.context->thread();
        QMetaObject::invokeMethod(
            e.context,
            [handler = e.handler, ran] {
                (*handler)();
                ran->release();
            },
            Qt::QueuedConnection);
    }
    return !wait || ran->tryAcquire(1, waitMs);
}

} // namespace Platform
