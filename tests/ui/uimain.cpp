// The runner of the window tests: a QApplication on the offscreen platform, a Russian locale, and
// ports that lead nowhere unless a test maps one.
#include "common/SystemFormats.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList nowhere;
    for (int n = 1; n <= 64; ++n)
        nowhere << QStringLiteral("%1=/nonexistent/zorg-port-%1").arg(n);
    qputenv("ZORG_PORTS", nowhere.join(',').toLocal8Bit());
    QApplication app(argc, argv);
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
