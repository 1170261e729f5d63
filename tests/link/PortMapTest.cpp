#include "link/PortMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PortMap, ParsesMapFileAndEnvironmentLists)
{
    const auto file = PortMap::ParseMapFile(QStringLiteral(
        "# comment\nCOM1=/dev/ttyUSB0\r\n com3 = /dev/ttyS2 \nCOM99=/dev/x\ngarbage\n"));
    EXPECT_EQ(file.size(), 2);
    EXPECT_EQ(file.value(1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(file.value(3), QStringLiteral("/dev/ttyS2"));

    const auto env = PortMap::ParseEnvironment(QStringLiteral("1=/dev/pts/4,2=/dev/ttyUSB0,,x=y"));
    EXPECT_EQ(env.size(), 2);
    EXPECT_EQ(env.value(2), QStringLiteral("/dev/ttyUSB0"));
}

TEST(PortMap, EnvironmentWinsOverFileWhichWinsOverDefault)
{
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath(QStringLiteral("ports.map")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COM1=/dev/from-file1\r\nCOM2=/dev/from-file2\r\n");
    f.close();
    qputenv("ZORG_PORTS", "2=/dev/from-env");
    PortMap map(dir.path());
    qunsetenv("ZORG_PORTS");
    EXPECT_EQ(map.DevicePath(1), QStringLiteral("/dev/from-file1"));
    EXPECT_EQ(map.DevicePath(2), QStringLiteral("/dev/from-env"));
    EXPECT_EQ(map.Source(2), QStringLiteral("ZORG_PORTS"));
    EXPECT_EQ(map.Source(1), QStringLiteral("ports.map"));
    EXPECT_TRUE(map.DevicePath(0).isEmpty());
    EXPECT_TRUE(map.DevicePath(65).isEmpty());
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
    EXPECT_EQ(names, (QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS2", "ttyS10"}));
}
