// The indication tick: what the exchange stored becomes what the user sees.
#include "ui/MainWindow.h"
#include "ui/GridWidgets.h"

#include "common/SystemFormats.h"
#include "ui/Colours.h"
#include "ui/Seams.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <exception>

namespace {

void setText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) edit->setText(text);
}

} // namespace

void TForm1::TimerIndTimer()
{
    try {
        const int mode = Engine->ExchangeMode;
        TimerInd.setInterval(std::max(1, mode == ModeReadings || mode == ModePrinter
                                             ? Settings.IndIntervalFast
                                             : Settings.IndIntervalSlow));

        const QDateTime now = seams_.Now();
        setText(Edit6Z, QStringLiteral("   ") + systemformats::longTime(now.time()));
        setText(Edit3Z, QStringLiteral(" ") + systemformats::shortDate(now.date()));

        // Green only when an answer came since the last tick.
        SetLabelColour(BitBtn1S, Engine->LinkCounter > 0 ? Bgr::Lime : Bgr::Red);
        Engine->LinkCounter = 0;

        if (mode == ModePrinter) {
            if (PageControl2->currentIndex() == PagePrinter) {
                if (Engine->PrinterHeaderRead) {
                    Engine->PrinterHeaderRead = false;
                    Memo1p->setPlainText(PrinterHeaderMemoLines(Engine->PrinterHeader).join('\n'));
                }
                WriteCells(StringGrid2p, PrinterClockCells(now, Engine->PrinterDateText,
                                                           Engine->PrinterTimeText));
            }
        } else {
            if (Engine->CoefficientsRead) {
                Engine->CoefficientsRead = false;
                WriteCells(SG2, CoefficientGridCells(Engine->Readings));
                RefreshAnalysis();
            }
            if (UserView == 1 && !DisplayHeld) {
                CurrentReadings = ReadReadings(Engine->Readings, COCorrected);
                const auto texts = ReadingTexts(CurrentReadings);
                for (int ch = 0; ch < ChannelCount; ++ch) {
                    setText(ReadingEdits[ch], texts[ch]);
                    if (!GraphPointClicked) setText(GraphEdits[ch], texts[ch]);
                }
                const NormEntry& norm = Norms.Entry(Settings.NormGroup, Settings.NormRow);
                const CaptureHints hints =
                    CaptureHintsFor(CurrentReadings.n, norm[NormEntry::NMin],
                                    norm[NormEntry::NRaisedMin], norm[NormEntry::NRaisedMax]);
                SetLabelColour(BitBtn26v, hints.RaisedGreen ? Bgr::Green : Bgr::Black);
                SetLabelColour(BitBtn25v, hints.MinimumGreen ? Bgr::Green : Bgr::Black);
            }
            if (mode == ModeSignals) {
                std::array<bool, 11> rows{};
                std::array<bool, 6> columns{};
                for (int i = 0; i < 11; ++i)
                    rows[i] = CheckListBox2->item(i)->checkState() == Qt::Checked;
                for (int i = 0; i < 6; ++i)
                    columns[i] = CheckListBox1->item(i)->checkState() == Qt::Checked;
                WriteCells(SG1,
                           SignalGridCells(Engine->Readings, rows, columns, Engine->CellPowerText,
                                           Engine->CellTemperatureText, Engine->SignalEnabled));
            }
        }
        if (CountdownArmed) RunGasCountdown();
    } catch (const std::exception&) {
        // A tick that failed leaves the display as it was; the next one starts afresh.
    }
}
