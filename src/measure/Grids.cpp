#include "measure/Grids.h"

#include "common/Text1251.h"
#include "link/Exchange.h"
#include "measure/Readings.h"

namespace {

const QString Prefix = QStringLiteral("    ");

GridCells Headings(const QStringList& row0, const QStringList& col0)
{
    GridCells cells;
    for (int c = 0; c < row0.size(); ++c)
        cells.push_back({c, 0, row0[c]});
    for (int r = 0; r < col0.size(); ++r)
        cells.push_back({0, r + 1, col0[r]});
    return cells;
}

QString Two(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Only digits and the separators; an empty text (a printer that answered nothing) passes.
bool ClockText(const QString& text)
{
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(':'))
            return false;
    return true;
}

} // namespace

namespace GridHeadings {

GridCells Signal()
{
    return Headings(
        {QStringLiteral("Наименов."), QStringLiteral("     CO"), QStringLiteral("     CH"),
         QStringLiteral("     CO2"), QStringLiteral("     REF"), QStringLiteral("      O2"),
         QStringLiteral("     NOx"), QStringLiteral("   Дата"), QStringLiteral("   Время"),
         QStringLiteral(" Коммент.")},
        {QStringLiteral("        %"), QStringLiteral("     ППИ"), QStringLiteral("АМПЛ.СИГН."),
         QStringLiteral("АМПЛ.НУЛЯ"), QStringLiteral("ТЕМП.КЮВ."), QStringLiteral("ДАВЛЕНИЕ"),
         QStringLiteral(" n, об/мин"), QStringLiteral("   CO_корр"), QStringLiteral(" t °C масла"),
         QStringLiteral(" ЛЯМБДА"), QStringLiteral("Термостат")});
}

GridCells Coefficient()
{
    return Headings(
        {QStringLiteral("Наименов."), QStringLiteral("     CO"), QStringLiteral("     CH"),
         QStringLiteral("     CO2"), QStringLiteral("     REF")},
        {QStringLiteral(" КОЭФ.УСИЛ."), QStringLiteral("   1_ПГС"), QStringLiteral("   2_ПГС"),
         QStringLiteral("   3_ПГС"), QStringLiteral("   П_ПГС"), QStringLiteral("   1_ППИ"),
         QStringLiteral("   2_ППИ"), QStringLiteral("   3_ППИ"), QStringLiteral("П_ППЧ СО2"),
         QStringLiteral("1_КОЭФ.ЛИН."), QStringLiteral("2_КОЭФ.ЛИН."),
         QStringLiteral("3_КОЭФ.ЛИН."), QStringLiteral("PER_КоПCO2"), QStringLiteral("   АРУ"),
         QStringLiteral("ct_Коэ.Темп")});
}

GridCells PrinterClock()
{
    return {{0, 1, QStringLiteral("  Компьютер")},
            {0, 2, QStringLiteral("   Принтер")},
            {1, 0, QStringLiteral("       Дата")},
            {2, 0, QStringLiteral("       Время")}};
}

GridCells Norms()
{
    const QStringList row0{
        QStringLiteral("CO.max,%"), QStringLiteral("CO.max,%"), QStringLiteral("CH.max,%"),
        QStringLiteral("CH.max,%"), QStringLiteral("Lam.min"),  QStringLiteral("Lam.max"),
        QStringLiteral(" N.мин"),   QStringLiteral("Nпов.min"), QStringLiteral("Nпов.max")};
    const QStringList row1{QStringLiteral("при Nмин"), QStringLiteral("при Nпов"),
                           QStringLiteral("при Nмин"), QStringLiteral("при Nпов"),
                           QStringLiteral("при Nпов"), QStringLiteral("при Nпов")};
    GridCells cells;
    for (int c = 0; c < row0.size(); ++c)
        cells.push_back({c, 0, row0[c]});
    for (int c = 0; c < row1.size(); ++c)
        cells.push_back({c, 1, row1[c]});
    return cells;
}

} // namespace GridHeadings

GridCells SignalGridCells(const ReadingsTable& table, const std::array<bool, 11>& rowMarks,
                          const std::array<bool, 6>& columnMarks,
                          const std::optional<QString>& cellPower,
                          const std::optional<QString>& cellTemperature,
                          std::array<bool, Line::Polling::SignalsCount + 1>& signalEnabled)
{
    using Line::Polling::ChannelSignals;
    // A cell shows the value its position of the signals list asks for.
    const auto asked = [&](int position) {
        const PollPair key = PollingLists::At(PollMode::Signals, position);
        return table.At(key.Group, key.Item);
    };
    const auto at = [&](ChannelMap::Position p) { return table.At(p.Group, p.Item); };

    // The first position of the REF column belongs to the fuel rows; the column keeps its heading
    // there.
    GridCells cells{{4, 1, QStringLiteral(" АмплКорр")}};
    for (int col = 1; col <= 6; ++col) {
        for (int row = 1; row <= ChannelSignals; ++row) {
            if (col == 4 && row == 1) continue;
            const int position = ChannelSignals * (col - 1) + row;
            const bool shown = rowMarks[row - 1] && columnMarks[col - 1];
            signalEnabled[position] = shown;
            cells.push_back({col, row, shown ? (Prefix + asked(position)).left(10) : QString()});
        }
    }
    // Rows 5..10: cuvette temperature, pressure, n, CO corrected, Tмас, Lambda.
    for (int i = 1; i <= 6; ++i) {
        const int row = 4 + i, col = (i + 1) / 2 + 1;
        const int position = Line::Polling::FirstExtraSignal + i - 1;
        const bool shown = rowMarks[row - 1];
        signalEnabled[position] = shown;
        cells.push_back({col, row, shown ? Prefix + asked(position) : QString()});
    }
    const bool fuel = rowMarks[6];
    for (int p : Line::Polling::FuelSignals)
        signalEnabled[p] = fuel;
    cells.push_back({6, 6, fuel ? Prefix + at(ChannelMap::FuelText) : QString()});
    cells.push_back({6, 7, fuel ? Prefix + at(ChannelMap::NStrokes) : QString()});
    cells.push_back({6, 8, fuel ? Prefix + at(ChannelMap::NSensitivity) : QString()});
    cells.push_back({5, 6, fuel ? QStringLiteral("  вид топл.=") : QString()});
    cells.push_back({5, 7, fuel ? QStringLiteral("   n такт.=") : QString()});
    cells.push_back({5, 8, fuel ? QStringLiteral("  n чувст.=") : QString()});

    const bool thermostat = rowMarks[10];
    signalEnabled[Line::Polling::ThermostatPower] = thermostat;
    signalEnabled[Line::Polling::ThermostatTemperature] = thermostat;
    const QString power = cellPower.value_or(QStringLiteral(" мощн."));
    const QString temperature = cellTemperature.value_or(QStringLiteral("темпер"));
    cells.push_back({1, 11, thermostat ? Prefix + power : QString()});
    cells.push_back({2, 11, thermostat ? Prefix + temperature : QString()});
    return cells;
}

QStringList SignalColumnSamples()
{
    const QString value = Prefix + QStringLiteral("000000");
    return {QString(), value, value, value, value, QStringLiteral("  вид топл.="), value};
}

GridCells CoefficientGridCells(const ReadingsTable& table)
{
    GridCells cells{
        {4, 14, table.At(ChannelMap::ReferenceGain.Group, ChannelMap::ReferenceGain.Item)}};
    for (int col = 1; col <= 3; ++col)
        for (int row = 1; row <= 15; ++row)
            cells.push_back(
                {col, row, table.At(Line::Group::CO + col - 1, ChannelMap::CoefficientItem(row))});
    return cells;
}

GridCells PrinterClockCells(const QDateTime& now, const QString& printerDate,
                            const QString& printerTime)
{
    const QDate d = now.date();
    const QTime t = now.time();
    int year = d.year();
    if (year > 2000) year -= 2000;
    if (year > 1900) year -= 1900;
    const QString blanks(7, QLatin1Char(' '));
    GridCells cells{
        {1, 1, blanks + Two(d.day()) + '.' + Two(d.month()) + '.' + Two(year)},
        {2, 1, blanks + Two(t.hour()) + ':' + Two(t.minute()) + ':' + Two(t.second())},
    };
    if (ClockText(printerDate) && ClockText(printerTime)) {
        const QString printerBlanks(4, QLatin1Char(' '));
        cells.push_back({1, 2, printerBlanks + printerDate});
        cells.push_back({2, 2, printerBlanks + printerTime});
    } else {
        const QString none = QStringLiteral("        - - - -");
        cells.push_back({1, 2, none});
        cells.push_back({2, 2, none});
    }
    return cells;
}

QStringList PrinterHeaderMemoLines(const std::array<int32_t, Line::Printer::HeaderSize>& codes)
{
    QStringList lines;
    QByteArray line;
    for (int i = 0; i < Line::Printer::HeaderSize; ++i) {
        const auto code = static_cast<uint8_t>(codes[i] & 0xFF);
        if (i == Line::Printer::HeaderSize - 1 || code == 0) {
            lines << Text1251::Decode(line);
            line.clear();
        } else {
            line.append(static_cast<char>(code));
        }
    }
    return lines;
}
