#pragma once
// What differs between Windows and Unix (Linux) in the program, in one place: the names of serial
// devices, and how the system asks the program to end. Everything else is Qt's and the same on
// both systems; in particular the lock of the serial numbers file (QLockFile) and the safe writes
// that replace a file whole (QSaveFile) behave alike on Windows and Unix, so nothing of locking or
// atomic replacing lives here.
//
// The system is a value, not only a compile-time switch: the rules for device names run on either
// system, so the tests on Linux check the Windows rules too. What calls the system itself (signals,
// the console's events) is compiled for the system it runs on only.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace Platform {

enum class System { Unix, Windows };

// The system this program was built for.
System Current();

// ---- serial devices ----

// The Windows device of COMn: "\\.\COMn". That form opens every port, COM10 and above included,
// which the plain "COM10" does not. Empty for a number below 1.
QString WindowsPortDevice(int number);

// The serial devices found in `devDir` on Unix: the USB adapters first (ttyUSB*, then ttyACM*),
// then ttyS*, each kind in numeric order (ttyS2 before ttyS10). Linux makes ttyS0 ... ttyS31
// whether or not a UART is behind them; with `ttyClassDir` (/sys/class/tty) a ttyS* whose port
// type there is 0 (none) is left out, so the numbers go to ports that exist.
QStringList UnixSerialDevices(const QString& devDir = QStringLiteral("/dev"),
                              const QString& ttyClassDir = QString());

// A device as the user wrote it (ports.map, ZORG_PORTS) made into the one to open. On Windows
// "COM3" (in any case) means "\\.\COM3"; anything else, a "\\.\..." name included, is taken as
// written. On Unix a value is a path and is taken as written.
QString PortDevice(System system, const QString& value);

// ---- the system's request to end ----

// Runs `handler` in `context`'s thread whenever the system asks the program to end:
//   Unix: SIGTERM and SIGINT. The signal handler only writes a byte into a socket pair; the
//   handler runs from the event loop, so it may do anything.
//   Windows: the console's Ctrl+C, Ctrl+Break, closing the console window, logoff and shutdown.
//   The system calls the console handler on a thread of its own; it posts `handler` into
//   `context`'s thread. After close, logoff and shutdown the system ends the process as soon as
//   the console handler returns, so that one waits (5 s at most) until `handler` has run.
//   (A process with windows hears of logoff and shutdown through window messages instead.)
// One handler at a time: a later call replaces the earlier one. When `context` is destroyed the
// requests get the system's earlier behaviour back (on Unix the dispositions the signals had
// before the first call). False when the system refused (the signal pair could not be made).
bool OnEndRequest(QObject* context, std::function<void()> handler);

// What the console handler does once the system asked: posts the handler into the context's
// thread and, when called from another thread with `waitMs` > 0, waits that long for it to have
// run. False when no handler is set (none yet, or its context is gone) or it did not run in time.
bool DeliverEndRequest(int waitMs = 0);

} // namespace Platform
