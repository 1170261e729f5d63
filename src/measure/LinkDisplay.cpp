#include "measure/LinkDisplay.h"

#include "common/BgrColours.h"
#include "link/Exchange.h"

StatusReflection ReflectionFor(int fuelType, PumpStatus pumpState)
{
    static const QString names[] = {QStringLiteral("БЕНЗ"), QStringLiteral("ПРОП"),
                                    QStringLiteral("П.ГАЗ")};
    static const uint32_t colours[] = {Bgr::Black, Bgr::Maroon, Bgr::Blue};
    StatusReflection r;
    if (fuelType >= 0 && fuelType <= 2) {
        r.FuelName = names[fuelType];
        r.FuelColour = colours[fuelType];
    } else {
        // An unknown code is shown as it is, so a new fuel of the analyser is not hidden.
        r.FuelName = QString::number(fuelType);
    }
    r.PumpKnown = pumpState == PumpStatus::Idle || pumpState == PumpStatus::Running ||
                  pumpState == PumpStatus::Zeroing;
    r.PumpColour = pumpState == PumpStatus::Running ? Bgr::Lime : Bgr::Black;
    r.ZeroColour = pumpState == PumpStatus::Zeroing ? Bgr::Red : Bgr::Black;
    return r;
}

namespace {

// "COM1 (/dev/ttyUSB0)", with a dash for a number that leads to no device.
QString PortAndDevice(int number, const QString& device)
{
    return QStringLiteral("COM%1 (%2)")
        .arg(number)
        .arg(device.isEmpty() ? QStringLiteral("—") : device);
}

} // namespace

ProbeDisplay DisplayOf(const ProbeStatus& status)
{
    using Port = ProbeStatus::PortState;
    using Connection = ProbeStatus::Connection;
    ProbeDisplay d;
    const QString com = QStringLiteral("COM%1").arg(status.PortNumber);
    const QString named = PortAndDevice(status.PortNumber, status.Device);
    switch (status.Port) {
    case Port::Open:
        d.PortLabel = QStringLiteral("порт ") + com;
        d.PortToolTip = named;
        break;
    case Port::Unavailable:
        d.PortLabel = QStringLiteral("порт ") + named + QStringLiteral(" недоступен") +
                      (status.Reason.isEmpty() ? QString() : QStringLiteral(": ") + status.Reason);
        d.PortToolTip = d.PortLabel;
        break;
    case Port::Gone:
        d.PortLabel =
            QStringLiteral("порт ") + named + QStringLiteral(" недоступен: устройство отключено");
        d.PortToolTip = d.PortLabel;
        break;
    case Port::NotFound: {
        d.PortLabel = QStringLiteral("Прибор не обнаружен");
        QStringList lines;
        for (auto it = status.Tried.cbegin(); it != status.Tried.cend(); ++it)
            lines << PortAndDevice(it.key(), it.value().first) + QStringLiteral(": ") +
                         (it.value().second.isEmpty() ? QStringLiteral("нет ответа")
                                                      : it.value().second);
        d.PortToolTip = lines.join(QLatin1Char('\n'));
        break;
    }
    case Port::None:
        break;
    }
    if (status.Connected == Connection::Port) d.ConnectionLabel = com;
    if (status.Connected == Connection::Disconnected)
        d.ConnectionLabel = QStringLiteral("Не подключен");
    d.GaugeColour = ProbingGaugeColour;
    d.LinkColour = status.Answered ? Bgr::Lime : Bgr::Red;
    return d;
}

QString CaptionForIdentity(const QString& identity)
{
    return identity.trimmed().isEmpty() ? QStringLiteral("Прибор неизвестен!") : identity;
}

QString PrinterJobText(PrinterJob job)
{
    switch (job) {
    case PrinterJob::SetClock:
        return QStringLiteral("Дата/время записаны в принтер.");
    case PrinterJob::ReadHeader:
        return QStringLiteral("Заголовок прочитан из принтера.");
    case PrinterJob::WriteHeader:
        return QStringLiteral("Заголовок записан в принтер.");
    case PrinterJob::ReadClock:
        break;
    }
    return {};
}

QString ReceiveFaultText(ReceiveFault fault)
{
    return fault == ReceiveFault::RingFull ? QStringLiteral("Буфер переполнен")
                                           : QStringLiteral("Ошибочный метод");
}
