// A workplace in a process of its own, for the tests and the benchmark that need several or kill
// one:
//   journal_helper write DIR          records protocols in DIR's journal until killed, printing
//                                     each record's id once the journal has written it
//   journal_helper issue DIR COUNT    issues COUNT numbers of the K7 series through the journal
//                                     of DIR (its Journal.ini names the server), printing each
//   journal_helper issue-for DIR SECONDS   the same for SECONDS, then prints "done N"

#include "journal/Journal.h"
#include "reports/ExhaustReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

ProtocolEntry Protocol(int n)
{
    ExhaustReport report;
    report.VehicleNumber = QStringLiteral("К%1ХХ").arg(n, 4, 10, QChar(u'0'));
    report.Owner = QStringLiteral("Владелец %1").arg(n);
    ReportCells cells;
    const QDateTime at = QDateTime::currentDateTime();
    return ProtocolEntryOf(report, cells, BuildExhaustReport(report, cells, true, at), QString(),
                           QString(), at);
}

int Write(const QString& dir)
{
    Journal journal;
    if (!journal.Open(dir, {})) return 2;
    QString written;
    QObject::connect(&journal, &Journal::Recorded, [&](const QString& id) { written = id; });
    for (int n = 0;; ++n) {
        written.clear();
        const QString id = journal.Record(Protocol(n));
        if (written == id) {
            std::printf("%s\n", qPrintable(id));
            std::fflush(stdout);
        }
    }
}

int Issue(const QString& dir, int count, int seconds)
{
    Journal journal;
    QObject::connect(&journal, &Journal::Problem, [](const QString& message) {
        std::fprintf(stderr, "journal_helper: %s\n", qPrintable(message));
    });
    journal.Open(dir, ReadJournalOptions(dir));
    QElapsedTimer clock;
    clock.start();
    int issued = 0;
    while (seconds > 0 ? clock.elapsed() < seconds * 1000 : issued < count) {
        const NumberFileResult result =
            journal.IssueNumber(dir, NumberSeries::K7, std::nullopt, [](int32_t) { return true; });
        if (result.Status != NumberFileStatus::Done) {
            std::fprintf(stderr, "journal_helper: %s\n", qPrintable(result.Error));
            return 1;
        }
        std::printf("%d\n", result.Number);
        ++issued;
    }
    if (seconds > 0) std::printf("done %d\n", issued);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"write") return Write(args[2]);
    if (args.size() == 4 && args[1] == u"issue") return Issue(args[2], args[3].toInt(), 0);
    if (args.size() == 4 && args[1] == u"issue-for") return Issue(args[2], 0, args[3].toInt());
    std::fprintf(stderr,
                 "usage: journal_helper write DIR | issue DIR COUNT | issue-for DIR SECONDS\n");
    return 2;
}
