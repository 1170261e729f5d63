#include "ui/LinkPanel.h"

#include "measure/Demonstration.h"
#include "measure/LinkDisplay.h"
#include "measure/SelfCheck.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/dialogs/PortDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

LinkPanel::LinkPanel(Station& station, UiSeams& seams, Demonstration& demo, QWidget* bar,
                     std::function<TForm2*()> portDialog)
    : QObject(bar), station_(station), seams_(seams), demo_(demo),
      portDialog_(std::move(portDialog))
{
    connect(&station_, &Station::LinkAliveShown, this, &LinkPanel::ShowLinkAlive);
    Panel2S = Named(new QWidget(bar), QStringLiteral("Panel2S"));
    auto* layout = linkLayout_ = new QHBoxLayout(Panel2S);
    layout->setContentsMargins(0, 0, 0, 0);
    BitBtn1S = MakeButton(QStringLiteral("BitBtn1S"), QStringLiteral("Связь"), Panel2S);
    BitBtn1S->setToolTip(QStringLiteral("соединение с прибором"));
    connect(BitBtn1S, &QPushButton::clicked, this, [this] { BitBtn1SClick(); });
    Label1S =
        Named(new QLabel(QStringLiteral("   не подключен"), Panel2S), QStringLiteral("Label1S"));
    Label1S->setMinimumWidth(180);
    Label1S->setCursor(Qt::PointingHandCursor);
    Label1S->installEventFilter(this);
    Gauge1S = Named(new QProgressBar(Panel2S), QStringLiteral("Gauge1S"));
    Gauge1S->setRange(0, 100);
    Gauge1S->setValue(0);
    Gauge1S->setMaximumWidth(160);
    Gauge1S->setProperty(ShowsProperty, QStringLiteral("Поиск прибора"));
    Label2S = Named(new QLabel(VerdictUnknown.toString(), Panel2S), QStringLiteral("Label2S"));
    Label2S->setCursor(Qt::PointingHandCursor);
    Label2S->installEventFilter(this);
    Label2S->hide();
    layout->addWidget(BitBtn1S);
    layout->addWidget(Label1S);
    layout->addWidget(Gauge1S);
    layout->addWidget(Label2S, 1);

    Panel3S = Named(new QWidget(bar), QStringLiteral("Panel3S"));
    auto* printerLayout = printerLayout_ = new QHBoxLayout(Panel3S);
    printerLayout->setContentsMargins(0, 0, 0, 0);
    Label3S = Named(new QLabel(Panel3S), QStringLiteral("Label3S"));
    printerLayout->addWidget(Label3S, 1);
    Panel3S->hide();

    connect(&station_.Link(), &AnalyserLink::ProbeChanged, this, [this] { ShowLinkStatus(); });
    connect(&demo_, &Demonstration::RunningChanged, this,
            [this](bool running) { ShowDemonstration(running); });
}

LinkPanel::~LinkPanel() = default;

void LinkPanel::AddTo(QStatusBar* bar)
{
    bar->addWidget(Panel2S, 1);
    bar->addWidget(Panel3S, 1);
}

void LinkPanel::BitBtn1SClick()
{
    demo_.Stop();
    const TProgramSettings& s = station_.Settings();
    station_.Link().PressLink(static_cast<PortChoice>(s.PortChoiceMode), s.FixedPort, s.PortMask);
}

void LinkPanel::ShowLinkStatus()
{
    const ProbeStatus& status = station_.Link().Probe();
    const ProbeDisplay d = DisplayOf(status);
    // The demonstration's caption stays until "Связь" ends it.
    if (!d.PortLabel.isEmpty() && Label1S->text() != d.PortLabel && !DemoRunning()) {
        Label1S->setText(d.PortLabel);
        Label1S->setToolTip(d.PortToolTip);
    }
    Gauge1S->setValue(std::clamp(status.Gauge, 0, 100));
    QPalette p = Gauge1S->palette();
    p.setColor(QPalette::Highlight, ToQColor(d.GaugeColour));
    Gauge1S->setPalette(p);
    SetLabelColour(BitBtn1S, d.LinkColour);
}

void LinkPanel::ShowLinkAlive(bool alive)
{
    SetLabelColour(BitBtn1S, alive ? Bgr::Lime : Bgr::Red);
}

void LinkPanel::N11Click()
{
    TForm2* dialog = portDialog_();
    // What the dialog lists is what is plugged in now.
    dialog->Fill(station_.Settings(),
                 station_.Link().RefreshedPortMap(station_.Folders().ProgramDir));
    seams_.Exec(*dialog);
    if (!dialog->PortDialogAccepted()) return;
    dialog->Store(station_.Settings());
    BitBtn1SClick();
}

void LinkPanel::N6Click()
{
    station_.Link().Connect();
}

void LinkPanel::Jnrkxbnmcz1Click()
{
    station_.Link().Disconnect();
}

void LinkPanel::SetGauge(int percent)
{
    Gauge1S->setValue(std::clamp(percent, 0, 100));
}

void LinkPanel::SetGaugeColour(uint32_t bgr)
{
    QPalette p = Gauge1S->palette();
    p.setColor(QPalette::Highlight, ToQColor(bgr));
    Gauge1S->setPalette(p);
}

void LinkPanel::ShowPrinterStatus(const QString& text)
{
    Label3S->setText(text);
}

void LinkPanel::ShowPanels(bool linkPanel, bool printerPanel)
{
    Panel2S->setVisible(linkPanel);
    Panel3S->setVisible(printerPanel);
    const bool printer = printerPanel && !linkPanel;
    QHBoxLayout* to = printer ? printerLayout_ : linkLayout_;
    if (Gauge1S->parentWidget() == to->parentWidget()) return;
    (printer ? linkLayout_ : printerLayout_)->removeWidget(Gauge1S);
    // Before the printer's status text; after the port label, where it was made.
    to->insertWidget(printer ? 0 : 2, Gauge1S);
    Gauge1S->show(); // a widget given a new parent is hidden
}

void LinkPanel::ShowVerdict(const QString& text, std::optional<uint32_t> bgr)
{
    Label2S->setText(text);
    if (!bgr) return;
    verdictColour_ = *bgr;
    SetLabelColour(Label2S, verdictColour_);
}

void LinkPanel::SetVerdictShown(bool on)
{
    Label2S->setVisible(on);
}

// ---- the demonstration ----

void LinkPanel::DemoClick()
{
    demo_.Start();
}

bool LinkPanel::DemoRunning() const
{
    return demo_.Running();
}

void LinkPanel::ShowDemonstration(bool running)
{
    if (running) {
        Gauge1S->setValue(0);
        Label1S->setText(QStringLiteral("  ДЕМОНСТРАЦИЯ"));
        SetLabelColour(Label1S, Bgr::Fuchsia);
    } else {
        Label1S->clear();
        SetLabelColour(Label1S, Bgr::Black);
    }
}

bool LinkPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Label1S || watched == Label2S) {
        if (type == QEvent::Enter) SetLabelColour(static_cast<QWidget*>(watched), Bgr::Blue);
        if (type == QEvent::Leave) {
            if (watched == Label1S)
                SetLabelColour(Label1S, DemoRunning() ? Bgr::Fuchsia : Bgr::Black);
            else
                SetLabelColour(Label2S, verdictColour_);
        }
        if (watched == Label1S && type == QEvent::MouseButtonRelease) N11Click();
        if (watched == Label2S && type == QEvent::MouseButtonRelease) emit Label2SClicked();
    }
    return QObject::eventFilter(watched, event);
}
