// The window's side of the options: the options dialog opened on the right page and its settings
// applied to the pages and timers, the colours of the adjustment view painted onto their
// controls, and the 4 : 3 proportion kept after every resize.
#include "ui/MainWindow.h"

#include "measure/PageLayout.h"
#include "settings/DisplayOptions.h"
#include "settings/WindowState.h"
#include "ui/Colours.h"
#include "ui/PageScaling.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/pages/AnalysisPage.h"
#include "ui/pages/CoefficientPage.h"
#include "ui/pages/ColourGroup.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/DebugPage.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/NormsPage.h"
#include "ui/pages/NumberPage.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ProtocolPage.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReadingsPage.h"
#include "ui/pages/ReportButtons.h"
#include "ui/pages/ReportPage.h"
#include "ui/pages/StructurePage.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Where a page keeps the first scale and the area it was fitted for.
const char* const FittedFor = "fittedFor";

// Shows `w` at the largest scale from `first` down (`SmallerPageScale`) at which `fits` holds, and
// at the least scale when none does; then `tooLarge` if even that does not fit. Nothing to do
// when it was fitted from the same first scale into the same area already.
template <class Show, class Fits, class TooLarge>
void FitScale(QWidget* w, double first, QSize area, Show show, Fits fits, TooLarge tooLarge)
{
    const QVariantList key{first, area};
    if (w->property(FittedFor).toList() == key) return;
    double scale = first;
    show(scale);
    while (scale > MinPageScale && !fits()) {
        scale = SmallerPageScale(scale);
        show(scale);
    }
    if (!fits()) tooLarge();
    w->setProperty(FittedFor, key);
}

} // namespace

TPagesDlg* TForm1::PagesDlg()
{
    if (pagesDlg_) return pagesDlg_;
    pagesDlg_ = new TPagesDlg(station_, seams_, this);
    connect(pagesDlg_, &TPagesDlg::Applied, this, [this] { ApplyOptions(); });
    connect(pagesDlg_, &TPagesDlg::ShiftByOneCleared, this,
            [this] { station_.Graph().ShiftByOneCleared(); });
    connect(pagesDlg_, &TPagesDlg::AlarmStyleChanged, Norms, &NormsPage::ApplyOptions);
    connect(pagesDlg_, &TPagesDlg::ServiceModeChanged, this, [this] { ServiceModeChanged(); });
    return pagesDlg_;
}

void TForm1::OptionsClick(int page)
{
    TPagesDlg* dialog = PagesDlg();
    dialog->FormShow();
    if (page >= 0) dialog->ShowPage(page);
    seams_.Exec(*dialog);
}

void TForm1::BuildColourGroup()
{
    Colours = new ColourGroup(station_, seams_, Analysis);
    Analysis->PlaceUnderLimits(Colours);
    connect(Colours, &ColourGroup::ColoursStored, this, [this] { Panel10DblClick(); });
}

void TForm1::RefitPage(QWidget* page)
{
    page->setProperty(FittedFor, QVariant());
}

void TForm1::LayOutPages()
{
    QWidget* client = centralWidget();
    const double first = FirstPageScale(client->width(), client->height());
    pageScale_ = first;
    const QMargins margins = client->layout()->contentsMargins();
    const QSize inside = client->size().shrunkBy(margins);

    // The button column beside the user pages, with both its panels shown (as on " Отчет "), so
    // it keeps one look on every page: within the client's height, as wide as its widest caption.
    const auto column = [this] {
        const QSize readings = Buttons->minimumSizeHint(), files = ReportPanel->minimumSizeHint();
        return QSize(std::max(readings.width(), files.width()),
                     readings.height() + ButtonColumn->layout()->spacing() + files.height());
    };
    FitScale(
        ButtonColumn, first, inside,
        [this, column](double scale) {
            ScalePage(ButtonColumn, scale);
            ButtonColumn->setFixedWidth(column().width() +
                                        2 * ButtonColumn->fontMetrics().averageCharWidth());
        },
        [column, inside] { return column().height() <= inside.height(); }, [] {});

    // The view shown: its tab row with every caption whole, and each of its pages within the
    // area the pages share.
    for (QTabWidget* tabs : {PageControl2, PageControl1}) {
        if (!tabs->isVisible() || tabs->count() == 0) continue;
        QTabBar* bar = tabs->tabBar();
        FitScale(
            bar, first, tabs->size(), [bar](double scale) { ScalePage(bar, scale); },
            [bar, tabs] { return bar->sizeHint().width() <= tabs->width(); }, [] {});
        const QSize area = tabs->widget(0)->parentWidget()->size();
        for (int i = 0; i < tabs->count(); ++i) {
            auto* page = qobject_cast<Page*>(tabs->widget(i));
            if (!page) continue;
            FitScale(
                page, first, area,
                [page](double scale) {
                    Unsqueeze(page);
                    page->ShowAtScale(scale);
                },
                [page, area] {
                    QSize need = page->minimumSizeHint();
                    if (const QLayout* layout = page->layout();
                        layout && layout->hasHeightForWidth())
                        need.setHeight(
                            std::max(need.height(), layout->heightForWidth(area.width())));
                    return need.width() <= area.width() && need.height() <= area.height();
                },
                [page, area] { SqueezeInto(page, area); });
        }
    }
}

// The start-up's share: the colours of both views and the options, as the settings keep them.
void TForm1::StartOptions()
{
    connect(Graph, &GraphPage::OptionsRequested, this, [this](int page) { OptionsClick(page); });
    Panel10DblClick();
    Colours->BitBtn2CClick();
    ApplyOptions();
}

void TForm1::ApplyOptions()
{
    const TProgramSettings& s = station_.Settings();
    const PollMode mode = station_.Link().State().ExchangeMode;
    if (mode == PollMode::Readings || mode == PollMode::Printer)
        station_.IndicationTimer().setInterval(std::max(1, s.IndIntervalFast));
    // The graph's timer, lines, time window, legend, colours and fonts.
    Graph->ApplySettings();
    // The diagram's timer, bars and pointers.
    Norms->ApplyOptions();

    Readings->ApplyColours(s);
    Report->ApplyColours(s);
    Printer->ApplyColours(s);
}

void TForm1::Panel10DblClick()
{
    const TProgramSettings& s = station_.Settings();
    Data->ApplyColours(s);
    Coefficients->ApplyColours(s);
    Number->ApplyColours(s);
    Protocol->ApplyColours(s);
    Debug->ApplyColours(s);
}

void TForm1::TimerResTimer()
{
    // The first adjustment comes soon after the first resize; later ones once a burst is over.
    TimerRes.setInterval(500);
    Panel3DblClick();
}

void TForm1::Panel3DblClick()
{
    const bool maximised = isMaximized() || isFullScreen();
    const ProportionStep step =
        KeepProportions(width(), height(), lastSize_.width(), lastSize_.height(), maximised,
                        WorkArea.width(), WorkArea.height());
    if (!maximised) {
        if (step.MoveToOrigin) move(0, 0);
        resize(step.Width, step.Height);
    }
    lastSize_ = QSize(step.Width, step.Height);
    // The window's own resize is no user's: it asks for no adjustment of its own.
    TimerRes.stop();
    LayOutPages();
}

void TForm1::ServiceModeChanged()
{
    const bool on = station_.Settings().ServiceMode == TProgramSettings::ServiceModeOn;
    SpeedButtonView->setVisible(on);
    // Without the view switch nothing would lead back from the adjustment view.
    if (!on && station_.UserView() == View::Adjustment) SwitchViewClick();
}
