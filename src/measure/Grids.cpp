#include "measure/Grids.h"

#include "common/Text1251.h"
#include "measure/Readings.h"

namespace {

const QString Prefix = QStringLiteral("    ");

GridCells headings(const QStringList& row0, const QStringList& col0)
{
    GridCells cells;
    for (int c = 0; c < row0.size(); ++c)
        cells.push_back({c, 0, row0[c]});
    for (int r = 0; r < col0.size(); ++r)
        cells.push_back({0, r + 1, col0[r]});
    return cells;
}

QString two(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

bool clockText(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(':'))
            return false;
    return true;
}

} // namespace

namespace GridHeadings {

GridCells Signal()
{
    return headings(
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
    return headings(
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
                          const std::array<bool, 6>& columnMarks, const QString& cellPower,
                          const QString& cellTemperature, std::array<bool, 35>& signalEnabled)
{
    // Where each gas column's rows 1..4 come from; REF keeps its heading in row 1.
    struct Source {
        int group, item;
    };
    static constexpr Source sources[6][4] = {
        {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}},
        {{3, 1}, {3, 2}, {3, 3}, {3, 4}}, {{0, 0}, {10, 1}, {8, 1}, {9, 1}},
        {{4, 1}, {4, 2}, {4, 3}, {4, 4}}, {{7, 1}, {7, 2}, {7, 3}, {7, 4}},
    };
    auto text = [&](int group, int item) { return (Prefix + table.At(group, item)).left(10); };

    GridCells cells{{4, 1, QStringLiteral(" АмплКорр")}};
    for (int col = 1; col <= 6; ++col) {
        for (int row = 1; row <= 4; ++row) {
            if (col == 4 && row == 1) continue;
            const int position = 4 * (col - 1) + row;
            const bool shown = rowMarks[row - 1] && columnMarks[col - 1];
            signalEnabled[position] = shown;
            const Source s = sources[col - 1][row - 1];
            cells.push_back({col, row, shown ? text(s.group, s.item) : QString()});
        }
    }
    // Rows 5..10: cuvette temperature, pressure, n, CO corrected, Tмас, Lambda.
    static constexpr Source extras[6] = {{12, 1}, {11, 1}, {5, 1}, {16, 1}, {6, 1}, {6, 2}};
    for (int i = 1; i <= 6; ++i) {
        const int row = 4 + i, col = (i + 1) / 2 + 1;
        const bool shown = rowMarks[row - 1];
        signalEnabled[24 + i] = shown;
        cells.push_back(
            {col, row,
             shown ? Prefix + table.At(extras[i - 1].group, extras[i - 1].item) : QString()});
    }
    const bool fuel = rowMarks[6];
    for (int p : {13, 31, 32})
        signalEnabled[p] = fuel;
    cells.push_back({6, 6, fuel ? Prefix + table.At(6, 3) : QString()});
    cells.push_back({6, 7, fuel ? Prefix + table.At(5, 2) : QString()});
    cells.push_back({6, 8, fuel ? Prefix + table.At(5, 3) : QString()});
    cells.push_back({5, 6, fuel ? QStringLiteral("  вид топл.=") : QString()});
    cells.push_back({5, 7, fuel ? QStringLiteral("   n такт.=") : QString()});
    cells.push_back({5, 8, fuel ? QStringLiteral("  n чувст.=") : QString()});

    const bool thermostat = rowMarks[10];
    signalEnabled[33] = signalEnabled[34] = thermostat;
    cells.push_back({1, 11, thermostat ? Prefix + cellPower : QString()});
    cells.push_back({2, 11, thermostat ? Prefix + cellTemperature : QString()});
    return cells;
}

GridCells CoefficientGridCells(const ReadingsTable& table)
{
    GridCells cells{
        {4, 14, table.At(ChannelMap::ReferenceGain.Group, ChannelMap::ReferenceGain.Item)}};
    for (int col = 1; col <= 3; ++col)
        for (int row = 1; row <= 15; ++row)
            cells.push_back({col, row, table.At(col, ChannelMap::CoefficientItem(row))});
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
        {1, 1, blanks + two(d.day()) + '.' + two(d.month()) + '.' + two(year)},
        {2, 1, blanks + two(t.hour()) + ':' + two(t.minute()) + ':' + two(t.second())},
    };
    if (clockText(printerDate) && clockText(printerTime)) {
        cells.push_back({1, 2, blanks + printerDate});
        cells.push_back({2, 2, blanks + printerTime});
    } else {
        const QString none = QStringLiteral("        - - - -");
        cells.push_back({1, 2, none});
        cells.push_back({2, 2, none});
    }
    return cells;
}

QStringList PrinterHeaderMemoLines(const std::array<int32_t, 64>& codes)
{
    QStringList lines;
    QByteArray line;
    for (int i = 0; i < 64; ++i) {
        const auto code = static_cast<uint8_t>(codes[i] & 0xFF);
        if (i == 63 || code == 0) {
            lines << text1251::decode(line);
            line.clear();
        } else {
            line.append(static_cast<char>(code));
        }
    }
    return lines;
}
