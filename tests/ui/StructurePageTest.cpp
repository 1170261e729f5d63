// The structure and debug pages in the window: a description opened fills the tree, an expanded
// leaf is asked for at once and shows its value, a method runs with typed parameters and shows its
// result, the tree is recorded and every frame logged. The instrument is played on a
// pseudo-terminal.
#include "ui/pages/StructurePage.h"
#include "PtyPair.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "link/DeviceFiles.h"
#include "link/FrameLog.h"
#include "ui/StructureModel.h"
#include "ui/pages/DebugPage.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

namespace {

using Bytes = std::vector<uint8_t>;

// The description written to "k7.prb": object 30 "Настройки" with the variables Адрес and Линия,
// Линия holding Скорость in its own braces, then in parentheses the methods 5, 16 and 19 with
// their parameters and types. The tests reach these by number and position, so changing a number
// or the order of children changes what Children[0] or FindMethod(…, 16) finds.
const QStringList Description = {
    "30 Настройки",
    "{",
    "Адрес\t1",
    "Линия\t10",
    "{",
    "Скорость\t4",
    "}",
    "}",
    "(",
    "5 Записать(Nv:1,Зн:6,)",
    "16 Проверка(a:1,b:2,Тк:6,)",
    "19 Файл(Им:6,Фл:7,)",
    ")",
};

// Each test gets a window in service mode with the debug pages and the "OLD" mechanism, whose port
// 1 is one end of a pseudo-terminal. Frames the program sends can be read back from the other end,
// and replies are pushed straight into the receive buffer.
struct Structure : Window {
    PtyPair pty;
    StructurePage* page = nullptr;

    void SetUp() override
    {
        startQuiet([](TProgramSettings& s) {
            s.ServiceMode = TProgramSettings::ServiceModeOn;
            s.DebugPages = TProgramSettings::DebugPagesOn;
            s.Mechanism = 0; // "OLD"
        });
        page = Part<StructurePage>(*w);
        ASSERT_TRUE(pty.ok());
        // The port table maps number 1 to the pseudo-terminal's device, and a new TSerial over
        // that table replaces the link's port and is opened as port 1 at 9600.
        PortMap map;
        map.Set(1, pty.devicePath());
        system().Port = std::make_unique<TSerial>(map);
        ASSERT_TRUE(system().Port->Open(1, 9600));
    }
    template <class T> T* control(const char* name) const { return Control<T>(page, name); }
    QTreeView* tree() const { return control<QTreeView>("TreeView1"); }
    QTableWidget* grid() const { return control<QTableWidget>("StringGrid1"); }
    TESystem& system() { return LinkTestAccess::System(w->Home().Link()); }
    // Both overloads turn a model element into its tree index through its Node, so a test can
    // expand, collapse or select by element rather than by row.
    QModelIndex index(const TVAROBJ& element) { return page->Model()->IndexOf(element.Node); }
    QModelIndex index(const TMetod& method) { return page->Model()->IndexOf(method.Node); }
    // Opens the description through "Открыть".
    void open()
    {
        // The description is encoded in Windows-1251 into the test folder, and seams.openFile
        // makes the scripted open dialog answer with it before "Открыть" (N4Click) runs.
        const QString path = dir.filePath("k7.prb");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text1251::EncodeLines(Description));
        f.close();
        seams.openFile = path;
        page->N4Click();
    }
    TEObject* settings() { return system().FindObject(30); }
    // The frames the program put on the line.
    std::vector<TProtokol> onLine()
    {
        // A single decoder is fed every byte in turn, and after each byte all frames it has
        // completed are copied out. A read that ends in the middle of a frame leaves that frame
        // unreported. Calling this first and discarding the result empties the line, so the next
        // call sees only what the following action sent.
        TProtokol rx;
        std::vector<TProtokol> frames;
        for (uint8_t b : pty.read(100)) {
            rx.PutByte(b);
            while (rx.NextFrame())
                frames.push_back(rx);
        }
        return frames;
    }
    static Bytes data(const TProtokol& f) { return Bytes(f.Data, f.Data + f.DataBytes()); }
    // Builds a reply frame with the given object, method, value and data, encodes it as a reply,
    // pushes its bytes into the link's receive buffer and runs one receive tick. The page sees the
    // answer as if the instrument had sent it, without any waiting on the line. The data must fit
    // the one-byte Length.
    void answer(uint8_t object, uint8_t method, uint16_t value, const Bytes& d)
    {
        TProtokol f;
        f.Object = object, f.Method = method, f.Value = value;
        f.Length = static_cast<uint8_t>(d.size());
        std::copy(d.begin(), d.end(), f.Data);
        for (uint8_t b : f.Encode(TProtokol::ReplyStart, 0))
            ASSERT_TRUE(system().Receive.PutByte(b));
        LinkTestAccess::ReceiveTick(w->Home().Link());
    }
    // Column 1 holds the values; a row whose value cell was never set has no item, and it reads
    // here as an empty string.
    QString cell(int row) const
    {
        const QTableWidgetItem* item = grid()->item(row, 1);
        return item ? item->text() : QString();
    }
    void setCell(int row, const QString& text)
    {
        QTableWidget* g = grid();
        // item() gives null for a cell that was never filled, so an item is created before its
        // text is set.
        if (!g->item(row, 1)) g->setItem(row, 1, new QTableWidgetItem);
        g->item(row, 1)->setText(text);
    }
};

} // namespace

TEST_F(Structure, AnOpenedDescriptionFillsTheTreeAndAnExpandedLeafIsAskedAtOnce)
{
    // Saving (N5Click) before any description is opened only informs that nothing is loaded.
    page->N5Click();
    EXPECT_EQ(seams.informed.value(0), QStringLiteral("СИСТЕМА НЕ ЗАГРУЖЕНА!"));
    open();
    // Opening a description starts the variable polling of the old exchange.
    ASSERT_EQ(system().Task, OldExchange::PollVariables);
    QAbstractItemModel* model = tree()->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex object = model->index(0, 0);
    EXPECT_EQ(object.data().toString(), QStringLiteral("Настройки"));
    EXPECT_EQ(model->rowCount(object), 5); // two variables, three methods
    // A second "Открыть" while the system loads is refused with a message, the second one the
    // seams recorded.
    page->N4Click();
    EXPECT_EQ(seams.informed.value(1), QStringLiteral("СИСТЕМА ЗАГРУЖАЕТСЯ!"));

    // Empties the line of the polling frames, so the next read holds only what the expansion sent.
    onLine();
    TVar* address = settings()->Children[0];
    // Expanding the object and then its leaf Адрес sends a query for object 30 with method 7 at
    // once, rather than on the next polling second.
    tree()->expand(index(*settings()));
    tree()->expand(index(*address));
    EXPECT_TRUE(address->Node->Expanded);
    const auto frames = onLine();
    ASSERT_FALSE(frames.empty()) << "asked without waiting for the polling second";
    EXPECT_EQ(frames.back().Object, 30);
    EXPECT_EQ(frames.back().Method, 7);
    EXPECT_EQ(data(frames.back()), (Bytes{0, 255}));
    // Once the reply is fed in, the leaf's first child shows "17".
    answer(30, 7, 0, {0, '1', 7, 0});
    EXPECT_EQ(model->index(0, 0, index(*address)).data().toString(), QStringLiteral("17"));
    tree()->collapse(index(*address));
    EXPECT_FALSE(address->Node->Expanded);

    // Saved, it is the file that was opened.
    seams.saveFile = dir.filePath("saved.prb");
    // With seams.saveFile set, saving writes there, and the bytes must equal those of the file
    // that was opened.
    page->N5Click();
    QFile saved(seams.saveFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), Text1251::EncodeLines(Description));
}

TEST_F(Structure, AChosenMethodRunsWithTypedParametersAndShowsItsResult)
{
    open();
    tree()->expand(index(*settings()));
    // Selecting method 16 and double-clicking puts the object and method names in the labels and
    // one grid row per parameter, with the name in column 0.
    tree()->setCurrentIndex(index(*system().FindMethod(settings(), 16)));
    page->TreeView1DblClick();
    EXPECT_EQ(control<QLabel>("Label10")->text(), QStringLiteral("Настройки"));
    EXPECT_EQ(control<QLabel>("Label11")->text(), QStringLiteral("Проверка"));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->item(2, 0)->text(), QStringLiteral("Тк"));

    onLine();
    // A worked example of the typed encoding checked below: a (type 1) as 5 gives the one byte 5,
    // b (type 2) as 513 gives 1 then 2 with the low byte first, and Тк (type 6) as "AB" gives 65,
    // 66 and a 0.
    setCell(0, "5"), setCell(1, "513"), setCell(2, "AB");
    page->Button1Click();
    EXPECT_EQ(control<QLabel>("RESL")->text(), QStringLiteral("жду"));
    const auto frames = onLine();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Method, 16);
    EXPECT_EQ(data(frames[0]), (Bytes{5, 1, 2, 65, 66, 0, 255}));
    // The reply's value 518 shows in RESL, and the string returned for Тк goes into its cell and
    // into Edit1.
    answer(30, 16, 518, {5, 1, 2, 'O', 'K', 0});
    EXPECT_EQ(control<QLabel>("RESL")->text(), QStringLiteral("518"));
    EXPECT_EQ(cell(2), QStringLiteral("OK"));
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), QStringLiteral("OK"));

    // A parameter that is not an integer is refused with a warning, and nothing goes on the line.
    setCell(1, "пять");
    page->Button1Click();
    EXPECT_EQ(seams.warned.value(0), QStringLiteral("«пять» не является целым числом."));
    EXPECT_TRUE(onLine().empty());

    // A method with a type-7 parameter waits for nothing that could come.
    tree()->setCurrentIndex(index(*system().FindMethod(settings(), 19)));
    page->TreeView1DblClick();
    // RESL is preset here so the test sees it rewritten to "жду".
    control<QLabel>("RESL")->setText(QStringLiteral("518"));
    page->Button1Click();
    EXPECT_EQ(control<QLabel>("RESL")->text(), QStringLiteral("жду"));
    EXPECT_TRUE(onLine().empty());

    // A click on a variable prepares method 5 for it.
    tree()->setCurrentIndex(index(*settings()->Children[1]->Children[0]));
    page->TreeView1Click();
    EXPECT_EQ(control<QLabel>("Label11")->text(), QStringLiteral("Записать  Скорость"));
    ASSERT_EQ(grid()->rowCount(), 3);
    // Preparing method 5 for Скорость fills its first two parameter values with 1 and 0.
    EXPECT_EQ(cell(0), QStringLiteral("1"));
    EXPECT_EQ(cell(1), QStringLiteral("0"));
}

TEST_F(Structure, TheTreeIsRecordedEveryTickWhileThePortIsOpen)
{
    open();
    TVar* address = settings()->Children[0];
    // The tree is marked expanded by hand, so no query frames are needed. Адрес is the only leaf
    // marked, and the file below holds only its column.
    address->Node->Expanded = settings()->Node->Expanded = true;
    address->Node->Child(0)->SetCaption("17");
    // The "/" in the system name becomes "_" in the file name checked below.
    system().SetSystemName("К-72/1");
    page->N9Click();
    EXPECT_TRUE(control<QTimer>("Timer3")->isActive());
    EXPECT_EQ(control<QTimer>("Timer3")->interval(), 10000);
    page->Timer3Timer(); // the names
    // Recording is driven by calling Timer3Timer directly rather than waiting out its 10000
    // interval. The first tick writes the names, this one writes "17", and the tick after the
    // caption change writes "18". The tick with the port closed writes nothing, so the label
    // counts 3 lines.
    page->Timer3Timer();
    address->Node->Child(0)->SetCaption("18");
    page->Timer3Timer();
    system().Port->Close();
    page->Timer3Timer(); // the port closed: nothing written
    page->N10Click();
    EXPECT_FALSE(control<QTimer>("Timer3")->isActive());
    EXPECT_EQ(control<QLabel>("Label6")->text(), QStringLiteral("Записано 3"));
    // The file lands in the program folder, which is the test folder here.
    QFile file(dir.filePath("output_К-72_1.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the instrument's name makes one file name";
    EXPECT_EQ(file.readAll(), Text1251::Encode(u"Адрес\t\r\n17\t\r\n18\t\r\n"));

    // A program folder that does not exist makes starting the recording fail with a message, and
    // the timer stays off.
    w->Home().Folders().ProgramDir = dir.filePath("missing/");
    page->N9Click();
    EXPECT_EQ(seams.informed.value(0), QStringLiteral("Запись невозможна"));
    EXPECT_FALSE(control<QTimer>("Timer3")->isActive());
}

TEST_F(Structure, TheDebugPageLogsFramesSavesTheLogAndSwitchesListsAndMechanisms)
{
    DebugPage* debug = Part<DebugPage>(*w);
    const auto lines = [&] {
        return Control<QPlainTextEdit>(debug, "Memo1")->toPlainText().split(u'\n');
    };
    // The log memo starts with only its heading line.
    EXPECT_EQ(lines(), QStringList{FrameLogHeading});
    debug->BitBtn3Click();
    EXPECT_TRUE(w->Home().Link().State().DebugLog);
    // Object 42 is not in the model; with logging on, its frame is still logged.
    answer(42, 7, 0, {1, 1, '0', '.', '5', 0}); // unknown to the model: a frame all the same
    debug->BitBtn3Click();
    answer(42, 7, 0, {1, 1, '0', '.', '7', 0}); // logging stopped
    EXPECT_EQ(lines().size(), 2);
    // The logged line lists the data bytes as numbers (1, 1, then 48, 46, 53 for "0.5", then 0),
    // followed by method 7, object 42 and value 0. The second frame came after logging stopped and
    // added no line.
    EXPECT_EQ(lines().last(), QStringLiteral("1\t1\t48\t46\t53\t0\t7\t42\t0\t\tCO %"));

    // The log is saved as "content.txt" in the program folder, in Windows-1251.
    debug->BitBtn2Click();
    QFile saved(dir.filePath("content.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), Text1251::EncodeLines(lines()));
    // Clearing leaves only the heading.
    debug->BitBtn1Click();
    EXPECT_EQ(lines(), QStringList{FrameLogHeading});

    Control<QListWidget>(debug, "ListBox1")->setCurrentRow(2);
    // Row 2 of the list selects the coefficient exchange.
    debug->ListBox1Click();
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Coefficients);

    // "NEW" polls with task 5; back on "OLD" with nothing learned, the search starts again.
    debug->RadioGroup1Click(1);
    LinkTestAccess::PollTick(w->Home().Link());
    EXPECT_EQ(system().Task, 5);
    debug->RadioGroup1Click(0);
    EXPECT_EQ(system().Task, OldExchange::SearchSystem);
    // The next poll tick under "OLD" puts the search caption on Label2.
    LinkTestAccess::PollTick(w->Home().Link());
    EXPECT_EQ(control<QLabel>("Label2")->text(), QStringLiteral("ПОИСК СИСТЕМЫ"));
}
