#include "reports/PrinterHeader.h"

#include "common/Text1251.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int HeaderBytes = Line::Printer::HeaderSize - 1; // room before the final 0
constexpr qsizetype SplitTail = 63;                        // characters 22..84

} // namespace

QStringList DefaultHeaderLines()
{
    return {QStringLiteral("ООО"), QStringLiteral("ОМБРИКС "), QStringLiteral("производит  "),
            QStringLiteral("\"ЗОРГАЛ\"")};
}

QStringList FitHeader(const QStringList& lines)
{
    // A long line becomes pieces of 21 of its first 84 characters (its first 21, then characters
    // 22..84 split again). Only what can still fit is kept, so a long file costs one walk.
    QStringList fitted;
    qsizetype length = 0;
    for (const QString& line : lines) {
        const QString kept = line.left(HeaderLineLength + SplitTail);
        qsizetype at = 0;
        do {
            fitted << kept.mid(at, HeaderLineLength);
            length += fitted.last().size() + 1;
            at += HeaderLineLength;
        } while (at < kept.size() && length <= HeaderBytes);
        if (length > HeaderBytes) break;
    }
    // Each step takes one byte: the last line's last character, or the line when it is empty.
    for (; length > HeaderBytes; --length) {
        if (fitted.last().isEmpty())
            fitted.removeLast();
        else
            fitted.last().chop(1);
    }
    return fitted;
}

PrinterHeaderCodes PrinterHeaderFromLines(const QStringList& lines)
{
    QStringList fitted = FitHeader(lines);
    if (fitted.isEmpty()) fitted << QString();
    PrinterHeaderCodes codes;
    codes.fill(' ');
    int at = 0;
    for (const QString& line : fitted) {
        for (char c : Text1251::Encode(line))
            if (at < HeaderBytes) codes[at++] = static_cast<uint8_t>(c);
        if (at < HeaderBytes) codes[at++] = 0;
    }
    codes[HeaderBytes] = 0;
    return codes;
}

QString HeaderFilePath(const QString& chosen)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".set") : chosen;
}

HeaderFileLoad LoadHeaderFile(const QString& path)
{
    HeaderFileLoad load;
    if (!QFileInfo::exists(path)) {
        load.Message = QStringLiteral("Файл не найден: ") + QDir::toNativeSeparators(path);
        return load;
    }
    load.Found = true;
    if (Text1251::ReadLines(path, load.Lines)) load.Lines = FitHeader(load.Lines);
    return load;
}

QString SaveHeaderFile(const QString& path, const QStringList& lines)
{
    return Text1251::WriteLinesReason(path, lines);
}

ClockValueArray ClockValues(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // The year within its century; the year 2000 itself is 0, not 100.
    const unsigned year = static_cast<unsigned>(d.year() % 100);
    return {unsigned(t.second()), unsigned(t.minute()), unsigned(t.hour()),
            unsigned(d.day()),    unsigned(d.month()),  year};
}

unsigned Bcd(unsigned value)
{
    return (value / 10) * 16 + value % 10;
}

std::array<uint8_t, 2 * Line::Printer::ClockFields> ClockDigits(const ClockValueArray& values)
{
    std::array<uint8_t, 2 * Line::Printer::ClockFields> digits{};
    for (int k = 0; k < Line::Printer::ClockFields; ++k) {
        // Two digits: a BCD byte of a clock field is at most 0x59 (89), the year's 0x99 (153)
        // only from 2064 on.
        const unsigned b = Bcd(values[k]);
        digits[2 * k] = static_cast<uint8_t>('0' + b % 10);
        digits[2 * k + 1] = static_cast<uint8_t>('0' + (b / 10) % 10);
    }
    return digits;
}

int PrinterAddressFor(bool oldAddressTicked)
{
    return oldAddressTicked ? Line::Printer::AddressOld : Line::Printer::Address;
}

std::optional<PrinterJobStart> PrinterJobStartFor(PrinterJob job)
{
    switch (job) {
    case PrinterJob::SetClock:
        return PrinterJobStart{QStringLiteral("Запись даты/времени в принтер."), 0x0080FF};
    case PrinterJob::ReadHeader:
        return PrinterJobStart{QStringLiteral("Чтение заголовка из принтера."), 0x800080};
    case PrinterJob::WriteHeader:
        return PrinterJobStart{QStringLiteral("Запись заголовка в принтер."), 0x808000};
    case PrinterJob::ReadClock:
        break;
    }
    return std::nullopt;
}
