// The exhaust test protocol in the window: captures fill its table, "Оформить" its vehicle data,
// and it is saved, opened, cleared and printed from the shared button column.
#include "ui/pages/ReportPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "ui/GraphChart.h"
#include "ui/dialogs/ReportDataDialog.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReadingsPage.h"
#include "ui/pages/ReportButtons.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>

namespace {

// The window is started quietly with the report tab selected; each test drives the report through
// the shared button columns and the scripted seams.
struct Report : Window {
    void SetUp() override
    {
        startQuiet();
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReport);
    }
    QStringList lines() const { return Part<ReportPage>(*w)->Lines(); }
    // Columns counted from 1, as a worker counts them on paper.
    static QString at(const QString& line, int column, int length)
    {
        // mid returns fewer characters when the line ends before column + length - 1.
        return line.mid(column - 1, length);
    }
    void capture(const QString& co)
    {
        // The answer count goes up before the display tick, so the tick sees the analyser
        // answering when the capture is made.
        ++Inside(w->Home().Link()).Answers; // the analyser answers
        w->TimerIndTimer();
        ReadingEdit(Part<ReadingsPage>(*w), ChCO)->setText(co);
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReadings);
        Part<ReadingButtons>(*w)->BitBtn25vClick();
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReport);
    }
    void format(const QString& number, int decision)
    {
        // The scripted exec fills the TForm3 dialog: it types the vehicle number, picks the
        // decision row and presses OK. In these tests row 1 gives "ГОДЕН", row 2 "НЕ ГОДЕН" and
        // row 3 "НА ДОРАБОТКУ".
        seams.onExec = [=](QDialog& d) {
            // The cast holds only while TForm3 is the dialog this click executes;
            // ACaptureAndTheVehicleDataLandInTheirColumns checks that through seams.executed.
            auto& f = static_cast<TForm3&>(d);
            Control<QLineEdit>(&f, "Edit1")->setText(number);
            Control<QListWidget>(&f, "ListBox1")->setCurrentRow(decision);
            Control<QPushButton>(&f, "BitBtnOk")->click();
        };
        Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn9g")->click();
    }
};

} // namespace

TEST_F(Report, ACaptureAndTheVehicleDataLandInTheirColumns)
{
    EXPECT_EQ(lines().size(), 23) << "a fresh protocol: lines 0..22";
    EXPECT_EQ(at(lines()[21], 55, 8), QStringLiteral("________"));
    capture(QStringLiteral(" 1,234"));
    EXPECT_EQ(at(lines()[14], 28, 6), QStringLiteral("1,234 "));
    format(QStringLiteral("А123ВС77"), 1);
    EXPECT_EQ(at(lines()[6], 18, 8), QStringLiteral("А123ВС77"));
    EXPECT_EQ(at(lines()[6], 35, 7), QStringLiteral("Марка: "));
    EXPECT_EQ(at(lines()[21], 55, 5), QStringLiteral("ГОДЕН"));
    EXPECT_EQ(seams.executed.last(), QStringLiteral("TForm3"));
}

TEST_F(Report, SavedOpenedAndClearedWithTheRepeatedSection)
{
    capture(QStringLiteral(" 0,480"));
    // The number contains "../" and "/", so the save checks below can show that the proposed name
    // stays a plain file in the text folder.
    format(QStringLiteral("../A/B"), 2);
    ASSERT_TRUE(w->Home().ReportUnsaved());

    // The proposed name sits in the text folder and cannot point elsewhere.
    seams.saveFile = dir.filePath(QStringLiteral("report.txt"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
    EXPECT_TRUE(seams.proposedSave.startsWith(w->Home().Folders().TextDir));
    EXPECT_FALSE(QFileInfo(seams.proposedSave).fileName().contains(QLatin1Char('/')));
    EXPECT_FALSE(seams.proposedSave.contains(QStringLiteral("..")));
    EXPECT_FALSE(w->Home().ReportUnsaved());
    QFile saved(seams.saveFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The saved report has CR LF line ends and is read back as Windows-1251; row 2 put "НЕ ГОДЕН"
    // in it.
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_TRUE(Text1251::Decode(bytes).contains(QStringLiteral("НЕ ГОДЕН")));

    // A save that fails says why and the protocol stays unsaved.
    capture(QStringLiteral(" 0,470"));
    seams.saveFile = dir.filePath(QStringLiteral("no-such-folder/report.txt"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
    EXPECT_TRUE(w->Home().ReportUnsaved());
    EXPECT_TRUE(seams.informed.last().startsWith(QStringLiteral("Отчет не сохранен: ")));

    // "Стереть" leaves the vehicle, opening brings it back with the repeated section, and the
    // graph's title names the opened vehicle.
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn3g")->click();
    EXPECT_TRUE(at(lines()[14], 28, 6).trimmed().isEmpty());
    // The graph title is first given a different vehicle, so the title check after opening proves
    // that opening replaced it.
    w->Home().Report().VehicleNumber = QStringLiteral("В999ХХ");
    w->Home().Graph().RefreshTitle();
    seams.openFile = dir.filePath(QStringLiteral("report.txt"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn2g")->click();
    EXPECT_TRUE(Control<GraphChart>(Part<GraphPage>(*w), "Chart3")
                    ->TitleLines()
                    .value(1)
                    .startsWith(QStringLiteral("№ авт.: ../A/B  Влад.: ")));
    EXPECT_TRUE(w->Home().RepeatShown());
    EXPECT_TRUE(Control<QCheckBox>(Part<ReadingButtons>(*w), "CheckBox9g")->isChecked());
    EXPECT_EQ(w->Home().Cells()[0][ChCO].trimmed(), QStringLiteral("0,480"));
    EXPECT_EQ(w->Home().Report().Decision1, QStringLiteral("НЕ ГОДЕН"));
    // After Rebuild the 23-line protocol is followed by the repeated section, 35 lines in all.
    Part<ReportPage>(*w)->Rebuild();
    EXPECT_EQ(lines().size(), 35) << "the repeated section follows";
    Control<QCheckBox>(Part<ReadingButtons>(*w), "CheckBox9g")->setChecked(false);
    Part<ReportPage>(*w)->Rebuild();
    EXPECT_EQ(lines().size(), 35) << "unticking keeps it";
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn3g")->click();
    EXPECT_EQ(lines().size(), 23) << "only \"Стереть\" removes it";
    EXPECT_FALSE(Control<QCheckBox>(Part<ReadingButtons>(*w), "CheckBox9g")->isChecked());
}

TEST_F(Report, HandEditingAndTheCloseQuestionSavesTheReport)
{
    EXPECT_TRUE(Control<QPlainTextEdit>(Part<ReportPage>(*w), "Memo10")->isReadOnly());
    // The edit action is found as a child of the label Label33g; triggering it makes the report
    // text editable.
    Control<QAction>(Control<QLabel>(w.get(), "Label33g"), "N_Edit")->trigger();
    EXPECT_FALSE(Control<QPlainTextEdit>(Part<ReportPage>(*w), "Memo10")->isReadOnly());

    capture(QStringLiteral(" 2,000"));
    seams.answers = {UiSeams::Yes};
    seams.saveFile = dir.filePath(QStringLiteral("asked.txt"));
    // With an unsaved report and Yes answered to the close question, the report is saved to the
    // scripted file, and FormCloseQuery returns false.
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_TRUE(QFile::exists(seams.saveFile));
    EXPECT_FALSE(w->Home().ReportUnsaved());
}

TEST_F(Report, PrintedLinesKeepTheirColumns)
{
    capture(QStringLiteral(" 3,456"));
    format(QStringLiteral("Х001ХХ"), 3);
    seams.printToPdf = dir.filePath(QStringLiteral("report.pdf"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
    ASSERT_TRUE(QFile::exists(seams.printToPdf));

    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), seams.printToPdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000)) << "pdftotext (poppler-utils) is needed";
    const QStringList printed = QString::fromUtf8(text.readAllStandardOutput()).split('\n');
    // find returns the first printed line whose simplified text contains the needle, with its
    // spacing kept for column checks, or an empty string when none does.
    const auto find = [&](const QString& needle) {
        for (const QString& line : printed)
            if (line.simplified().contains(needle)) return line;
        return QString();
    };
    // Every line with text is on the paper (the text tool evens out the blanks between words).
    for (const QString& line : lines()) {
        if (line.trimmed().isEmpty()) continue;
        EXPECT_FALSE(find(line.simplified()).isEmpty()) << line.toStdString();
    }
    // Cells stand under their headings, the decision under "Решение:".
    const QString header = find(QStringLiteral("Nмин."));
    const QString coRow = find(QStringLiteral("3,456"));
    // Both strings are 5 characters, so adding 5 compares their right ends, which may differ by up
    // to 3 columns.
    EXPECT_NEAR(coRow.indexOf(QStringLiteral("3,456")) + 5,
                header.indexOf(QStringLiteral("Nмин.")) + 5, 3);
    EXPECT_NEAR(find(QStringLiteral("Решение:")).indexOf(QStringLiteral("Решение:")),
                find(QStringLiteral("НА ДОРАБОТКУ")).indexOf(QStringLiteral("НА ДОРАБОТКУ")), 1);

    // Lines stand one and a half times the 12-point size apart: 18 points on the paper.
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), seams.printToPdf, QStringLiteral("-")});
    ASSERT_TRUE(boxes.waitForFinished(20000));
    QList<double> tops;
    // Each word's yMin is captured from the -bbox output; words on one printed line share roughly
    // the same top.
    const QRegularExpression word(QStringLiteral(R"re(<word xMin="[^"]*" yMin="([^"]*)")re"));
    for (auto m = word.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput())); m.hasNext();)
        tops << m.next().captured(1).toDouble();
    std::sort(tops.begin(), tops.end());
    // Starting at 1e9 lets any real gap replace it; if fewer than two lines were found it stays at
    // 1e9 and the check fails.
    double pitch = 1e9;
    for (qsizetype i = 1; i < tops.size(); ++i)
        if (tops[i] - tops[i - 1] > 1) pitch = std::min(pitch, tops[i] - tops[i - 1]);
    EXPECT_NEAR(pitch, 18.0, 0.3);

    seams.printToPdf.clear(); // the print dialog cancelled: nothing happens
    // Nothing is expected after the cancelled dialog; the click only has to return without
    // printing.
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
}
