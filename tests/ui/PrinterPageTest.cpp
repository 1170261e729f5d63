// The printer page: the header editor keeps what the printer can hold, header files, the three
// printer jobs with their texts and gauge colours, and the printer's address. Most of it needs
// only the page: it is built with a station and the scripted desktop alone, and driven by its
// control names.
#include "ui/pages/PrinterPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "reports/PrinterHeader.h"
#include "ui/Colours.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {

// "Принтер" without a window: what the window would hand it, and the jobs it says it started.
struct PrinterAlone : testing::Test {
    QTemporaryDir dir;
    ScriptedSeams seams;
    Station station{dir.path()};
    PrinterPage page{station, seams};
    QList<PrinterJob> started;

    void SetUp() override
    {
        QObject::connect(&page, &PrinterPage::JobStarted,
                         [this](PrinterJob job) { started << job; });
    }
    QPlainTextEdit* editor() { return Control<QPlainTextEdit>(&page, "Memo1p"); }
    QPushButton* button(const char* name) { return Control<QPushButton>(&page, name); }
    QStringList memo() { return editor()->toPlainText().split('\n'); }
    void typeInto()
    {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(editor(), &release);
    }
    ExchangeState& engine() { return Inside(station.Link()); }
};

// The page in the window: the status bar shows what its jobs do.
struct Printer : Window {
    PrinterPage* page = nullptr;
    void SetUp() override
    {
        startQuiet();
        page = Part<PrinterPage>(*w);
    }
};

} // namespace

// Thirty characters on one line come back as 21 and 9 after a single key, so a line holds at most
// 21 characters; four full lines of 21 (84 characters) come back as 21, 21 and 18, so the test
// expects no more than 60 characters in no more than three lines to survive.
TEST_F(PrinterAlone, TheEditorFitsItsTextAfterEveryKey)
{
    editor()->setPlainText(QString(30, u'Ж'));
    typeInto();
    EXPECT_EQ(memo(), (QStringList{QString(21, u'Ж'), QString(9, u'Ж')}));
    editor()->setPlainText(QStringList(4, QString(21, u'x')).join('\n'));
    typeInto();
    EXPECT_EQ(memo(), (QStringList{QString(21, u'x'), QString(21, u'x'), QString(18, u'x')}));
}

// A missing file is reported with its reason and leaves the editor empty; a file that is found is
// refitted to the 21-character lines; a save adds ".set" to a bare name; a save into a folder that
// does not exist gives exactly one message.
TEST_F(PrinterAlone, HeaderFilesOpenFittedAndSaveOrSayWhy)
{
    seams.openFile = dir.filePath(QStringLiteral("none.set"));
    button("BitBtn11p")->click();
    EXPECT_TRUE(seams.informed.value(0).startsWith(QStringLiteral("Файл не найден: ")));
    EXPECT_EQ(memo(), QStringList{QString()});

    const QString path = dir.filePath(QStringLiteral("station.set"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line is 24 characters: "ООО", a space, the quoted "Станция" (9 with its quotes), a
    // space, "и", a space and "партнёры". Fitted to 21 it becomes "ООО \"Станция\" и партн" and
    // "ёры".
    f.write(Text1251::Encode(QStringLiteral("ООО \"Станция\" и партнёры\r\nг. Тверь\r\n")));
    f.close();
    seams.openFile = path;
    button("BitBtn11p")->click();
    EXPECT_EQ(memo().value(0), QStringLiteral("ООО \"Станция\" и партн"));
    EXPECT_EQ(memo().value(1), QStringLiteral("ёры"));

    seams.saveFile = dir.filePath(QStringLiteral("copy")); // no extension: ".set" is added
    button("BitBtn12p")->click();
    QFile copy(dir.filePath(QStringLiteral("copy.set")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The saved file holds the refitted lines, not the lines as they were read, with CR LF line
    // ends in Windows-1251. It is checked only with startsWith because the "г. Тверь" line
    // follows.
    EXPECT_TRUE(Text1251::Decode(copy.readAll())
                    .startsWith(QStringLiteral("ООО \"Станция\" и партн\r\nёры\r\n")));

    seams.informed.clear();
    // The folder "missing" is never made, so the save cannot succeed.
    seams.saveFile = dir.filePath(QStringLiteral("missing/h.set"));
    button("BitBtn12p")->click();
    EXPECT_EQ(seams.informed.size(), 1);
}

// Each click applies the address to the exchange at once and stores the flag in the settings:
// ticked gives address 7 and flag 1, unticked gives address 9 and flag 0.
TEST_F(PrinterAlone, TheAddressBoxSetsTheAddressAtOnceAndIsKept)
{
    Control<QCheckBox>(&page, "CheckBox9p")->click();
    EXPECT_EQ(engine().PrinterAddress, 7);
    EXPECT_EQ(station.Settings().PrinterAddressOld, 1);
    Control<QCheckBox>(&page, "CheckBox9p")->click();
    EXPECT_EQ(engine().PrinterAddress, 9);
    EXPECT_EQ(station.Settings().PrinterAddressOld, 0);
}

// Start reads back what the station keeps. With no kept lines it shows DefaultHeaderLines(); a
// kept line longer than 21 characters is refitted, and flag 1 ticks the box and sets address 7.
TEST_F(PrinterAlone, TheStartShowsTheKeptHeaderFittedAndTheKeptAddress)
{
    const struct Case {
        QStringList kept;
        int32_t addressOld;
        QStringList shown;
        bool ticked;
        int address;
    } cases[] = {
        {{}, 0, DefaultHeaderLines(), false, 9},
        {{QString(30, u'Ж'), QStringLiteral("г. Тверь")},
         1,
         {QString(21, u'Ж'), QString(9, u'Ж'), QStringLiteral("г. Тверь")},
         true,
         7},
    };
    // Both cases run on the same page in turn, so the second also shows that Start replaces
    // whatever the first left shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.join('|').toStdString());
        station.SetPrinterHeaderLines(c.kept);
        station.Settings().PrinterAddressOld = c.addressOld;
        page.Start();
        EXPECT_EQ(memo(), c.shown);
        EXPECT_EQ(Control<QCheckBox>(&page, "CheckBox9p")->isChecked(), c.ticked);
        EXPECT_EQ(engine().PrinterAddress, c.address);
    }
}

// The clock is fixed so that ShowClock's first row can be checked exactly (09.03.26 and 14:05:07).
TEST_F(PrinterAlone, TheJobsSayWhatTheyStartedAndThePrintersAnswersShow)
{
    seams.now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
    button("BitBtn14p")->click(); // "Время"
    EXPECT_EQ(engine().PrinterTask, int(PrinterJob::SetClock));
    button("BitBtn15p")->click(); // "Прочитать"
    // Starting the read clears the editor before any answer arrives.
    EXPECT_TRUE(editor()->toPlainText().isEmpty());
    EXPECT_EQ(engine().PrinterTask, int(PrinterJob::ReadHeader));
    editor()->setPlainText(QStringLiteral("АБ\nC"));
    button("BitBtn16p")->click(); // "Записать"
    EXPECT_EQ(engine().PrinterTask, int(PrinterJob::WriteHeader));
    // JobStarted is emitted once for each click, in click order.
    EXPECT_EQ(started,
              (QList{PrinterJob::SetClock, PrinterJob::ReadHeader, PrinterJob::WriteHeader}));

    // What the printer answered, as the window hands it on.
    engine().PrinterHeader.fill(' ');
    // Each 0 byte ends a line and the rest of the buffer stays spaces, so the bytes give "А" and
    // "C"; only the first two lines are compared because the spaces after them make more lines.
    engine().PrinterHeader[0] = 0xC0; // "А"
    engine().PrinterHeader[1] = 0;
    engine().PrinterHeader[2] = 'C';
    engine().PrinterHeader[3] = 0;
    page.ShowHeader();
    EXPECT_EQ(memo().mid(0, 2), (QStringList{QStringLiteral("А"), QStringLiteral("C")}));

    auto* clocks = Control<QTableWidget>(&page, "StringGrid2p");
    page.ShowClock(seams.now);
    EXPECT_EQ(clocks->item(1, 1)->text().trimmed(), QStringLiteral("09.03.26"));
    EXPECT_EQ(clocks->item(1, 2)->text().trimmed(), QStringLiteral("14:05:07"));
    // Row 2 shows dashes until the exchange holds texts from the printer; once PrinterDateText and
    // PrinterTimeText are set, the next ShowClock shows them as they are.
    EXPECT_EQ(clocks->item(2, 1)->text().trimmed(), QStringLiteral("- - - -"));
    engine().PrinterDateText = QStringLiteral("08.03.26");
    engine().PrinterTimeText = QStringLiteral("23:59");
    page.ShowClock(seams.now);
    EXPECT_EQ(clocks->item(2, 1)->text().trimmed(), QStringLiteral("08.03.26"));
    EXPECT_EQ(clocks->item(2, 2)->text().trimmed(), QStringLiteral("23:59"));
}

TEST_F(PrinterAlone, TheOptionsColourTheHeaderAndTheClocks)
{
    TProgramSettings& s = station.Settings();
    // The test expects 0x0000FF to show as red and 0xFFFF00 as cyan, so the lowest byte of these
    // values is taken as red.
    s.HeaderFontColour = 0x0000FF, s.HeaderBackColour = 0xFFFF00;
    s.DateTimeFontColour = 0x008000, s.DateTimeBackColour = 0xC0C0C0;
    page.ApplyColours(s);
    // Each widget is checked by its text colour and its base (background) colour together.
    const auto colours = [](QWidget* w) {
        return std::pair{w->palette().color(QPalette::Text), w->palette().color(QPalette::Base)};
    };
    EXPECT_EQ(colours(editor()), std::pair(QColor(Qt::red), QColor(Qt::cyan)));
    EXPECT_EQ(colours(Control<QTableWidget>(&page, "StringGrid2p")),
              std::pair(ToQColor(0x008000), ToQColor(0xC0C0C0)));
}

TEST_F(Printer, TheJobsStartWithTheirDataTextsAndColours)
{
    seams.now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
    Control<QPushButton>(page, "BitBtn14p")->click();
    // e is a reference into the window's exchange state, so each expectation below sees what the
    // click before it wrote.
    const auto& e = Inside(w->Home().Link());
    EXPECT_EQ(e.PrinterTask, int(PrinterJob::SetClock));
    // ClockDigits is copied byte for byte so that it can be compared with a string of digit
    // characters.
    const QByteArray digits(reinterpret_cast<const char*>(e.ClockDigits.data()),
                            qsizetype(e.ClockDigits.size()));
    EXPECT_EQ(digits, QByteArray("705002903083")); // 07 05 20 09 03 38, low digit first
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label3S")->text(),
              QStringLiteral("Запись даты/времени в принтер."));
    // Each job colours the status bar gauge: (255, 128, 0) for the clock and (128, 0, 128) for the
    // read. AJobInProgressShowsItsGaugeOnThePage expects (0, 128, 128) for the write.
    EXPECT_EQ(
        Control<QProgressBar>(w->statusBar(), "Gauge1S")->palette().color(QPalette::Highlight),
        QColor(255, 128, 0));

    Control<QPushButton>(page, "BitBtn15p")->click();
    EXPECT_TRUE(Control<QPlainTextEdit>(page, "Memo1p")->toPlainText().isEmpty());
    EXPECT_EQ(e.PrinterTask, int(PrinterJob::ReadHeader));
    EXPECT_EQ(
        Control<QProgressBar>(w->statusBar(), "Gauge1S")->palette().color(QPalette::Highlight),
        QColor(128, 0, 128));

    Control<QPlainTextEdit>(page, "Memo1p")->setPlainText(QStringLiteral("АБ\nC"));
    Control<QPushButton>(page, "BitBtn16p")->click();
    EXPECT_EQ(e.PrinterTask, int(PrinterJob::WriteHeader));
    // "АБ" takes bytes 0 and 1, a 0 ends the line at byte 2, and "C" starts at byte 3. Byte 5 is
    // still space padding, and byte 63, the last one checked, is 0.
    EXPECT_EQ(e.PrinterHeader[0], 0xC0);
    EXPECT_EQ(e.PrinterHeader[2], 0);
    EXPECT_EQ(e.PrinterHeader[3], 'C');
    EXPECT_EQ(e.PrinterHeader[5], ' ');
    EXPECT_EQ(e.PrinterHeader[63], 0);
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label3S")->text(),
              QStringLiteral("Запись заголовка в принтер."));
}

// The status bar shows the printer panel on "Принтер"; a job's progress shows there, in its colour.
TEST_F(Printer, AJobInProgressShowsItsGaugeOnThePage)
{
    // A single gauge lives in the status bar. It is moved between Panel2S and Panel3S depending on
    // the page, so its parent is checked after each switch.
    QProgressBar* gauge = Control<QProgressBar>(w->statusBar(), "Gauge1S");
    // isVisibleTo asks whether the gauge would show within the window, so the test does not need
    // the window on screen.
    const auto shown = [&] { return gauge->isVisibleTo(w.get()); };
    ASSERT_TRUE(shown()); // the port search's, on the other pages
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PagePrinter);
    // The page change handler is called directly after setCurrentIndex so that the status bar is
    // rearranged before the next check.
    w->PageControl2Change();
    ASSERT_TRUE(Control<QWidget>(w->statusBar(), "Panel2S")->isHidden());
    Control<QPushButton>(page, "BitBtn16p")->click(); // "Записать"
    w->Progress(37);                                  // as the exchange says after an answer
    EXPECT_TRUE(shown());
    EXPECT_EQ(gauge->value(), 37);
    EXPECT_EQ(gauge->palette().color(QPalette::Highlight), QColor(0, 128, 128));
    EXPECT_EQ(gauge->parentWidget(), Control<QWidget>(w->statusBar(), "Panel3S"));

    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))
        ->setCurrentIndex(PageReadings); // back beside "Связь"
    w->PageControl2Change();
    EXPECT_TRUE(shown());
    EXPECT_EQ(gauge->parentWidget(), Control<QWidget>(w->statusBar(), "Panel2S"));
    w->SwitchViewClick(); // the adjustment view shows the link panel too
    EXPECT_TRUE(shown());
}
