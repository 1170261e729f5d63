#pragma once
// The program speaks of ports by number (COM1 ... COM64). A port map turns a number into the
// system's device:
//   Windows: \\.\COMn.
//   Linux: by default the USB adapters first (/dev/ttyUSB*, then /dev/ttyACM*, each in numeric
//   order), then /dev/ttyS* in numeric order: COM1 is the first of these that exists.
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
    // devices as `system` does.
    explicit PortMap(const QString& workingFolder = QString(),
                     Platform::System system = Platform::Current());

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
    QStringList defaults_;
};
