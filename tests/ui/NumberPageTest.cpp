/*
 * These tests drive the serial-number page inside a full main window built from a settings file
 * written into a temporary program folder. Generating a record files it under DbKoeff and issues
 * the next number in the number file. It can also copy the record into the sibling NumGen folder,
 * and it prints the record and a label, which are checked as text through pdftotext. Scripted
 * seams answer the questions, run the dialogs, supply the file to open and print to a PDF file.
 * The tests also cover refused overwrites, numbers already issued elsewhere, a held lock file,
 * hand-typed numbers, reopening a record, reading the coefficients and the last-number dialog.
 */
#include "ui/pages/NumberPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "reports/CoefficientRecords.h"
#include "ui/LinkPanel.h"
#include "ui/dialogs/NumbersDialog.h"
#include "ui/pages/AnalysisPage.h"
#include "ui/pages/ProtocolPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// The text of a printed PDF, each line with its blanks evened out.
QStringList PdfLines(const QString& pdf)
{
    // pdftotext runs with -layout and writes to standard output. A timeout or a missing tool
    // yields an empty list, which is why callers assert the result is non-empty.
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (!text.waitForFinished(20000)) return {};
    QStringList lines;
    // simplified() collapses runs of blanks, so the record's "К72.01     Зав.№ 1" is matched as
    // "К72.01 Зав.№ 1" whatever column spacing the PDF has.
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

// This reads the little-endian 32-bit value at offset, for example a series' last issued number.
// It returns -1 when the file is absent or too short, so "no file" and "too short" cannot be told
// apart.
int32_t NumberAt(const QString& numberDir, qsizetype offset)
{
    QFile file(NumberFilePath(numberDir));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    // The size check keeps the read inside the buffer: offset plus four bytes must fit.
    return bytes.size() >= offset + 4 ? qFromLittleEndian<int32_t>(bytes.constData() + offset) : -1;
}

// This writes a whole number record with both series' last numbers, overwriting any file, as
// another workplace would. The ASSERT returns only from this helper, not from the test.
void WriteNumbers(const QString& numberDir, int32_t k7, int32_t lors)
{
    NumberRecord record;
    record.SetLast(NumberSeries::K7, k7);
    record.SetLast(NumberSeries::Lors, lors);
    QDir().mkpath(numberDir);
    QFile file(NumberFilePath(numberDir));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record.Bytes());
}

// sendEvent delivers the key at once and straight to the widget, whatever has focus. Only the
// press is sent, with no release.
void Press(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

// The program in a folder of its own, so that its NumGen folder is a sibling inside the test's
// folder; in the adjustment view with the debug pages, as a service engineer has it.
struct NumberPageTest : Window {
    QString program = dir.filePath(u"Zorg_Lite"_s);
    QString shared = dir.filePath(u"NumGen"_s);
    // Set in SetUp once the window exists. The window owns it.
    NumberPage* page = nullptr;

    void SetUp() override
    {
        // The settings file must be written before TForm1 is built, because the window reads it
        // then. The link is not started, so no exchange interferes with the page.
        QDir().mkpath(program);
        TProgramSettings s;
        s.StartLinkAtStartup = 0;
        s.ServiceMode = TProgramSettings::ServiceModeOn;
        s.DebugPages = TProgramSettings::DebugPagesOn;
        s.LastViewUser = 0;
        ASSERT_TRUE(WriteSettingsFile(program, s));
        w = std::make_unique<TForm1>(program, seams);
        page = Part<NumberPage>(*w);
        // The default printer prints into this PDF, which PdfLines then reads.
        seams.defaultPrinterPdf = dir.filePath(u"record.pdf"_s);
    }
    // Records are filed as DbKoeff/<series>/<series>_<number>.txt, for example K72/K72_1.txt.
    QString coeff(const QString& file) const { return program + u"/DbKoeff/"_s + file; }
    void model(int item) { Control<QListWidget>(page, "ListBox1N")->setCurrentRow(item); }
    // These lines are read with the same Text1251 reader used for writing the test's files. They
    // compare with RecordLines as text.
    QStringList fileLines(const QString& path) const
    {
        QStringList lines;
        Text1251::ReadLines(path, lines);
        return lines;
    }
};

TEST_F(NumberPageTest, GeneratingFilesTheRecordIssuesTheNumberAndPrintsRecordAndLabel)
{
    // With no number file the first number is 1. The protocol page shows the same number.
    model(NumberModel::K72);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit8N")->text(), u" К72.01"_s);
    ASSERT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"1"_s)
        << "no number file: the first number";
    EXPECT_EQ(Control<QLineEdit>(Part<ProtocolPage>(*w), "Edit5PRO")->text(), u"1"_s);
    w->Home().Settings().CopyToNumGen = 1;

    // The lines are taken before generating; the filed record must equal them exactly.
    const QStringList record = page->RecordLines();
    page->BitBtn22NClick();
    EXPECT_EQ(seams.informed, QStringList());
    const QString main = coeff(u"K72/K72_1.txt"_s);
    const QString copy = shared + u"/DbKoeff/M1/M1_1.txt"_s;
    ASSERT_TRUE(QFile::exists(main));
    EXPECT_EQ(fileLines(main), record);
    EXPECT_EQ(fileLines(copy), fileLines(main)) << "the copy in NumGen";
    EXPECT_EQ(fileLines(main).value(0), u" Данные калибровки прибора. Тип: К72.01     Зав.№ 1"_s);
    // The number file holds the last issued number, 1, and the page shows the next, 2.
    EXPECT_EQ(NumberAt(program, NumberRecord::K7Offset), 1);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"2"_s);
    EXPECT_EQ(Control<QLineEdit>(Part<ProtocolPage>(*w), "Edit5PRO")->text(), u"2"_s);

    // The record and under it the label: type, serial number and year between two rules.
    const QStringList printed = PdfLines(seams.defaultPrinterPdf);
    ASSERT_FALSE(printed.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const qsizetype head = printed.indexOf(u"Данные калибровки прибора. Тип: К72.01 Зав.№ 1"_s);
    ASSERT_GE(head, 0) << printed.join(u'\n').toStdString();
    // The label is the last five printed lines: a rule, the type, the number, the year and a rule.
    const QStringList label = printed.mid(printed.size() - 5);
    EXPECT_EQ(label, (QStringList{u"—————"_s, u"К72.01"_s, u"1"_s, u"2024"_s, u"—————"_s}));

    // "Повт.печать" prints the same record and label again and shows the next number again.
    seams.defaultPrinterPdf = dir.filePath(u"again.pdf"_s);
    // Reprinting issues no number: the page still shows 2, and two prints have now been made in
    // all.
    Control<QPushButton>(page, "BitBtn27N")->click();
    EXPECT_EQ(PdfLines(seams.defaultPrinterPdf), printed);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"2"_s);
    EXPECT_EQ(seams.defaultPrints, 2);

    // The next record takes the next number; without the copy only the main file is written.
    w->Home().Settings().CopyToNumGen = 0;
    page->BitBtn22NClick();
    EXPECT_TRUE(QFile::exists(coeff(u"K72/K72_2.txt"_s)));
    EXPECT_FALSE(QFile::exists(shared + u"/DbKoeff/M1/M1_2.txt"_s));
    EXPECT_EQ(NumberAt(program, NumberRecord::K7Offset), 2);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"3"_s);
}

TEST_F(NumberPageTest, RefusingAQuestionWritesNothing)
{
    struct Case {
        const char* what;
        QString existing;
        bool copy;
    };
    // The copy path is cleaned so that "/../NumGen" resolves to the shared folder beside the
    // program. Each case pre-creates the file that the overwrite question is about.
    for (const Case& c : {Case{"main file", u"/DbKoeff/K72/K72_1.txt"_s, false},
                          Case{"copy", u"/../NumGen/DbKoeff/M1/M1_1.txt"_s, true}}) {
        const QString path = QDir::cleanPath(program + c.existing);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(Text1251::WriteLines(path, {u"старая запись"_s}));
        w->Home().Settings().CopyToNumGen = c.copy ? 1 : 0;
        // Cancel to the overwrite question abandons the whole record. Nothing is filed, no number
        // file is created, nothing is printed and the shown number stays 1.
        seams.answers = {UiSeams::Cancel};
        seams.informed.clear();

        page->BitBtn22NClick();
        EXPECT_EQ(seams.asked.size(), 1) << c.what;
        EXPECT_EQ(seams.informed, QStringList{u"Данные не сохранены !"_s}) << c.what;
        EXPECT_EQ(fileLines(path), QStringList{u"старая запись"_s}) << c.what;
        EXPECT_FALSE(QFile::exists(NumberFilePath(program))) << c.what << ": no number issued";
        EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"1"_s) << c.what;
        EXPECT_EQ(seams.defaultPrints, 0) << c.what;
        // The file and the question log are cleared so that the next case starts as if from
        // scratch.
        QFile::remove(path);
        seams.asked.clear();
    }
    EXPECT_FALSE(QFile::exists(coeff(u"K72/K72_1.txt"_s)));
}

TEST_F(NumberPageTest, ANumberIssuedByAnotherWorkplaceIsRefusedWithTheNextFreeOne)
{
    ASSERT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"1"_s);
    // The number file now says 5 is the last issued, while the page still offers 1.
    WriteNumbers(program, 5, 0); // another workplace issued up to 5 meanwhile

    page->BitBtn22NClick();
    EXPECT_EQ(seams.informed,
              QStringList{u"Этот номер уже выдан другим рабочим местом. Следующий номер: 6."_s});
    EXPECT_FALSE(QFile::exists(coeff(u"K72/K72_1.txt"_s)));
    // The refused attempt leaves the file's 5 untouched and offers 5 + 1 = 6.
    EXPECT_EQ(NumberAt(program, NumberRecord::K7Offset), 5);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"6"_s);
    EXPECT_EQ(seams.defaultPrints, 0);
}

TEST_F(NumberPageTest, AWorkplaceHoldingTheNumberFileIsWaitedForAndTheWaitCanBeGivenUp)
{
    // Another lock on the page's lock file makes generating wait for it.
    QLockFile other(QDir(program).filePath(QLatin1String(NumberLockFileName)));
    ASSERT_TRUE(other.tryLock(0));
    // WaitMs is far longer than the test's 10 s bound. Finishing within the bound therefore proves
    // that cancelling ended the wait. StepMs keeps the event loop turning so that the single shot
    // can fire inside the wait.
    page->Lock.WaitMs = 20000;
    page->Lock.StepMs = 10;
    QString said;
    // After 150 ms, inside BitBtn22NClick's wait, this checks the progress dialog and presses its
    // cancel. The ASSERT inside it leaves only the lambda.
    QTimer::singleShot(150, page, [&] {
        auto* wait = page->findChild<QProgressDialog*>(u"NumberFileWait"_s);
        ASSERT_TRUE(wait);
        EXPECT_TRUE(wait->isVisible());
        said = wait->labelText();
        wait->cancel(); // "Не ждать"
    });
    QElapsedTimer clock;
    clock.start();
    page->BitBtn22NClick();
    EXPECT_LT(clock.elapsed(), 10000) << "giving up ends the wait";
    EXPECT_EQ(said, NumberFileBusyText.toString());
    EXPECT_EQ(seams.informed,
              QStringList{u"Файл номеров занят другим рабочим местом: номер не выдан."_s});
    EXPECT_FALSE(QFile::exists(coeff(u"K72/K72_1.txt"_s)));
    EXPECT_FALSE(page->findChild<QProgressDialog*>(u"NumberFileWait"_s)) << "closed after it";
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"1"_s);
}

TEST_F(NumberPageTest, ANumberTypedByHandIsFiledPrintedButNeverIssued)
{
    // SWITCH and then "Изменить" make the number editable and hold generating enabled, even
    // against Timer7.
    page->SwitchClick();
    Control<QPushButton>(page, "BitBtn28N")->click(); // "Изменить"
    EXPECT_FALSE(Control<QLineEdit>(page, "Edit9N")->isReadOnly());
    EXPECT_TRUE(Control<QPushButton>(page, "BitBtn22N")->isEnabled()) << "held enabled";
    Part<AnalysisPage>(*w)->Timer7Timer();
    EXPECT_TRUE(Control<QPushButton>(page, "BitBtn22N")->isEnabled())
        << "Timer7 does not take it back while held";
    Control<QLineEdit>(page, "Edit9N")->setText(u"500"_s);
    EXPECT_TRUE(page->RecordLines().value(0).endsWith(u"Зав.№ 500"_s));

    // A hand-typed number 500 is filed and printed. No number file appears, because typing does
    // not issue numbers. Afterwards the page returns to automatic numbering from 1, read-only.
    page->BitBtn22NClick();
    EXPECT_TRUE(QFile::exists(coeff(u"K72/K72_500.txt"_s)));
    EXPECT_FALSE(QFile::exists(NumberFilePath(program)));
    EXPECT_EQ(seams.defaultPrints, 1);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"1"_s)
        << "printed: automatic numbering again";
    EXPECT_TRUE(Control<QLineEdit>(page, "Edit9N")->isReadOnly());

    // "Текущий" releases the hold, and generating is disabled again.
    Control<QPushButton>(page, "BitBtn32N")->click(); // "Текущий"
    EXPECT_FALSE(Control<QPushButton>(page, "BitBtn22N")->isEnabled());
}

TEST_F(NumberPageTest, ReprintBeforeAnyRecordAndAFailedPrinterAreSaid)
{
    // Nothing has been printed yet, so a reprint only informs and prints nothing.
    Control<QPushButton>(page, "BitBtn27N")->click();
    EXPECT_EQ(seams.informed, QStringList{u"Повторите другим способом !"_s});
    EXPECT_EQ(seams.defaultPrints, 0);

    // The record is filed and the number issued; the printer failing is said, and "Повт.печать"
    // prints the record once the printer is back.
    seams.defaultPrinterPdf.clear();
    seams.informed.clear();
    page->BitBtn22NClick();
    EXPECT_TRUE(QFile::exists(coeff(u"K72/K72_1.txt"_s)));
    ASSERT_EQ(seams.informed.size(), 1);
    EXPECT_TRUE(seams.informed[0].startsWith(u"Ошибка сохранения!"_s));
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"2"_s);
    seams.defaultPrinterPdf = dir.filePath(u"later.pdf"_s);
    Control<QPushButton>(page, "BitBtn27N")->click();
    // К73.01 is the model the page starts on, because this test chose none.
    EXPECT_TRUE(PdfLines(seams.defaultPrinterPdf)
                    .contains(u"Данные калибровки прибора. Тип: К73.01 Зав.№ 1"_s));
}

TEST_F(NumberPageTest, OpenRestoresModelSwitchesSerialAndCells)
{
    // The record is built from a readings table, so its coefficient lines are known.
    RecordHead head{u" К71Т.02"_s, u"4711"_s,         u"12345"_s,    u"98765"_s,
                    true,          QDate(2023, 1, 2), QTime(3, 4, 5)};
    const QStringList lines = BuildCalibrationRecord(head, CoefficientRowsOf(ReadingsTable()));
    const QString path = coeff(u"K72/K72_4711.txt"_s);
    ASSERT_TRUE(Text1251::WriteLines(path, lines));
    seams.openFile = path;

    // This first open is ignored until SWITCH unlocks it, so the number stays 1.
    Control<QPushButton>(page, "BitBtn23N")->click();
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"1"_s) << "disabled until SWITCH";

    auto* unlock = Control<QAction>(w.get(), "N_Switch"); // the context menu of "Запись:"
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock->text(), u"SWITCH"_s);
    unlock->trigger();
    Control<QPushButton>(page, "BitBtn23N")->click();
    EXPECT_EQ(Control<QListWidget>(page, "ListBox1N")->currentRow(), NumberModel::K71);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit8N")->text(), u" К71Т.02"_s);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"4711"_s);
    EXPECT_EQ(Control<QPushButton>(page, "BitBtn9N")->text(), u"- t"_s);
    EXPECT_EQ(Control<QPushButton>(page, "BitBtn20N")->text(), u".01"_s);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit10N")->text(), u"12345"_s);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit2N")->text(), u"98765"_s);
    EXPECT_TRUE(Control<QCheckBox>(page, "CheckBox8n")->isChecked());
    EXPECT_FALSE(Control<QPlainTextEdit>(page, "Memo1N")->isReadOnly());
    EXPECT_EQ(page->RecordLines().mid(3), lines.mid(3)) << "the file's coefficients";
    EXPECT_EQ(page->RecordLines().mid(0, 2), lines.mid(0, 2));
    EXPECT_EQ(Control<QLineEdit>(Part<ProtocolPage>(*w), "Edit4PRO")->text(), u" К71Т.02"_s);
    EXPECT_EQ(Control<QLineEdit>(Part<ProtocolPage>(*w), "Edit5PRO")->text(), u"4711"_s);

    // A file that cannot be read leaves the page as it was.
    seams.openFile = coeff(u"K72/none.txt"_s);
    // An unreadable file changes nothing on the page and informs nothing.
    Control<QPushButton>(page, "BitBtn23N")->click();
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"4711"_s);
    EXPECT_EQ(seams.informed, QStringList());
}

TEST_F(NumberPageTest, RefreshReadsTheCoefficientsIntoTheRecord)
{
    // The link is set to a signals pass at position 20, so the test can show that refreshing
    // restarts the coefficients list from position 0.
    Inside(w->Home().Link()).ExchangeMode = PollMode::Signals;
    Inside(w->Home().Link()).PollPosition = 20;
    Control<QPushButton>(page, "BitBtn25N")->click();
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Coefficients);
    EXPECT_EQ(w->Home().Link().State().PollPosition, 0) << "from the list's first entry";
    EXPECT_FALSE(Control<QPushButton>(page, "BitBtn22N")->isEnabled());
    QStringList lines = page->RecordLines();
    ASSERT_EQ(lines.size(), RecordLine::Count);
    EXPECT_TRUE(lines[0].startsWith(u" Данные калибровки прибора. Тип: К73.01     Зав.№ 1"_s));
    EXPECT_TRUE(lines[4].isEmpty());

    // The pass ends: the coefficients into lines 4..16; "ГЕНЕРИРОВАТЬ" from the second pass on,
    // for 5 s.
    w->Home().Link().Table().Set(1, 6, u"1.234"_s);
    w->CoefficientsRead();
    lines = page->RecordLines();
    // Each finished pass writes 13 coefficient lines, 4 through 16, from the link's table.
    // Generating is enabled only by the second pass, and a Timer7 tick takes it back.
    EXPECT_EQ(lines.mid(4, 13), CoefficientListing(CoefficientRowsOf(w->Home().Link().Table())));
    EXPECT_TRUE(lines.join(u'\n').contains(u"1.234"_s));
    EXPECT_FALSE(Control<QPushButton>(page, "BitBtn22N")->isEnabled());
    w->CoefficientsRead();
    EXPECT_TRUE(Control<QPushButton>(page, "BitBtn22N")->isEnabled());
    Part<AnalysisPage>(*w)->Timer7Timer();
    EXPECT_FALSE(Control<QPushButton>(page, "BitBtn22N")->isEnabled());

    // In the user view it only chooses what the readings poll asks for.
    Inside(w->Home().Link()).ExchangeMode = PollMode::Signals; // the pass is over
    // In the user view the refresh button only chooses the poll mode by the tab shown: the printer
    // tab asks for Printer, the readings tab for Readings.
    w->SwitchViewClick();
    ASSERT_EQ(w->Home().UserView(), View::User);
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PagePrinter);
    page->BitBtn25NClick();
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Printer);
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReadings);
    page->BitBtn25NClick();
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Readings);
}

TEST_F(NumberPageTest, LastIssuedNumberDialog)
{
    // The own file has last numbers 40 and 6 and the shared file 100 and 200, so the page offers
    // 40 + 1 = 41.
    WriteNumbers(program, 40, 6);
    WriteNumbers(shared, 100, 200);
    page->LoadNumbers();
    page->ComposeType();
    ASSERT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"41"_s);

    // A number with a letter: only that field turns red, the dialog stays; Esc brings back the
    // number shown; Enter presses "ОК".
    seams.onExec = [&](QDialog& d) {
        auto& dialog = static_cast<TForm4&>(d);
        dialog.show();
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit1")->text(), u"40"_s);
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit4")->text(), u"6"_s);
        Control<QLineEdit>(&dialog, "Edit1")->setText(u"50"_s);
        // A letter in Edit4 fails validation. The valid Edit1 is drawn olive, the bad field red,
        // and the dialog stays open.
        Control<QLineEdit>(&dialog, "Edit4")->setText(u"7a"_s);
        Control<QPushButton>(&dialog, "BitBtn1")->click();
        EXPECT_EQ(seams.informed, QStringList{u"   Ошибка ввода !!!  "_s});
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit1")->palette().color(QPalette::Text),
                  QColor(0x80, 0x80, 0));
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit4")->palette().color(QPalette::Text),
                  QColor(Qt::red));
        EXPECT_TRUE(dialog.isVisible());
        Press(Control<QLineEdit>(&dialog, "Edit4"), Qt::Key_Escape);
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit4")->text(), u"6"_s);
        EXPECT_TRUE(dialog.isVisible()) << "Esc in a number does not close the dialog";
        // CheckBox1 turns CopyToNumGen on. Return in a number field presses OK, which stores 50
        // and 6 and makes the page offer 51.
        Control<QCheckBox>(&dialog, "CheckBox1")->setChecked(true);
        Press(Control<QLineEdit>(&dialog, "Edit1"), Qt::Key_Return);
    };
    page->SwitchClick();
    Control<QPushButton>(page, "BitBtn24N")->click();
    EXPECT_EQ(seams.executed, QStringList{u"TForm4"_s});
    EXPECT_EQ(NumberAt(program, NumberRecord::K7Offset), 50);
    EXPECT_EQ(NumberAt(program, NumberRecord::LorsOffset), 6);
    EXPECT_EQ(w->Home().Settings().CopyToNumGen, 1);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"51"_s);

    // "Общие номера" shows the shared file's numbers at once; "Отмена" stores no number, but
    // the folder chosen stays chosen.
    seams.onExec = [&](QDialog& d) {
        auto& dialog = static_cast<TForm4&>(d);
        // CheckBox9 switches the dialog to the shared file's numbers. Cancel then stores neither
        // 999 nor anything else, yet SharedNumbers stays 1. The page therefore offers the shared
        // 100 + 1 = 101.
        Control<QCheckBox>(&dialog, "CheckBox9")->click();
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit1")->text(), u"100"_s);
        EXPECT_EQ(Control<QLineEdit>(&dialog, "Edit4")->text(), u"200"_s);
        Control<QLineEdit>(&dialog, "Edit1")->setText(u"999"_s);
        Control<QPushButton>(&dialog, "BitBtn2")->click();
    };
    Control<QPushButton>(page, "BitBtn24N")->click();
    EXPECT_EQ(w->Home().Settings().SharedNumbers, 1);
    EXPECT_EQ(NumberAt(shared, NumberRecord::K7Offset), 100);
    EXPECT_EQ(Control<QLineEdit>(page, "Edit9N")->text(), u"101"_s);
}

TEST_F(NumberPageTest, TheMarkAndTheDatePickerGoIntoTheRecordTheProtocolAndTheSettings)
{
    // The runner pins the Russian formats for every test: dates as "17.05.2024".
    Control<QCheckBox>(page, "CheckBox8n")->click();
    EXPECT_EQ(page->RecordLines()[1],
              RecordCellsLine(u"19999"_s, true, u"220999"_s)); // " (ВЕРНИК 9)" after the cell
    EXPECT_EQ(w->Home().Settings().Vernik9, 1);

    Control<QDateEdit>(page, "DateTimePicker1")->setDate(QDate(2023, 2, 1));
    EXPECT_TRUE(page->RecordLines()[2].contains(u"17.05.2024"_s)) << "not ticked: today";
    Control<QCheckBox>(page, "DateTimePicker1Check")->setChecked(true);
    EXPECT_TRUE(page->RecordLines()[2].contains(u"01.02.2023"_s));
    EXPECT_TRUE(Part<ProtocolPage>(*w)->Lines().value(6).contains(u"01.02.2023"_s));
    EXPECT_EQ(w->Home().Settings().CalibrationDateChecked, 1);
    EXPECT_EQ(PickerDate(w->Home().Settings().CalibrationDate), QDate(2023, 2, 1));
}
