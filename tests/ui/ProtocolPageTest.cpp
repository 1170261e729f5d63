// The calibration check protocol in the window: captures on the three reference gases fill their
// blocks, "Возврат" goes back two versions, "Очистить" blanks the readings, "ГЕНЕРИРОВАТЬ" files
// the text in "Protokol" and prints it on the default printer, "Открыть" reads a filed protocol
// back with its type and serial number.
#include "ui/pages/ProtocolPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

namespace {

using namespace Line;

struct Protocol : Window {
    ProtocolPage* page = nullptr;
    void SetUp() override
    {
        startQuiet([](TProgramSettings& s) { s.ServiceMode = TProgramSettings::ServiceModeOn; });
        page = Part<ProtocolPage>(*w);
        seams.defaultPrinterPdf = dir.filePath(QStringLiteral("printed.pdf"));
    }
    ReadingsTable& table() { return w->Home().Link().Table(); }
    // The analyser answers, and the display tick sees it.
    void linkUp()
    {
        ++Inside(w->Home().Link()).Answers;
        w->TimerIndTimer();
    }
    // The certified values of a gas as the analyser stores them.
    void reference(int gas, const QString& co, const QString& ch, const QString& co2)
    {
        table().Set(Group::CO, 7 + gas, co);
        table().Set(Group::CH, 7 + gas, ch);
        table().Set(Group::CO2, 7 + gas, co2);
    }
    void readings(const QString& co, const QString& ch, const QString& co2, const QString& o2,
                  const QString& nox)
    {
        table().Set(Group::CO, Item::Reading, co);
        table().Set(Group::CH, Item::Reading, ch);
        table().Set(Group::CO2, Item::Reading, co2);
        table().Set(Group::O2, Item::Reading, o2);
        table().Set(Group::NOx, Item::Reading, nox);
    }
    QStringList lines() const { return page->Lines(); }
    // Columns counted from 1, as on paper.
    static QString at(const QString& line, int column, int length)
    {
        return line.mid(column - 1, length);
    }
    QString protokol(const QString& name) const
    {
        return QDir(w->Home().Folders().ProtokolDir).filePath(name);
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST_F(Protocol, ACaptureFillsItsGasBlockWithReadingsReferencesAndDeviations)
{
    reference(0, QStringLiteral("1.00"), QStringLiteral("100"), QStringLiteral("10.0"));
    linkUp();
    w->CoefficientsRead(); // the pass brought the references
    readings(QStringLiteral("1.02"), QStringLiteral("103"), QStringLiteral("9.5"),
             QStringLiteral("20.9"), QStringLiteral("15"));
    const QStringList before = lines();
    Control<QPushButton>(page, "BitBtn6PRO")->click();
    const QStringList after = lines();

    struct Row {
        int line;
        QString reading, reference, deviation;
    };
    for (const Row& r : {Row{12, "1.02", "1.00", "2,00"}, Row{13, "103", "100", "3,00"},
                         Row{14, "9.5", "10.0", "-5,00"}}) {
        EXPECT_EQ(at(after[r.line], 27, 6).trimmed(), r.reading) << r.line;
        EXPECT_EQ(at(after[r.line], 41, 6).trimmed(), r.reference) << r.line;
        EXPECT_EQ(at(after[r.line], 55, 6).trimmed(), r.deviation) << r.line;
    }
    EXPECT_EQ(after[15], QStringLiteral("   1     O2,   %          20.9  "));
    EXPECT_EQ(after[16], QStringLiteral("         NOx,ppm          15    "));
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 26, 33})
        EXPECT_EQ(after[i], before[i]) << i;

    // Gas 2 was never certified: its deviations say so, gas 1 stays as it was.
    Control<QPushButton>(page, "BitBtn7PRO")->click();
    for (int line : {19, 20, 21})
        EXPECT_EQ(at(lines()[line], 55, 6), QStringLiteral("ERROR ")) << line;
    for (int line = 12; line <= 16; ++line)
        EXPECT_EQ(lines()[line], after[line]);
    EXPECT_TRUE(seams.informed.isEmpty());
}

TEST_F(Protocol, ReadingsFromASilentLinkAreNotCaptured)
{
    readings(QStringLiteral("1.02"), QStringLiteral("103"), QStringLiteral("9.5"),
             QStringLiteral("20.9"), QStringLiteral("15"));
    const QStringList before = lines();
    Control<QPushButton>(page, "BitBtn8PRO")->click(); // no answer since the last tick
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(seams.informed,
              QStringList{QStringLiteral("Нет связи с прибором: показания не записаны.")});
}

TEST_F(Protocol, ReturnGoesBackTwoVersionsAndClearKeepsTheReferences)
{
    reference(0, QStringLiteral("1.00"), QStringLiteral("100"), QStringLiteral("10.0"));
    linkUp();
    w->CoefficientsRead();
    const QStringList empty = lines();
    readings(QStringLiteral("1.02"), QStringLiteral("103"), QStringLiteral("9.5"),
             QStringLiteral("20.9"), QStringLiteral("15"));
    Control<QPushButton>(page, "BitBtn6PRO")->click();
    const QStringList one = lines();
    Control<QPushButton>(page, "BitBtn8PRO")->click();
    const QStringList two = lines();

    seams.answers = {UiSeams::No};
    Control<QPushButton>(page, "BitBtn15PRO")->click();
    EXPECT_EQ(lines(), two);
    EXPECT_EQ(seams.asked, QStringList{QStringLiteral("Действительно вернуть ?")});
    seams.answers = {UiSeams::Yes, UiSeams::Yes, UiSeams::Yes};
    Control<QPushButton>(page, "BitBtn15PRO")->click();
    EXPECT_EQ(lines(), one);
    Control<QPushButton>(page, "BitBtn15PRO")->click();
    EXPECT_EQ(lines(), empty);
    Control<QPushButton>(page, "BitBtn15PRO")->click(); // the oldest version stays
    EXPECT_EQ(lines(), empty);

    // "Очистить": readings and deviations go, the reference texts are copied again.
    Control<QPushButton>(page, "BitBtn6PRO")->click();
    reference(0, QStringLiteral("1.10"), QStringLiteral("100"), QStringLiteral("10.0"));
    Control<QPushButton>(page, "BitBtn5PRO")->click();
    EXPECT_EQ(lines()[12], QStringLiteral("   П     CO,   %          ") + QString(14, u' ') +
                               QStringLiteral("1.10  ") + QString(14, u' '));
    EXPECT_EQ(at(lines()[13], 27, 6), QString(6, u' '));
    seams.answers = {UiSeams::Yes};
    Control<QPushButton>(page, "BitBtn15PRO")->click();
    EXPECT_EQ(lines(), one);
}

TEST_F(Protocol, GenerateFilesTheProtocolAsksBeforeOverwritingAndPrints)
{
    Control<QLineEdit>(page, "Edit4PRO")->setText(QStringLiteral(" К72Т.01"));
    Control<QLineEdit>(page, "Edit5PRO")->setText(QStringLiteral("17"));
    EXPECT_EQ(lines()[4], QStringLiteral("     Тип прибора:      ЗОРГАЛ К72Т.01"));
    EXPECT_EQ(lines()[5], QStringLiteral("     Зав.№ прибора:    17"));
    EXPECT_EQ(lines()[6], QStringLiteral("     Дата:    17.05.2024"));
    page->SetPickedDate(QDate(2024, 1, 2)); // the number page's date picker, ticked
    EXPECT_EQ(lines()[6], QStringLiteral("     Дата:    02.01.2024"));
    page->SetPickedDate(std::nullopt);
    const QString path = protokol(QStringLiteral("К72Т.01_17_05-17_13-05-01.txt"));

    Control<QPushButton>(page, "BitBtn11PRO")->click();
    const QStringList first = lines();
    EXPECT_EQ(bytes(path), Text1251::EncodeLines(first)); // Windows-1251, CR LF
    EXPECT_TRUE(seams.asked.isEmpty());
    EXPECT_EQ(seams.defaultPrints, 1);
    EXPECT_TRUE(seams.informed.isEmpty());

    // The printout holds every line of the protocol.
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), seams.defaultPrinterPdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000)) << "pdftotext (poppler-utils) is needed";
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString& line : first)
        EXPECT_TRUE(printed.contains(line.simplified())) << line.toStdString();

    // The same name again (the clock stands still): refused, nothing written or printed.
    Control<QLineEdit>(page, "Edit5PRO")
        ->setText(QStringLiteral("17 ")); // the name is made of the trimmed texts
    Control<QPushButton>(page, "BitBtn11PRO")->click();
    EXPECT_EQ(seams.asked,
              QStringList{QStringLiteral("Прибор с таким номером уже есть ! Продолжать ?")});
    EXPECT_EQ(seams.informed, QStringList{QStringLiteral("Данные не сохранены !")});
    EXPECT_EQ(bytes(path), Text1251::EncodeLines(first));
    EXPECT_EQ(seams.defaultPrints, 1);

    // Agreed: replaced and printed.
    linkUp();
    Control<QPushButton>(page, "BitBtn6PRO")->click();
    seams.answers = {UiSeams::Yes};
    Control<QPushButton>(page, "BitBtn11PRO")->click();
    EXPECT_EQ(bytes(path), Text1251::EncodeLines(lines()));
    EXPECT_NE(lines(), first);
    EXPECT_EQ(seams.defaultPrints, 2);

    // A file that cannot be written is said, and the protocol is printed all the same.
    ASSERT_TRUE(QDir(w->Home().Folders().ProtokolDir).removeRecursively());
    QFile blocker(QDir::cleanPath(w->Home().Folders().ProtokolDir));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    seams.informed.clear();
    Control<QPushButton>(page, "BitBtn11PRO")->click();
    ASSERT_EQ(seams.informed.size(), 1);
    EXPECT_TRUE(seams.informed[0].startsWith(QStringLiteral("Ошибка сохранения!")));
    EXPECT_EQ(seams.defaultPrints, 3);
}

TEST_F(Protocol, OpenRestoresTypeAndSerialNumber)
{
    struct Case {
        QString typeLine, serialLine, type, serial;
    };
    for (const Case& c : {
             Case{"     Тип прибора:      ЗОРГАЛ К73Т.02 (поверен)",
                  "     Зав.№ прибора:    123456/26", "К73Т.02", "12345"}, // 7 and 5 characters
             Case{"     Тип прибора:      ЗОРГАЛ К72Т.01", "     Зав.№ прибора:    1234", "К72Т.01",
                  "1234"},
             Case{"     Тип прибора:      К71.02 старый", "     Зав.№ прибора:    98765 x", "К71.0",
                  "98765"}, // an older protocol: 5 characters from column 24
         }) {
        QStringList file(34);
        file[4] = c.typeLine;
        file[5] = c.serialLine;
        file[6] = QStringLiteral("     Дата:    01.01.2020");
        file[20] = QStringLiteral("typed by hand");
        const QString path = dir.filePath(QStringLiteral("opened.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text1251::EncodeLines(file));
        f.close();
        seams.openFile = path;
        Control<QPushButton>(page, "BitBtn13PRO")->click();
        EXPECT_EQ(Control<QLineEdit>(page, "Edit4PRO")->text(), c.type);
        EXPECT_EQ(Control<QLineEdit>(page, "Edit5PRO")->text(), c.serial);
        EXPECT_EQ(lines()[4], QStringLiteral("     Тип прибора:      ЗОРГАЛ ") + c.type);
        EXPECT_EQ(lines()[5], QStringLiteral("     Зав.№ прибора:    ") + c.serial);
        EXPECT_EQ(lines()[6], QStringLiteral("     Дата:    17.05.2024"));
        EXPECT_EQ(lines()[20], QStringLiteral("typed by hand"));
        EXPECT_FALSE(Control<QPlainTextEdit>(page, "Memo3P")->isReadOnly());
    }
    // What is typed into the opened protocol stays through later changes and is filed.
    Control<QPlainTextEdit>(page, "Memo3P")->appendPlainText(QStringLiteral("Поверитель: Иванов"));
    Control<QLineEdit>(page, "Edit5PRO")->setText(QStringLiteral("555"));
    EXPECT_EQ(lines()[5], QStringLiteral("     Зав.№ прибора:    555"));
    Control<QPushButton>(page, "BitBtn11PRO")->click();
    EXPECT_TRUE(Text1251::Decode(bytes(protokol(QStringLiteral("К71.0_555_05-17_13-05-01.txt"))))
                    .contains(QStringLiteral("Поверитель: Иванов\r\n")));

    // A file that cannot be read leaves the page as it is, without a word.
    const QStringList before = lines();
    seams.openFile = dir.filePath(QStringLiteral("missing.txt"));
    Control<QPushButton>(page, "BitBtn13PRO")->click();
    EXPECT_EQ(lines(), before);
    EXPECT_TRUE(seams.informed.isEmpty());
}
