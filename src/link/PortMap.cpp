#include "link/PortMap.h"

#include "common/Text1251.h"

#include <QDir>

namespace {

// "COM3", "3" → 3; anything else → 0.
int PortNumber(QString key)
{
    key = key.trimmed();
    if (key.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) key = key.mid(3);
    bool ok = false;
    const int n = key.toInt(&ok);
    return ok && n >= 1 && n <= PortMap::MaxPort ? n : 0;
}

void AddPair(QMap<int, QString>& map, const QString& pair)
{
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    if (eq <= 0) return;
    const int n = PortNumber(pair.left(eq));
    const QString device = pair.mid(eq + 1).trimmed();
    if (n > 0 && !device.isEmpty()) map.insert(n, device);
}

} // namespace

PortMap::PortMap(const QString& workingFolder, Platform::System system, const QString& devDir)
    : system_(system), devDir_(devDir.isEmpty() ? DeviceFolder() : devDir)
{
    if (!workingFolder.isEmpty()) {
        QStringList lines;
        if (Text1251::ReadLines(QDir(workingFolder).filePath(QStringLiteral("ports.map")), lines))
            fromFile_ = ParseMapFile(lines.join(QLatin1Char('\n')));
    }
    fromEnvironment_ = ParseEnvironment(qEnvironmentVariable("ZORG_PORTS"));
    for (QMap<int, QString>* map : {&fromFile_, &fromEnvironment_})
        for (QString& device : *map)
            device = Platform::PortDevice(system_, device);
    if (system_ == Platform::System::Unix) defaults_ = DefaultDevices(devDir_);
}

QString PortMap::DeviceFolder()
{
    const QString folder = qEnvironmentVariable("ZORG_DEVICES");
    return folder.isEmpty() ? QStringLiteral("/dev") : folder;
}

void PortMap::Refresh()
{
    if (system_ != Platform::System::Unix) return;
    for (const QString& device : DefaultDevices(devDir_)) {
        if (defaults_.contains(device)) continue;
        // The first number held by no device and by no override, where the new one can be
        // reached.
        int n = 1;
        while (n <= MaxPort && ((n <= defaults_.size() && !defaults_[n - 1].isEmpty()) ||
                                fromEnvironment_.contains(n) || fromFile_.contains(n)))
            ++n;
        if (n > MaxPort) break;
        while (defaults_.size() < n)
            defaults_.append(QString());
        defaults_[n - 1] = device;
    }
}

QMap<int, QString> PortMap::ParseMapFile(const QString& text)
{
    QMap<int, QString> map;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        AddPair(map, line);
    }
    return map;
}

QMap<int, QString> PortMap::ParseEnvironment(const QString& text)
{
    QMap<int, QString> map;
    for (const QString& pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        AddPair(map, pair);
    return map;
}

QStringList PortMap::DefaultDevices(const QString& devDir)
{
    // The system's own device folder has the system's tty class beside it.
    const bool system = QDir(devDir).canonicalPath() == QLatin1String("/dev");
    return Platform::UnixSerialDevices(devDir,
                                       system ? QStringLiteral("/sys/class/tty") : QString());
}

QString PortMap::DevicePath(int number) const
{
    if (number < 1 || number > MaxPort) return {};
    if (auto it = fromEnvironment_.find(number); it != fromEnvironment_.end()) return *it;
    if (auto it = fromFile_.find(number); it != fromFile_.end()) return *it;
    if (system_ == Platform::System::Windows) return Platform::WindowsPortDevice(number);
    return number <= defaults_.size() ? defaults_[number - 1] : QString();
}

QString PortMap::Source(int number) const
{
    if (fromEnvironment_.contains(number)) return QStringLiteral("ZORG_PORTS");
    if (fromFile_.contains(number)) return QStringLiteral("ports.map");
    return {};
}
