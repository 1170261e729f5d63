#include "ui/Hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace {

// The platform's own style, with the hint's delay changed.
class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) return Hints::ShowAfterMs;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Shows a control's own hint for a fixed time instead of one that grows with its length.
// Hints of items inside lists and tables are left to their views.
class HintTime : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget,
                           QRect(), Hints::HideAfterMs);
        return true;
    }
};

} // namespace

void InstallHintTiming()
{
    if (!qApp || dynamic_cast<const HintStyle*>(QApplication::style())) return;
    QApplication::setStyle(new HintStyle);
    qApp->installEventFilter(new HintTime(qApp));
}
