// The reading buttons: instrument commands go out with the next poll; the others act here.
#include "ui/MainWindow.h"

#include "ui/Colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A newer command overwrites one that has not gone out yet.
void TForm1::BitBtn23vClick()
{
    Engine->PendingCommand = CommandPump;
}
void TForm1::BitBtn24vClick()
{
    Engine->PendingCommand = CommandZero;
}
void TForm1::BitBtn1vClick()
{
    Engine->PendingCommand = CommandFuelType;
}

void TForm1::BitBtn17vClick()
{
    COCorrected = !COCorrected;
    BitBtn17v->setText(COCorrected ? QStringLiteral("CO") : QStringLiteral("COкор"));
    SetLabelColour(BitBtn17v, COCorrected ? Bgr::Olive : Bgr::Black);
    LabelCOv->setText(COCorrected ? QStringLiteral("COкор") : QStringLiteral("  CO"));
    LabelCOg->setText(COCorrected ? QStringLiteral("COкор,%") : QStringLiteral("CO,%"));
}

void TForm1::BitBtn18vClick()
{
    DisplayHeld = !DisplayHeld;
    BitBtn18v->setText(DisplayHeld ? QStringLiteral("Старт") : QStringLiteral("Стоп"));
    SetLabelColour(BitBtn18v, DisplayHeld ? Bgr::Red : Bgr::Black);
    if (DisplayHeld) {
        TimerDia.stop();
    } else {
        GraphPointClicked = false;
        if (DiagramRuns(PageControl2->currentIndex(), UserView)) TimerDia.start();
    }
}

void TForm1::BitBtn25vClick()
{
    StoreCaptureInto(CaptureColumn(false, CheckBox9g->isChecked()));
}
void TForm1::BitBtn26vClick()
{
    StoreCaptureInto(CaptureColumn(true, CheckBox9g->isChecked()));
}

ReadingFields TForm1::FieldTexts(const std::array<QLineEdit*, ChannelCount>& edits) const
{
    ReadingFields texts;
    for (int ch = 0; ch < ChannelCount; ++ch)
        texts[ch] = edits[ch]->text();
    return texts;
}

void TForm1::StoreCaptureInto(int column)
{
    StoreCapture(Cells, column, PageControl2->currentIndex() == PageReadings,
                 FieldTexts(ReadingEdits), FieldTexts(GraphEdits));
    ClearAndBuildReport();
    ReportUnsaved = true;
}
