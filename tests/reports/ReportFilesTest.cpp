#include "reports/ReportFiles.h"

#include "TestFiles.h"
#include "common/Text1251.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QDateTime Now{QDate(2024, 3, 5), QTime(9, 7, 1)};
}

TEST(ReportFiles, SavedReportOpensWithItsVehicleDecisionsAndFirstCells)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"отчет.txt"_s);

    const struct {
        QString decision1, decision2;
    } decisions[] = {{u"________"_s, u"ГОДЕН"_s}, {u"НЕ ГОДЕН"_s, u"НА ДОРАБОТКУ"_s}};
    for (const auto& d : decisions) {
        ExhaustReport report;
        report.VehicleNumber = u"А123ВС777RUS-01"_s; // 15 characters each
        report.Owner = u"Иванов Иван Ив."_s;
        report.Make = u"ВАЗ-21099 Lada"_s;
        report.Vin = u"XTA210990Y12345"_s;
        report.Additional = u"№ 5, пробег 1е5"_s;
        report.Decision1 = d.decision1;
        report.Decision2 = d.decision2;
        ReportCells cells;
        ExhaustReport scratch;
        ClearReportCells(cells, scratch);
        const QString first[ReportRows] = {u"1.25"_s, u"350"_s,   u"14.2"_s, u"0.85"_s,
                                           u"820"_s,  u"1.012"_s, u"120"_s,  u"85"_s};
        for (int row = 0; row < ReportRows; ++row) {
            cells[0][row] = first[row];
            cells[1][row] = u"-%1"_s.arg(row);
            cells[2][row] = cells[3][row] = u"r"_s;
        }
        const QStringList lines = BuildExhaustReport(report, cells, true, Now);
        const ReportFileResult saved = SaveReportLines(path, lines);
        ASSERT_TRUE(saved.Ok) << saved.Error.toStdString();

        // Windows-1251, every line ended by CR LF and no other line end.
        const QByteArray bytes = FileBytes(path);
        EXPECT_TRUE(bytes.startsWith("\r\n\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), 35);
        EXPECT_EQ(bytes.count('\n'), 35);
        EXPECT_TRUE(
            bytes.contains("   \xb9 \xe0\xe2\xf2\xee\xec\xee\xe1\xe8\xeb\xff: ")); // № автомобиля

        QStringList opened{u"в памяти"_s};
        ASSERT_TRUE(LoadReportLines(path, opened).Ok);
        EXPECT_EQ(opened, lines);

        ExhaustReport read;
        read.OrgLine1 = u"своя"_s;
        ReportCells readCells;
        readCells[2].fill(u"own"_s);
        ParseExhaustReport(opened, read, readCells);
        ExhaustReport expected = report;
        expected.OrgLine1 = u"своя"_s; // the organisation lines are not read back
        EXPECT_EQ(read, expected);
        for (int row = 0; row < ReportRows; ++row) {
            EXPECT_EQ(readCells[0][row], first[row]);
            EXPECT_EQ(readCells[1][row], u"-%1"_s.arg(row));
            EXPECT_EQ(readCells[2][row], u"own"_s); // the repeated analysis is not read back
        }
    }
}

TEST(ReportFiles, ProposedNameLeavesOutEmptyPartsAndCannotPointElsewhere)
{
    const struct {
        QString number, owner, name;
    } cases[] = {
        {u"А123ВС77"_s, u"Петров"_s, u"А123ВС77_Петров_03-05_09-07-01.txt"_s},
        {u""_s, u""_s, u"03-05_09-07-01.txt"_s},
        {QString(15, u' '), QString(15, u' '), u"03-05_09-07-01.txt"_s},
        {u""_s, u"Петров"_s, u"Петров_03-05_09-07-01.txt"_s},
        {u"А123ВС77"_s, u""_s, u"А123ВС77_03-05_09-07-01.txt"_s},
        {u"../A/B"_s, u"..\\..\\x"_s, u"___A_B_.._.._x_03-05_09-07-01.txt"_s},
        {u"a<b>c:d\"e|f?g*"_s, u"t\tn\x7f"_s, u"a_b_c_d_e_f_g__t_n__03-05_09-07-01.txt"_s},
        {u".hidden"_s, u""_s, u"_hidden_03-05_09-07-01.txt"_s},
    };
    for (const auto& c : cases) {
        ExhaustReport report;
        report.VehicleNumber = c.number;
        report.Owner = c.owner;
        EXPECT_EQ(ProposedReportFileName(report, Now), c.name)
            << c.number.toStdString() << " " << c.owner.toStdString();
    }
}

TEST(ReportFiles, FailuresGiveTheSystemsReasonAndLeaveTheLinesAlone)
{
    QTemporaryDir dir;
    const QString missingFolder = QDir(dir.path()).filePath(u"нет/отчет.txt"_s);
    const QStringList lines{u"строка"_s};

    const struct {
        const char* name;
        QString path;
    } saves[] = {{"missing folder", missingFolder}, {"a folder", dir.path()}};
    for (const auto& s : saves) {
        const ReportFileResult saved = SaveReportLines(s.path, lines);
        EXPECT_FALSE(saved.Ok) << s.name;
        EXPECT_FALSE(saved.Error.isEmpty()) << s.name;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    const QString big = QDir(dir.path()).filePath(u"big.txt"_s);
    ASSERT_TRUE(PutFile(big, QByteArray(ReportFileMaxBytes + 1, 'x')));
    const struct {
        const char* name;
        QString path;
    } opens[] = {{"missing file", missingFolder}, {"a folder", dir.path()}, {"too large", big}};
    for (const auto& o : opens) {
        QStringList memo = lines;
        const ReportFileResult opened = LoadReportLines(o.path, memo);
        EXPECT_FALSE(opened.Ok) << o.name;
        EXPECT_FALSE(opened.Error.isEmpty()) << o.name;
        EXPECT_EQ(memo, lines) << o.name;
    }
}
