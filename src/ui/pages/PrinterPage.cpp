#include "ui/pages/PrinterPage.h"

#include "measure/Grids.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/GridWidgets.h"
#include "ui/Widgets.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

PrinterPage::PrinterPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetPrinter"), station, seams)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    StringGrid2p = MakeGrid(QStringLiteral("StringGrid2p"), GridHeadings::ClockCols,
                            GridHeadings::ClockRows, QStringLiteral("Дата и время."), this);
    StringGrid2p->setToolTip(QStringLiteral("Дата и время."));
    StringGrid2p->setMaximumHeight(110);
    WriteCells(StringGrid2p, GridHeadings::PrinterClock());
    StringGrid2p->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    StringGrid2p->resizeRowsToContents();
    left->addWidget(StringGrid2p);
    Memo1p = Named(new QPlainTextEdit(this), QStringLiteral("Memo1p"));
    Memo1p->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1p->setProperty(ShowsProperty, QStringLiteral("Заголовок принтера"));
    Memo1p->setPlainText(QStringLiteral("ООО\nОМБРИКС \nпроизводит  \n\"ЗОРГАЛ\""));
    left->addWidget(Memo1p, 1);
    auto* buttons = new QVBoxLayout;
    PrinterOpen = MakeButton(QStringLiteral("BitBtn11p"), QStringLiteral("Открыть"), this);
    PrinterSave = MakeButton(QStringLiteral("BitBtn12p"), QStringLiteral("Сохранить"), this);
    PrinterTime = MakeButton(QStringLiteral("BitBtn14p"), QStringLiteral("Время"), this);
    PrinterRead = MakeButton(QStringLiteral("BitBtn15p"), QStringLiteral("Прочитать"), this);
    PrinterWrite = MakeButton(QStringLiteral("BitBtn16p"), QStringLiteral("Записать"), this);
    for (QPushButton* b : {PrinterOpen, PrinterSave, PrinterTime, PrinterRead, PrinterWrite}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

void PrinterPage::Start()
{
    if (!station_.PrinterHeaderLines.isEmpty())
        Memo1p->setPlainText(station_.PrinterHeaderLines.join('\n'));
}

void PrinterPage::ShowClock(const QDateTime& now)
{
    const ExchangeState& s = station_.Engine.State();
    WriteCells(StringGrid2p, PrinterClockCells(now, s.PrinterDateText, s.PrinterTimeText));
}

void PrinterPage::ShowHeader()
{
    Memo1p->setPlainText(PrinterHeaderMemoLines(station_.Engine.State().PrinterHeader).join('\n'));
}

void PrinterPage::ResetSelection()
{
    ResetGridSelection(StringGrid2p);
}
