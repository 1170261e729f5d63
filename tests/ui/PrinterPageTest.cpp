// The printer page: the header editor keeps what the printer can hold, header files, the three
// printer jobs with their texts and gauge colours, and the printer's address.
#include "ui/pages/PrinterPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "ui/LinkPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

struct Printer : Window {
    PrinterPage* page = nullptr;
    void SetUp() override
    {
        startQuiet();
        page = w->Printer;
    }
    QStringList memo() const { return page->Memo1p->toPlainText().split('\n'); }
    void typeInto()
    {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(page->Memo1p, &release);
    }
};

} // namespace

TEST_F(Printer, TheEditorFitsItsTextAfterEveryKey)
{
    page->Memo1p->setPlainText(QString(30, u'Ж'));
    typeInto();
    EXPECT_EQ(memo(), (QStringList{QString(21, u'Ж'), QString(9, u'Ж')}));
    page->Memo1p->setPlainText(QStringList(4, QString(21, u'x')).join('\n'));
    typeInto();
    EXPECT_EQ(memo(), (QStringList{QString(21, u'x'), QString(21, u'x'), QString(18, u'x')}));
}

TEST_F(Printer, HeaderFilesOpenFittedAndSaveOrSayWhy)
{
    seams.openFile = dir.filePath(QStringLiteral("none.set"));
    page->BitBtn11p->click();
    EXPECT_TRUE(seams.informed.value(0).startsWith(QStringLiteral("Файл не найден: ")));
    EXPECT_EQ(memo(), QStringList{QString()});

    const QString path = dir.filePath(QStringLiteral("station.set"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text1251::Encode(QStringLiteral("ООО \"Станция\" и партнёры\r\nг. Тверь\r\n")));
    f.close();
    seams.openFile = path;
    page->BitBtn11p->click();
    EXPECT_EQ(memo().value(0), QStringLiteral("ООО \"Станция\" и партн"));
    EXPECT_EQ(memo().value(1), QStringLiteral("ёры"));

    seams.saveFile = dir.filePath(QStringLiteral("copy")); // no extension: ".set" is added
    page->BitBtn12p->click();
    QFile copy(dir.filePath(QStringLiteral("copy.set")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Text1251::Decode(copy.readAll())
                    .startsWith(QStringLiteral("ООО \"Станция\" и партн\r\nёры\r\n")));

    seams.informed.clear();
    seams.saveFile = dir.filePath(QStringLiteral("missing/h.set"));
    page->BitBtn12p->click();
    EXPECT_EQ(seams.informed.size(), 1);
}

TEST_F(Printer, TheJobsStartWithTheirDataTextsAndColours)
{
    seams.now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
    page->BitBtn14p->click();
    const auto& e = Inside(w->Home().Link());
    EXPECT_EQ(e.PrinterTask, int(PrinterJob::SetClock));
    const QByteArray digits(reinterpret_cast<const char*>(e.ClockDigits.data()),
                            qsizetype(e.ClockDigits.size()));
    EXPECT_EQ(digits, QByteArray("705002903083")); // 07 05 20 09 03 38, low digit first
    EXPECT_EQ(w->Link->Label3S->text(), QStringLiteral("Запись даты/времени в принтер."));
    EXPECT_EQ(w->Link->Gauge1S->palette().color(QPalette::Highlight), QColor(255, 128, 0));

    page->BitBtn15p->click();
    EXPECT_TRUE(page->Memo1p->toPlainText().isEmpty());
    EXPECT_EQ(e.PrinterTask, int(PrinterJob::ReadHeader));
    EXPECT_EQ(w->Link->Gauge1S->palette().color(QPalette::Highlight), QColor(128, 0, 128));

    page->Memo1p->setPlainText(QStringLiteral("АБ\nC"));
    page->BitBtn16p->click();
    EXPECT_EQ(e.PrinterTask, int(PrinterJob::WriteHeader));
    EXPECT_EQ(e.PrinterHeader[0], 0xC0);
    EXPECT_EQ(e.PrinterHeader[2], 0);
    EXPECT_EQ(e.PrinterHeader[3], 'C');
    EXPECT_EQ(e.PrinterHeader[5], ' ');
    EXPECT_EQ(e.PrinterHeader[63], 0);
    EXPECT_EQ(w->Link->Label3S->text(), QStringLiteral("Запись заголовка в принтер."));
}

// The status bar shows the printer panel on "Принтер"; a job's progress shows there, in its colour.
TEST_F(Printer, AJobInProgressShowsItsGaugeOnThePage)
{
    QProgressBar* gauge = w->Link->Gauge1S;
    const auto shown = [&] { return gauge->isVisibleTo(w.get()); };
    ASSERT_TRUE(shown()); // the port search's, on the other pages
    w->PageControl2->setCurrentIndex(PagePrinter);
    w->PageControl2Change();
    ASSERT_TRUE(w->Link->Panel2S->isHidden());
    page->BitBtn16p->click(); // "Записать"
    w->Progress(37);          // as the exchange says after an answer
    EXPECT_TRUE(shown());
    EXPECT_EQ(gauge->value(), 37);
    EXPECT_EQ(gauge->palette().color(QPalette::Highlight), QColor(0, 128, 128));
    EXPECT_EQ(gauge->parentWidget(), w->Link->Panel3S);

    w->PageControl2->setCurrentIndex(PageReadings); // back beside "Связь"
    w->PageControl2Change();
    EXPECT_TRUE(shown());
    EXPECT_EQ(gauge->parentWidget(), w->Link->Panel2S);
    w->SwitchViewClick(); // the adjustment view shows the link panel too
    EXPECT_TRUE(shown());
}

TEST_F(Printer, TheAddressBoxSetsTheAddressAtOnceAndIsKept)
{
    page->CheckBox9p->click();
    EXPECT_EQ(Inside(w->Home().Link()).PrinterAddress, 7);
    EXPECT_EQ(w->Home().Settings().PrinterAddressOld, 1);
    page->CheckBox9p->click();
    EXPECT_EQ(Inside(w->Home().Link()).PrinterAddress, 9);
    EXPECT_EQ(w->Home().Settings().PrinterAddressOld, 0);
}
