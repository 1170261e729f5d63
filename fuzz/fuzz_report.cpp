// Arbitrary file contents opened as an exhaust test protocol: the parser may not crash or read
// outside the lines, every text it takes stays within its slot and on one line, what it does not
// read stays as it was, and a report rebuilt from what it took reads back the same. The file name
// proposed from those texts never leaves its folder.
#include "common/Text1251.h"
#include "reports/ExhaustReport.h"
#include "reports/ReportFiles.h"

#include <cstdlib>

namespace {

bool OneLineWithin(const QString& text, qsizetype length)
{
    return text.size() <= length && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Text1251::SplitLines(bytes);

    ExhaustReport report;
    const ExhaustReport before = report;
    ReportCells cells;
    for (int row = 0; row < ReportRows; ++row)
        cells[2][row] = cells[3][row] = QString::number(row);
    const ReportCells cellsBefore = cells;
    ParseExhaustReport(lines, report, cells);

    for (const QString* text :
         {&report.VehicleNumber, &report.Owner, &report.Make, &report.Vin, &report.Additional})
        if (!OneLineWithin(*text, ExhaustReport::EntryLength)) abort();
    for (const QString* text : {&report.Decision1, &report.Decision2})
        if (!OneLineWithin(*text, ExhaustReport::DecisionLength) || text->isEmpty()) abort();
    for (int column = 0; column < 2; ++column)
        for (const QString& cell : cells[column])
            if (!OneLineWithin(cell, ReportCellLength)) abort();
    if (report.OrgLine1 != before.OrgLine1 || report.OrgLine2 != before.OrgLine2) abort();
    if (cells[2] != cellsBefore[2] || cells[3] != cellsBefore[3]) abort();

    const QDateTime now(QDate(2024, 3, 5), QTime(13, 5, 1));
    const QStringList built = BuildExhaustReport(report, cells, true, now);
    if (built.size() != 35) abort();
    if (built[6].mid(34, 7) != QStringLiteral("Марка: ")) abort();
    if (built[7].mid(34, 7) != QStringLiteral("  VIN: ")) abort();
    ExhaustReport again = before;
    ReportCells cellsAgain = cellsBefore;
    ParseExhaustReport(built, again, cellsAgain);
    if (!(again == report) || cellsAgain != cells) abort();

    const QString name = ProposedReportFileName(report, now);
    if (!name.endsWith(QStringLiteral(".txt")) || name.startsWith(QLatin1Char('.'))) abort();
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || QStringView(u"<>:\"/\\|?*").contains(c))
            abort();
    return 0;
}
