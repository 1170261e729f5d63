// The demonstration: no instrument, plausible readings written straight into the readings table.
#include "ui/MainWindow.h"

#include "ui/Colours.h"
#include "ui/Seams.h"

#include <QLabel>

void TForm1::DemoClick()
{
    if (!DemoRunning()) timer3WasActive_ = Timer3.isActive();
    Engine->Timer1.stop();
    Engine->Timer2.stop();
    Timer3.stop();
    TimerDemo.start(1);
    Label1S->setText(QStringLiteral("  ДЕМОНСТРАЦИЯ"));
    SetLabelColour(Label1S, Bgr::Fuchsia);
}

void TForm1::TimerDemoTimer()
{
    FillDemoReadings(Engine->Readings, [this] { return seams_.Draw(); });
    TimerDemo.setInterval(300);
}
