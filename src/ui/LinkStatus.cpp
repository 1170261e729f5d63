// "Связь", the port dialog and what the exchange reports to the window.
#include "ui/MainWindow.h"

#include "ui/Colours.h"
#include "ui/PortDialog.h"
#include "ui/Seams.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

void TForm1::BitBtn1SClick()
{
    if (portDialog_) portDialog_->PortDialogAccepted = false;
    if (DemoRunning()) {
        TimerDemo.stop();
        Engine->Timer1.start();
        Engine->RestartReceive();
        // Tree recording runs again only if it ran before the demonstration stopped it.
        if (timer3WasActive_) Timer3.start();
        timer3WasActive_ = false;
        Label1S->clear();
        SetLabelColour(Label1S, Bgr::Black);
    }
    Probe->PortChoiceMode = Settings.PortChoiceMode;
    Probe->FixedPort = Settings.FixedPort;
    Probe->PortMask = Settings.PortMask;
    Probe->PressLink();
}

void TForm1::ShowLinkStatus()
{
    const ProbeStatus& s = Probe->Status;
    if (!s.PortLabel.isEmpty() && Label1S->text() != s.PortLabel) Label1S->setText(s.PortLabel);
    if (!s.ConnectionLabel.isEmpty()) Label1->setText(s.ConnectionLabel);
    Gauge1S->setValue(std::clamp(s.Gauge, 0, 100));
    QPalette p = Gauge1S->palette();
    p.setColor(QPalette::Highlight, ToQColor(s.GaugeColour));
    Gauge1S->setPalette(p);
    SetLabelColour(BitBtn1S, s.LinkColour);
}

void TForm1::N11Click()
{
    TForm2* dialog = PortDialog();
    dialog->Fill(Settings, System->Port ? System->Port->Map() : PortMap(Folders.ProgramDir));
    seams_.Exec(*dialog);
    if (!dialog->PortDialogAccepted) return;
    dialog->Store(Settings);
    BitBtn1SClick();
}

void TForm1::N6Click()
{
    Probe->Connect();
}

void TForm1::Jnrkxbnmcz1Click()
{
    Probe->Disconnect();
}

// ---- ExchangeView ----

void TForm1::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm1::ReflectStatus(const StatusReflection& status)
{
    if (BitBtn1v->text() != status.FuelName) BitBtn1v->setText(status.FuelName);
    SetLabelColour(BitBtn1v, status.FuelColour);
    if (!status.PumpKnown) return;
    SetLabelColour(BitBtn23v, status.PumpColour);
    SetLabelColour(BitBtn24v, status.ZeroColour);
}

void TForm1::SetGauge(int percent)
{
    Gauge1S->setValue(std::clamp(percent, 0, 100));
}

void TForm1::SetIndicationInterval(int ms)
{
    TimerInd.setInterval(std::max(1, ms));
}

void TForm1::ShowPrinterStatus(const QString& text)
{
    Label3S->setText(text);
}
