#pragma once
// The program speaks of ports by number (COM1 ... COM64). A port map turns a number into the
// system's device:
//   Windows: \\.\COMn.
//   Linux: by default the USB adapters first (/dev/ttyUSB*, then /dev/ttyACM*, each in numeric
//   order), then /dev/ttyS* in numeric order: COM1 is the first of these that exists.
// The device folder is read again before every new open, so an adapter plugged in after the
// start is found: devices already numbered keep their numbers (also while they are away), and a
// new one takes the first number that no device and no override holds.
// A file "ports.map" in the working folder ("COM1=/dev/ttyUSB0", one per line) overrides the
// default, and the environment variable ZORG_PORTS ("1=/dev/pts/4,2=/dev/ttyUSB0") wins over both.
// On Windows a device there may be written "COM3" ("COM1=COM3"), which means \\.\COM3.

#include "common/Platform.h"

#include <QMap>
#include <QString>

class PortMap {
public:
    static constexpr int MaxPort = 64;

    // Reads ports.map from the folder (if any) and ZORG_PORTS from the environment, and names
    // devices as `system` does; on Unix the serial devices are looked for in `devDir` (empty:
    // DeviceFolder()).
    explicit PortMap(const QString& workingFolder = QString(),
                     Platform::System system = Platform::Current(),
                     const QString& devDir = QString());

    // Where serial devices are looked for on Unix: /dev, or the folder ZORG_DEVICES names (the
    // tests plug their adapters in there).
    static QString DeviceFolder();

    // Reads the device folder again: new devices get numbers, known ones keep theirs.
    void Refresh();

    // The device for a port number, or an empty text when the number leads nowhere.
    QString DevicePath(int number) const;

    // Maps one number directly, as ZORG_PORTS would.
    void Set(int number, const QString& device)
    {
        fromEnvironment_.insert(number, Platform::PortDevice(system_, device));
    }

    // Where a number's device comes from: "ZORG_PORTS", "ports.map" or "" for the default.
    QString Source(int number) const;

    // Parsers, public for tests: "COM1=/dev/x" lines and "1=/dev/x,2=/dev/y" lists.
    static QMap<int, QString> ParseMapFile(const QString& text);
    static QMap<int, QString> ParseEnvironment(const QString& text);
    static QStringList DefaultDevices(const QString& devDir = QStringLiteral("/dev"));

private:
    Platform::System system_;
    QMap<int, QString> fromFile_;
    QMap<int, QString> fromEnvironment_;
    QString devDir_;
    QStringList defaults_; // COM1, COM2 ... in order; a device that went away keeps its place
};
