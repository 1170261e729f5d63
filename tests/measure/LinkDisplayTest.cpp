// How the link's state looks: fuel and pump buttons, the port label and "Связь" while searching,
// the caption after the identity answer, and the texts of finished printer jobs.
#include "measure/LinkDisplay.h"
#include "common/BgrColours.h"
#include "link/Exchange.h"

#include <gtest/gtest.h>

TEST(LinkDisplay, FuelAndPumpButtons)
{
    struct Case {
        int fuel;
        PumpStatus pump;
        QString fuelName;
        uint32_t fuelColour;
        bool pumpKnown;
        uint32_t pumpColour, zeroColour;
    } cases[] = {
        {0, PumpStatus::Idle, "БЕНЗ", Bgr::Black, true, Bgr::Black, Bgr::Black},
        {1, PumpStatus::Running, "ПРОП", Bgr::Maroon, true, Bgr::Lime, Bgr::Black},
        {2, PumpStatus::Zeroing, "П.ГАЗ", Bgr::Blue, true, Bgr::Black, Bgr::Red},
        // A fuel the program does not know is shown by its code, an unknown pump state not at all.
        {7, static_cast<PumpStatus>(9), "7", Bgr::Black, false, Bgr::Black, Bgr::Black},
        {-1, PumpStatus::Idle, "-1", Bgr::Black, true, Bgr::Black, Bgr::Black},
    };
    for (const Case& c : cases) {
        const StatusReflection r = ReflectionFor(c.fuel, c.pump);
        EXPECT_EQ(r.FuelName, c.fuelName) << c.fuel;
        EXPECT_EQ(r.FuelColour, c.fuelColour) << c.fuel;
        EXPECT_EQ(r.PumpKnown, c.pumpKnown) << static_cast<int>(c.pump);
        if (!c.pumpKnown) continue;
        EXPECT_EQ(r.PumpColour, c.pumpColour) << static_cast<int>(c.pump);
        EXPECT_EQ(r.ZeroColour, c.zeroColour) << static_cast<int>(c.pump);
    }
}

TEST(LinkDisplay, PortLabelsAndLinkColour)
{
    using Port = ProbeStatus::PortState;
    using Connection = ProbeStatus::Connection;
    struct Case {
        Port port;
        Connection connected;
        bool answered;
        QString portLabel, connectionLabel;
    } cases[] = {
        {Port::None, Connection::Untouched, false, "", ""},
        {Port::Open, Connection::Port, false, "порт COM3", "COM3"},
        {Port::Unavailable, Connection::Port, false,
         "порт COM3 (/dev/ttyUSB0) недоступен: Permission denied", "COM3"},
        {Port::Gone, Connection::Port, false,
         "порт COM3 (/dev/ttyUSB0) недоступен: устройство отключено", "COM3"},
        {Port::NotFound, Connection::Port, false, "Прибор не обнаружен", "COM3"},
        {Port::Open, Connection::Disconnected, true, "порт COM3", "Не подключен"},
    };
    for (const Case& c : cases) {
        ProbeStatus s;
        s.PortNumber = 3;
        s.Device = QStringLiteral("/dev/ttyUSB0");
        s.Reason = c.port == Port::Unavailable ? QStringLiteral("Permission denied") : QString();
        s.Port = c.port;
        s.Connected = c.connected;
        s.Answered = c.answered;
        const ProbeDisplay d = DisplayOf(s);
        EXPECT_EQ(d.PortLabel, c.portLabel);
        EXPECT_EQ(d.ConnectionLabel, c.connectionLabel);
        EXPECT_EQ(d.LinkColour, c.answered ? Bgr::Lime : Bgr::Red);
        EXPECT_EQ(d.GaugeColour, ProbingGaugeColour);
    }
}

TEST(LinkDisplay, AFruitlessSearchSaysWhatBecameOfEveryPort)
{
    ProbeStatus s;
    s.Port = ProbeStatus::PortState::NotFound;
    s.Tried.insert(1, {QStringLiteral("/dev/ttyUSB0"), QString()});
    s.Tried.insert(2, {QString(), QStringLiteral("no device")});
    s.Tried.insert(3, {QStringLiteral("/dev/null"), QStringLiteral("Inappropriate ioctl")});
    const ProbeDisplay d = DisplayOf(s);
    EXPECT_EQ(d.PortLabel, QStringLiteral("Прибор не обнаружен"));
    EXPECT_EQ(d.PortToolTip, QStringLiteral("COM1 (/dev/ttyUSB0): нет ответа\n"
                                            "COM2 (—): no device\n"
                                            "COM3 (/dev/null): Inappropriate ioctl"));
}

TEST(LinkDisplay, CaptionAndMessages)
{
    EXPECT_EQ(CaptionForIdentity(QStringLiteral("К-72 12")), QStringLiteral("К-72 12"));
    EXPECT_EQ(CaptionForIdentity(QStringLiteral("   ")), QStringLiteral("Прибор неизвестен!"));
    EXPECT_EQ(CaptionForIdentity(QString()), QStringLiteral("Прибор неизвестен!"));

    EXPECT_EQ(PrinterJobText(PrinterJob::SetClock),
              QStringLiteral("Дата/время записаны в принтер."));
    EXPECT_EQ(PrinterJobText(PrinterJob::ReadHeader),
              QStringLiteral("Заголовок прочитан из принтера."));
    EXPECT_EQ(PrinterJobText(PrinterJob::WriteHeader),
              QStringLiteral("Заголовок записан в принтер."));
    EXPECT_EQ(PrinterJobText(PrinterJob::ReadClock), QString());
    EXPECT_EQ(ReceiveFaultText(ReceiveFault::RingFull), QStringLiteral("Буфер переполнен"));
    EXPECT_EQ(ReceiveFaultText(ReceiveFault::ErrorAnswer), QStringLiteral("Ошибочный метод"));
}
