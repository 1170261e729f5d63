#include "ui/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

bool HasOwnCaption(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

bool NeedsName(const QWidget* w)
{
    if (qobject_cast<const QHeaderView*>(w)) return false; // part of its table
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&')).simplified();
}

// The combo box a field is part of (an editable combo's line, its drop-down list).
QWidget* OwningCombo(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p)) return p;
    return nullptr;
}

// Watches the whole application for windows being shown.
class WindowNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) ApplyAccessibleNames(w);
        }
        return false;
    }
};

} // namespace

void ApplyAccessibleNames(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    // Labels that name a field lend it their text.
    QHash<QWidget*, QString> labelled;
    for (QWidget* w : widgets)
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            labelled.insert(label->buddy(), Plain(label->text()));

    for (QWidget* w : widgets) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
            w->accessibleDescription().isEmpty())
            w->setAccessibleDescription(name);
        if (HasOwnCaption(w) || !NeedsName(w) || !w->accessibleName().isEmpty()) continue;
        QString text = w->property(ShowsProperty).toString();
        if (text.isEmpty()) text = labelled.value(w);
        if (QWidget* combo = OwningCombo(w); text.isEmpty() && combo)
            text = labelled.value(combo, combo->accessibleName());
        if (text.isEmpty()) text = Plain(w->toolTip());
        if (text.isEmpty()) text = name;
        w->setAccessibleName(text);
    }
}

void NameControlsOfEveryWindow(QObject* owner)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new WindowNamer(owner));
}
