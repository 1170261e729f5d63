#include "reports/ExhaustReport.h"

#include "common/SystemFormats.h"

namespace {

// Lines of the layout, numbered from 0.
constexpr int FirstTableLine = 14;    // the CO row of the first analysis
constexpr int AdditionalLine = 8;     // the additional line
constexpr int FirstDecisionLine = 21; // the Tмас row
constexpr int RepeatDecisionLine = FirstDecisionLine + ReportLayout::RepeatShift;

// Where the pieces start, counted from 0 (columns 18, 42, 23, 28, 41 and 55 counted from 1).
constexpr qsizetype LeftTextAt = 17;
constexpr qsizetype RightTextAt = 41;
constexpr qsizetype AdditionalAt = 22;
constexpr qsizetype MinCellAt = 27;
constexpr qsizetype RaisedCellAt = 40;
constexpr qsizetype DecisionAt = 54;

// The number and the owner take at least this much room, so "Марка: " and "  VIN: " start at
// column 35 for every text the dialog accepts.
constexpr qsizetype LeftTextWidth = 17;

// Each exactly 20 characters; the channel order of the cells.
constexpr std::array<QStringView, ReportRows> RowLabels = {
    u"           CO,   %  ", u"           CH, ppm  ", u"           CO2,  %  ",
    u"           O2,   %  ", u"           N,об/мин ", u"           Lambda   ",
    u"           NOx,ppm  ", u"           Тмас,град"};
constexpr int LambdaRow = 5;
constexpr int OilRow = 7;

constexpr QStringView Underline = u"           ________________________________________";
constexpr QStringView ColumnHeader = u"           Параметр         Nмин.        Nпов.";
constexpr QStringView DecisionLabel = u"        Решение:";

QString Blanks(qsizetype n)
{
    return QString(n, u' ');
}

QString OneLine(const QString& text, qsizetype length)
{
    QString line = text.left(length);
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

QString Cell(const QString& text)
{
    return OneLine(text, ReportCellLength).leftJustified(ReportCellLength);
}

// The eight rows of one analysis: the cells of `minColumn` and the next column, "Решение:" after
// Lambda and the decision after Tмас.
void AppendTable(QStringList& lines, const ReportCells& cells, int minColumn,
                 const QString& decision)
{
    for (int row = 0; row < ReportRows; ++row) {
        QString line = RowLabels[row].toString() + Blanks(7) + Cell(cells[minColumn][row]) +
                       Blanks(7) + Cell(cells[minColumn + 1][row]);
        if (row == LambdaRow) line += DecisionLabel;
        if (row == OilRow) line += Blanks(8) + decision;
        lines << line;
    }
}

// The piece of `lines[line]` from `at`, `length` characters at most, trimmed; nothing for a line
// that is not there or too short. The lines may come from a hand-edited memo: a line break inside
// one stays out of the record.
QString Piece(const QStringList& lines, int line, qsizetype at, qsizetype length)
{
    if (line >= lines.size()) return {};
    return OneLine(lines[line].mid(at, length), length).trimmed();
}

QString DecisionRead(const QStringList& lines, int line)
{
    const QString text = Piece(lines, line, DecisionAt, ExhaustReport::DecisionLength);
    for (QChar c : text)
        if (c != u'_') return text;
    return NoDecision.toString();
}

} // namespace

int DecisionItem(QStringView decision)
{
    for (int item = 1; item < int(DecisionItems.size()); ++item)
        if (decision == DecisionItems[item]) return item;
    return 0;
}

QString DecisionOfItem(int item)
{
    if (item < 1 || item >= int(DecisionItems.size())) return NoDecision.toString();
    return DecisionItems[item].toString();
}

void CutToLimits(ExhaustReport& report)
{
    for (QString* text : {&report.VehicleNumber, &report.Owner, &report.Make, &report.Vin,
                          &report.Additional, &report.OrgLine1, &report.OrgLine2})
        *text = OneLine(*text, ExhaustReport::TextLength);
    for (QString* text : {&report.Decision1, &report.Decision2})
        *text = OneLine(*text, ExhaustReport::DecisionLength);
}

void ClearReportCells(ReportCells& cells, ExhaustReport& report)
{
    for (auto& column : cells)
        column.fill(Blanks(ReportCellLength));
    report.Decision1 = NoDecision.toString();
    report.Decision2 = NoDecision.toString();
}

QStringList BuildExhaustReport(const ExhaustReport& record, const ReportCells& cells,
                               bool repeatShown, const QDateTime& now)
{
    ExhaustReport r = record;
    CutToLimits(r);
    QStringList lines;
    lines << QString() << QString();
    lines << Blanks(5) + r.OrgLine1;
    lines << Blanks(3) + r.OrgLine2;
    lines << QString();
    lines << QStringLiteral("       Дата: ") + SystemFormats::ShortDate(now.date()) +
                 QStringLiteral("    Время: ") + SystemFormats::LongTime(now.time()) +
                 QStringLiteral("    Подпись:");
    lines << QStringLiteral("   № автомобиля: ") +
                 r.VehicleNumber.trimmed().leftJustified(LeftTextWidth) +
                 QStringLiteral("Марка: ") + r.Make;
    lines << QStringLiteral("       Владелец: ") + r.Owner.trimmed().leftJustified(LeftTextWidth) +
                 QStringLiteral("  VIN: ") + r.Vin;
    lines << Blanks(22) + r.Additional;
    lines << QString();
    lines << QStringLiteral("                Результаты анализа выхлопных газов.");
    lines << Underline.toString();
    lines << ColumnHeader.toString();
    lines << QString();
    AppendTable(lines, cells, 0, r.Decision1);
    lines << QString();
    if (repeatShown) {
        lines << QStringLiteral("                Результаты повторного анализа.");
        lines << Underline.toString();
        lines << ColumnHeader.toString();
        lines << QString();
        AppendTable(lines, cells, 2, r.Decision2);
    }
    return lines;
}

void ParseExhaustReport(const QStringList& lines, ExhaustReport& report, ReportCells& cells)
{
    constexpr qsizetype n = ExhaustReport::EntryLength;
    report.VehicleNumber = Piece(lines, ReportLayout::VehicleLine, LeftTextAt, n);
    report.Make = Piece(lines, ReportLayout::VehicleLine, RightTextAt, n);
    report.Owner = Piece(lines, ReportLayout::OwnerLine, LeftTextAt, n);
    report.Vin = Piece(lines, ReportLayout::OwnerLine, RightTextAt, n);
    report.Additional = Piece(lines, AdditionalLine, AdditionalAt, n);
    report.Decision1 = DecisionRead(lines, FirstDecisionLine);
    report.Decision2 = DecisionRead(lines, RepeatDecisionLine);
    for (int row = 0; row < ReportRows; ++row) {
        cells[0][row] = Piece(lines, FirstTableLine + row, MinCellAt, ReportCellLength);
        cells[1][row] = Piece(lines, FirstTableLine + row, RaisedCellAt, ReportCellLength);
    }
}
