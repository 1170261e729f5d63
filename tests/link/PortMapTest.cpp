/*
 * Tests how PortMap turns a COM number from 1 to 64 into a device path. An entry can come from a
 * ports.map file in the given folder, from the ZORG_PORTS variable, or from a default list built
 * from the serial devices in a device folder. The environment wins over the file, and the file
 * wins over the default. Source reports where an entry came from. The default list is only re-read
 * on Refresh, and numbers once given keep their devices. The tests build these inputs in temporary
 * folders and set ZORG_PORTS just around the map's construction.
 */
#include "link/PortMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A ports.map with the given lines in the folder.
void WriteMapFile(const QTemporaryDir& dir, const QByteArray& lines)
{
    // The file is named ports.map and sits directly in the folder, which is what
    // PortMap(dir.path()) reads.
    QFile f(QDir(dir.path()).filePath(QStringLiteral("ports.map")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
}

} // namespace

TEST(PortMap, ParsesMapFileAndEnvironmentLists)
{
    // Five lines give two entries. The comment, COM99 (past 64) and the line without '=' are
    // dropped. Spaces, the CR and a lower-case "com" are accepted.
    const auto file = PortMap::ParseMapFile(QStringLiteral(
        "# comment\nCOM1=/dev/ttyUSB0\r\n com3 = /dev/ttyS2 \nCOM99=/dev/x\ngarbage\n"));
    EXPECT_EQ(file.size(), 2);
    EXPECT_EQ(file.value(1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(file.value(3), QStringLiteral("/dev/ttyS2"));

    // The list is comma-separated N=path. The empty entry and "x=y" are skipped.
    const auto env = PortMap::ParseEnvironment(QStringLiteral("1=/dev/pts/4,2=/dev/ttyUSB0,,x=y"));
    EXPECT_EQ(env.size(), 2);
    EXPECT_EQ(env.value(2), QStringLiteral("/dev/ttyUSB0"));
}

TEST(PortMap, EnvironmentWinsOverFileWhichWinsOverDefault)
{
    QTemporaryDir dir;
    WriteMapFile(dir, "COM1=/dev/from-file1\r\nCOM2=/dev/from-file2\r\n");
    // The variable is read at construction and then removed, so later tests do not see it.
    qputenv("ZORG_PORTS", "2=/dev/from-env");
    PortMap map(dir.path());
    qunsetenv("ZORG_PORTS");
    EXPECT_EQ(map.DevicePath(1), QStringLiteral("/dev/from-file1"));
    EXPECT_EQ(map.DevicePath(2), QStringLiteral("/dev/from-env"));
    EXPECT_EQ(map.Source(2), QStringLiteral("ZORG_PORTS"));
    EXPECT_EQ(map.Source(1), QStringLiteral("ports.map"));
    // Numbers 0 and 65 lie outside 1 to 64 and give empty paths.
    EXPECT_TRUE(map.DevicePath(0).isEmpty());
    EXPECT_TRUE(map.DevicePath(65).isEmpty());
}

// An adapter plugged in after the start: devices already numbered keep their numbers, also
// while they are away; a new one takes the first number no device and no override holds.
TEST(PortMap, DevicesThatComeLaterTakeTheFirstFreeNumber)
{
    QTemporaryDir dev;
    const auto plug = [&](const char* name) {
        QFile f(QDir(dev.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const auto unplug = [&](const char* name) {
        ASSERT_TRUE(QFile::remove(QDir(dev.path()).filePath(QString::fromLatin1(name))));
    };
    const auto names = [&](const PortMap& map) {
        QStringList n;
        for (int i = 1; i <= 6; ++i)
            n << QFileInfo(map.DevicePath(i)).fileName();
        return n;
    };
    plug("ttyS0");
    plug("ttyS1");
    qputenv("ZORG_PORTS", "4=/dev/pts/9");
    PortMap map(QString(), Platform::System::Unix, dev.path());
    qunsetenv("ZORG_PORTS");
    // Devices fill the free numbers in order. COM4 is held by the environment entry, whose path
    // ends in "9".
    EXPECT_EQ(names(map), (QStringList{"ttyS0", "ttyS1", "", "9", "", ""}));

    plug("ttyUSB0");
    EXPECT_EQ(QFileInfo(map.DevicePath(3)).fileName(), "") << "not before it is read again";
    map.Refresh();
    EXPECT_EQ(names(map), (QStringList{"ttyS0", "ttyS1", "ttyUSB0", "9", "", ""}));

    unplug("ttyS1");
    plug("ttyACM0");
    plug("ttyUSB1");
    map.Refresh();
    // ttyS1 keeps number 2 while it is away. The new devices take the first free numbers, 5 and 6,
    // USB before ACM.
    EXPECT_EQ(names(map), (QStringList{"ttyS0", "ttyS1", "ttyUSB0", "9", "ttyUSB1", "ttyACM0"}))
        << "ttyS1 keeps its number while away; COM4 is the environment's";
    unplug("ttyUSB0");
    plug("ttyUSB0");
    map.Refresh();
    EXPECT_EQ(QFileInfo(map.DevicePath(3)).fileName(), "ttyUSB0") << "back under its number";
}

TEST(PortMap, LegacySerialDevicesWithoutAUartAreLeftOut)
{
    QTemporaryDir dev, sys;
    // ttyS0 with type 4 is kept and ttyS1 with type 0 is left out; ttyS2 has no type file at all.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4\n"}, {"ttyS1", "0\n"}, {"ttyS2", ""}}) {
        QFile f(QDir(dev.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (!*type) continue; // no type known: kept
        ASSERT_TRUE(QDir(sys.path()).mkpath(QString::fromLatin1(name)));
        QFile t(QDir(sys.path()).filePath(QString::fromLatin1(name) + "/type"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(type);
    }
    QStringList names;
    for (const QString& p : Platform::UnixSerialDevices(dev.path(), sys.path()))
        names << QFileInfo(p).fileName();
    EXPECT_EQ(names, (QStringList{"ttyS0", "ttyS2"}));
}

TEST(PortMap, DefaultPutsUsbAdaptersFirstInNumericOrder)
{
    QTemporaryDir dev;
    for (const char* name : {"ttyS0", "ttyS10", "ttyS2", "ttyACM0", "ttyUSB1", "ttyUSB0", "tty0"}) {
        QFile f(QDir(dev.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const QString& p : PortMap::DefaultDevices(dev.path()))
        names << QFileInfo(p).fileName();
    // USB adapters come first, then ACM, then ttyS. Each group is sorted by its numeric suffix, so
    // ttyS2 comes before ttyS10; tty0 is left out.
    EXPECT_EQ(names, (QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS2", "ttyS10"}));
}

TEST(PortMap, WindowsNamesEveryNumberInTheDeviceNamespace)
{
    qunsetenv("ZORG_PORTS");
    const PortMap map(QString(), Platform::System::Windows);
    for (const int n : {1, 9, 10, 64}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(map.DevicePath(n), QStringLiteral("\\\\.\\COM%1").arg(n));
        // Source is empty when neither the file nor the environment gave the entry.
        EXPECT_TRUE(map.Source(n).isEmpty());
    }
    EXPECT_TRUE(map.DevicePath(0).isEmpty());
    EXPECT_TRUE(map.DevicePath(65).isEmpty());
}

// The same ports.map and ZORG_PORTS on each system: on Windows "COM3" is a port, on Unix a path.
TEST(PortMap, FileAndEnvironmentOverrideOnEachSystem)
{
    QTemporaryDir dir;
    // On Windows, short names become device-namespace paths, "com12" becomes COM12, and an already
    // full path or a Unix path stays as it is. On Unix every value is taken as written.
    WriteMapFile(dir, "COM1=COM3\r\nCOM2=\\\\.\\COM7\r\nCOM3=com12\r\nCOM4=/dev/x\r\n");
    qputenv("ZORG_PORTS", "2=COM5,5=COM20");

    struct Case {
        Platform::System system;
        QStringList expected; // COM1 ... COM5
    };
    const Case cases[] = {
        {Platform::System::Windows,
         {"\\\\.\\COM3", "\\\\.\\COM5", "\\\\.\\COM12", "/dev/x", "\\\\.\\COM20"}},
        {Platform::System::Unix, {"COM3", "COM5", "com12", "/dev/x", "COM20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system == Platform::System::Windows ? "Windows" : "Unix");
        PortMap map(dir.path(), c.system);
        QStringList devices;
        for (int n = 1; n <= 5; ++n)
            devices << map.DevicePath(n);
        EXPECT_EQ(devices, c.expected);
        EXPECT_EQ(map.Source(1), QStringLiteral("ports.map"));
        EXPECT_EQ(map.Source(2), QStringLiteral("ZORG_PORTS"));

        // Set applies the same naming as entries from the file.
        map.Set(6, QStringLiteral("COM9"));
        EXPECT_EQ(map.DevicePath(6), c.system == Platform::System::Windows
                                         ? QStringLiteral("\\\\.\\COM9")
                                         : QStringLiteral("COM9"));
    }
    qunsetenv("ZORG_PORTS");
    // Once ZORG_PORTS is gone, COM5 falls back to the Windows default name.
    EXPECT_EQ(PortMap(dir.path(), Platform::System::Windows).DevicePath(5),
              QStringLiteral("\\\\.\\COM5"));
}
