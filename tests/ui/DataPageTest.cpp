// The data recording in the window: the buttons drive the recorder, its file lands in "Output",
// the record timer never spins, and closing the program closes the file whole.
#include "ui/pages/DataPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "ui/pages/CoefficientPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// The fixture names recordings "Out" and applies the Clear preset, so each expected file below has
// a short header and records that carry no reading columns.
struct Data : Window {
    DataPage* page = nullptr;
    void SetUp() override
    {
        startQuiet();
        page = Part<DataPage>(*w);
        control<QLineEdit>("Edit14Z")->setText(QStringLiteral("Out"));
        page->ApplyPreset(MarkPreset::Clear); // the header is then just the comment and interval
    }
    // Looks up a child widget of the data page by its object name.
    template <class T> T* control(const char* name) { return Control<T>(page, name); }
    QString file(const QString& name) const
    {
        // Recordings and exports land in the station's output folder, so expected paths are built
        // from it.
        return QDir(w->Home().Folders().OutputDir).filePath(name);
    }
    // The recording file, line by line (CR LF), as written so far.
    QStringList lines(const QString& path) const
    {
        QFile f(path);
        // A missing file yields a single "<missing>" entry, so a comparison fails and shows a
        // readable value.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
        // Splitting on CR LF leaves an empty last element whenever the file ends with a line end,
        // which is why every expected list ends in "".
        return Text1251::Decode(f.readAll()).split(QStringLiteral("\r\n"));
    }
    // Visibility is judged relative to the page, so it works even though the window is never shown
    // on screen.
    bool shown(QWidget* b) const { return b->isVisibleTo(page); }
};

} // namespace

TEST_F(Data, StartPauseContinueStopWriteTheFileAndShowTheirState)
{
    // Removing the folder makes the start create it itself.
    QDir(w->Home().Folders().OutputDir).removeRecursively(); // a first start: nothing made it yet
    control<QPushButton>("BitBtn1Z")->click();
    // The name is the base "Out" plus the fixture clock as month-day_hour-minute-second.
    const QString path = file(QStringLiteral("Out_05-17_13-05-01.txt"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(shown(control<QPushButton>("BitBtn1Z")));
    EXPECT_TRUE(shown(control<QPushButton>("BitBtn4Z")));
    EXPECT_TRUE(control<QPushButton>("BitBtn2Z")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>("Edit14Z")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("BitBtn14Z")->isEnabled());
    EXPECT_TRUE(w->Home().Data().TimerZap().isActive());
    // One second, matching the "Интервал=1с." written in the header.
    EXPECT_EQ(w->Home().Data().TimerZap().interval(), 1000);
    EXPECT_TRUE(w->Home().Data().Recording());

    // Calling the timer handler directly writes one record per call; Label7Z counts them, so two
    // calls give "2".
    w->Home().Data().TimerZapTimer();
    w->Home().Data().TimerZapTimer();
    EXPECT_EQ(control<QLabel>("Label7Z")->text(), QStringLiteral("2"));
    page->BitBtn2ZClick();
    EXPECT_EQ(control<QLineEdit>("Edit15Z")->text(), QStringLiteral("пауза"));
    EXPECT_TRUE(shown(control<QPushButton>("BitBtn3Z")));
    EXPECT_FALSE(w->Home().Data().TimerZap().isActive());
    page->BitBtn3ZClick();
    // The first record after continuing carries the pause comment; the next one is plain again.
    w->Home().Data().TimerZapTimer(); // carries "пауза" once
    w->Home().Data().TimerZapTimer();
    page->BitBtn4ZClick();
    EXPECT_TRUE(shown(control<QPushButton>("BitBtn1Z")));
    // Stopping resets the record counter to 0 and brings the start button back.
    EXPECT_EQ(control<QLabel>("Label7Z")->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->Home().Data().Recording());
    EXPECT_EQ(lines(path),
              (QStringList{"Коммент.\tИнтервал=1с.\t", "", "", "", "пауза\t", "", ""}));
}

TEST_F(Data, DecliningTheOverwriteLeavesTheFileAndTheButtonsAlone)
{
    const QString path = file(QStringLiteral("Out_05-17_13-05-01.txt"));
    QDir().mkpath(w->Home().Folders().OutputDir);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep\r\n");
    old.close();
    // The queued No answers the overwrite question that the existing file triggers.
    seams.answers = {UiSeams::No};
    control<QPushButton>("BitBtn1Z")->click();
    EXPECT_EQ(seams.informed, QStringList{"Данные не сохранены !"});
    EXPECT_TRUE(shown(control<QPushButton>("BitBtn1Z")));
    EXPECT_FALSE(w->Home().Data().TimerZap().isActive());
    // The old content is untouched, because declining happens before the file is opened for
    // writing.
    EXPECT_EQ(lines(path).value(0), QStringLiteral("keep"));
}

TEST_F(Data, OnePointModeWritesOneRecordPerContinue)
{
    // In one-point mode the start sets a 1 ms timer, and the first record pauses the recording
    // again, showing the continue button.
    control<QCheckBox>("CheckBox3Z")->setChecked(true);
    control<QPushButton>("BitBtn1Z")->click();
    EXPECT_EQ(w->Home().Data().TimerZap().interval(), 1);
    w->Home().Data().TimerZapTimer();
    EXPECT_TRUE(shown(control<QPushButton>("BitBtn3Z")));
    EXPECT_FALSE(w->Home().Data().TimerZap().isActive());
    EXPECT_EQ(control<QLabel>("Label7Z")->text(), QStringLiteral("1"));
    EXPECT_TRUE(control<QLineEdit>("Edit15Z")->text().isEmpty()); // no "пауза" in this mode
}

TEST_F(Data, TheIntervalEntryNeverLetsTheTimerSpin)
{
    page->ComboBox1ZChange(QStringLiteral("0,5"));
    // The interval is 0 because the timer never ran; an idle change only updates the entry.
    EXPECT_EQ(w->Home().Data().TimerZap().interval(), 0); // not running: nothing to change yet
    control<QPushButton>("BitBtn1Z")->click();
    // Start takes the whole seconds, 0 here: the timer waits instead of firing continuously.
    EXPECT_FALSE(w->Home().Data().TimerZap().isActive());
    EXPECT_FALSE(w->Home().Data().Recording());
    // While started with 0 s, a new valid entry starts the waiting timer at the fractional value:
    // "0,5" gives 500 ms.
    page->ComboBox1ZChange(QStringLiteral("0,5"));
    EXPECT_TRUE(w->Home().Data().TimerZap().isActive());
    EXPECT_EQ(w->Home().Data().TimerZap().interval(), 500);
    // An invalid entry is refused with a message, and the running interval stays at 500.
    page->ComboBox1ZChange(QStringLiteral("abc"));
    EXPECT_EQ(seams.informed, QStringList{"Ошибочный ввод !"});
    EXPECT_EQ(w->Home().Data().TimerZap().interval(), 500);
    page->BitBtn4ZClick();

    TProgramSettings kept;
    page->Store(kept);
    // The stored setting is whole seconds, so 0,5 is kept as 0.
    EXPECT_EQ(kept.RecordInterval, 0);
}

// Whatever interval the entry keeps, the next start takes as it is, without calling it damage.
TEST_F(Data, EveryIntervalTheEntryKeepsIsTakenBackAtTheNextStart)
{
    // The fraction is dropped at the next start ("2,5" becomes "2"). The largest value is 2147483,
    // because 2147483 s × 1000 = 2147483000 ms still fits a signed 32-bit int, while 2147484000
    // does not.
    const struct {
        const char* typed;
        const char* shown; // in the box at the next start
    } cases[] = {
        {"0", "0"}, {"0,5", "0"}, {"2,5", "2"}, {"86401", "86401"}, {"2147483", "2147483"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Part<DataPage>(*w)->ComboBox1ZChange(QString::fromUtf8(c.typed));
        // Each round closes the window, destroys it and builds a new one on the same folder and
        // seams, so the entry is read back from the saved settings.
        ASSERT_TRUE(w->FormCloseQuery());
        w.reset();
        seams.informed.clear();
        w = std::make_unique<TForm1>(dir.path(), seams);
        w->FormShow(QSize(1024, 768));
        // No message on reload means the kept value was taken without being reported as damaged.
        EXPECT_EQ(seams.informed, QStringList());
        EXPECT_EQ(Control<QComboBox>(Part<DataPage>(*w), "ComboBox1Z")->currentText(),
                  QString::fromUtf8(c.shown));
    }
    // Beyond what the timer can count the entry refuses, so no such value is ever kept.
    Part<DataPage>(*w)->ComboBox1ZChange(QStringLiteral("2147484"));
    EXPECT_EQ(seams.informed, QStringList{"Ошибочный ввод !"});
}

TEST_F(Data, ClosingTheProgramWhileRecordingClosesTheFileWhole)
{
    control<QPushButton>("BitBtn1Z")->click();
    w->Home().Data().TimerZapTimer();
    const QString path = file(QStringLiteral("Out_05-17_13-05-01.txt"));
    EXPECT_TRUE(w->FormCloseQuery());
    // Closing while recording ends in Idle, and the file holds the header, the one record and the
    // final line end.
    EXPECT_EQ(w->Home().Data().State(), RecordingState::Idle);
    EXPECT_EQ(lines(path), (QStringList{"Коммент.\tИнтервал=1с.\t", "", ""}));
}

TEST_F(Data, AppendingToAChosenFileWritesNoHeader)
{
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("head\t\r\n");
    old.close();
    // The open-file seam answers the file dialog that BitBtn14Z shows with this path.
    seams.openFile = path;
    control<QPushButton>("BitBtn14Z")->click();
    // The chosen file's path is shown with native separators.
    EXPECT_EQ(control<QLineEdit>("Edit14Z")->text(), QDir::toNativeSeparators(path));
    w->Home().Data().TimerZapTimer();
    page->BitBtn4ZClick();
    // The first line is still the old one, because appending adds records without a new header.
    EXPECT_EQ(lines(path), (QStringList{"head\t", "", "", ""}));
}

TEST_F(Data, GasStepsCommentTheNextRecordAndCountDown)
{
    // A count of 2 makes the countdown read 1 after one second and run out before three seconds.
    control<QSpinBox>("SpinEdit11Z")->setValue(2);
    EXPECT_EQ(control<QListWidget>("ListBox2Z")->currentRow(),
              0);                             // the start selects the list's first item
    control<QPushButton>("BitBtn5")->click(); // so the first gas step names the first gas
    EXPECT_EQ(control<QLineEdit>("Edit15Z")->text(), QStringLiteral("воздух"));
    // A gas step copies the selected gas into the comment and moves the selection to the next row.
    EXPECT_EQ(control<QListWidget>("ListBox2Z")->currentRow(), 1);
    page->ShowClock(seams.now.addSecs(1));
    EXPECT_EQ(control<QLineEdit>("Edit16Z")->text(), QStringLiteral("  1"));
    page->ShowClock(seams.now.addSecs(2));
    page->ShowClock(seams.now.addSecs(3));
    // Once the countdown has passed zero, its box turns red.
    EXPECT_EQ(control<QLineEdit>("Edit16Z")->palette().color(QPalette::Base), QColor(Qt::red));

    control<QPushButton>("BitBtn1Z")->click();
    w->Home().Data().TimerZapTimer();
    w->Home().Data().TimerZapTimer();
    page->BitBtn4ZClick();
    // Stopping the recording turns the countdown box blue.
    EXPECT_EQ(control<QLineEdit>("Edit16Z")->palette().color(QPalette::Base), QColor(Qt::blue));
    // Skipping the header, the first record carries the gas comment from the step taken before the
    // start.
    EXPECT_EQ(lines(file(QStringLiteral("Out_05-17_13-05-01.txt"))).mid(1),
              (QStringList{"воздух\t", "", ""}));
}

TEST_F(Data, TheCoefficientsExportWritesWhatTheGridShows)
{
    // Changing a grid cell shows that the export reads the grid's text rather than the stored
    // coefficients.
    Control<QTableWidget>(Part<CoefficientPage>(*w), "SG2")
        ->item(1, 1)
        ->setText(QStringLiteral(" 1.2345"));
    control<QLineEdit>("Edit15Z")->setText(QStringLiteral("поверка"));
    control<QPushButton>("BitBtn10Z")->click();
    const QStringList l = lines(file(QStringLiteral("Out_05-17_13-05-01_koeff.txt")));
    ASSERT_EQ(l.size(), 19); // 16 rows, an empty line, the comment, the final line end
    // Row 1 of the grid is the second line of the file; the value is padded with spaces before its
    // tab.
    EXPECT_TRUE(l[1].contains(QStringLiteral("1.2345      \t")));
    EXPECT_EQ(l[17], QStringLiteral("КОММЕНТАРИЙ:  поверка"));
}

TEST_F(Data, PresetsTickTheirMarks)
{
    control<QPushButton>("BitBtn5Y")->click(); // "Ампл3": rows 2, 3, 5; CO, CH, CO2, REF
    const RecordMarks m = page->Marks();
    // Rows 2, 3 and 5 are indices 1, 2 and 4; the unlisted elements of the array are false.
    EXPECT_EQ(m.Rows, (std::array<bool, 11>{false, true, true, false, true}));
    EXPECT_EQ(m.Columns, (std::array<bool, 6>{true, true, true, true, false, false}));
    // A value-initialised array, so all three extras must be unticked.
    EXPECT_EQ(m.Extras, (std::array<bool, 3>{}));
}
