// The menus, and the mouse and keys on the status labels, the gesture labels and the interval.
#include "ui/MainWindow.h"

#include "ui/Colours.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* menu, const QString& name, const QString& text, auto handler,
                      QKeySequence key = {}) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    MenuFile = bar->addMenu(QStringLiteral("Файл"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    add(MenuFile, QStringLiteral("N_OpenReport"), QStringLiteral("Открыть отчет"),
        [this] { JumpTo(PageReport, ReportOpen); });
    add(MenuFile, QStringLiteral("N_SaveReport"), QStringLiteral("Сохранить отчет"),
        [this] { JumpTo(PageReport, ReportSave); });
    add(MenuFile, QStringLiteral("N_PrintReport"), QStringLiteral("Печать отчета"),
        [this] { JumpTo(PageReport, ReportPrint); });
    MenuFile->addSeparator();
    add(MenuFile, QStringLiteral("N_OpenGraph"), QStringLiteral("Открыть график"),
        [this] { JumpTo(PageGraph, ReportOpen); });
    add(MenuFile, QStringLiteral("N_SaveGraph"), QStringLiteral("Сохранить график"),
        [this] { JumpTo(PageGraph, ReportSave); });
    add(MenuFile, QStringLiteral("N_PrintGraph"), QStringLiteral("Печать графика"),
        [this] { JumpTo(PageGraph, ReportPrint); });
    MenuFile->addSeparator();
    add(MenuFile, QStringLiteral("N_OpenHeader"), QStringLiteral("Открыть заголовок"),
        [this] { JumpTo(PagePrinter, PrinterOpen); });
    add(MenuFile, QStringLiteral("N_SaveHeader"), QStringLiteral("Сохранить заголовок"),
        [this] { JumpTo(PagePrinter, PrinterSave); });
    add(MenuFile, QStringLiteral("N_SetTime"), QStringLiteral("Установить время"),
        [this] { JumpTo(PagePrinter, PrinterTime); });
    add(MenuFile, QStringLiteral("N_ReadHeader"), QStringLiteral("Прочитать заголовок"),
        [this] { JumpTo(PagePrinter, PrinterRead); });
    add(MenuFile, QStringLiteral("N_WriteHeader"), QStringLiteral("Записать заголовок"),
        [this] { JumpTo(PagePrinter, PrinterWrite); });
    MenuFile->addSeparator();
    add(MenuFile, QStringLiteral("N11"), QStringLiteral("Переключить порт"),
        [this] { N11Click(); });
    add(MenuFile, QStringLiteral("N_Options"), QStringLiteral("Опции"), [this] { ShowOptions(); });
    MenuFile->addSeparator();
    add(MenuFile, QStringLiteral("N_Exit"), QStringLiteral("Выход"), [this] { close(); });

    MenuActions = bar->addMenu(QStringLiteral("Действия"));
    MenuActions->setObjectName(QStringLiteral("MenuActions"));
    ActPump = add(
        MenuActions, QStringLiteral("N_Pump"), QStringLiteral("Насос"),
        [this] { BitBtn23vClick(); }, Qt::Key_F8);
    ActZero = add(MenuActions, QStringLiteral("N_Zero"), QStringLiteral("Ноль"),
                  [this] { BitBtn24vClick(); });
    ActCaptureMin = add(
        MenuActions, QStringLiteral("N_CaptureMin"), QStringLiteral("Запись Nмин"),
        [this] { BitBtn25vClick(); }, Qt::Key_F11);
    ActCaptureRaised = add(
        MenuActions, QStringLiteral("N_CaptureRaised"), QStringLiteral("Запись Nпов"),
        [this] { BitBtn26vClick(); }, Qt::Key_F12);
    ActFuel = add(MenuActions, QStringLiteral("N_Fuel"), QStringLiteral("Вид топлива"),
                  [this] { BitBtn1vClick(); });
    ActCOCorrected = add(MenuActions, QStringLiteral("N_COCorrected"), QStringLiteral("СОкор"),
                         [this] { BitBtn17vClick(); });
    ActHold = add(MenuActions, QStringLiteral("N_Hold"), QStringLiteral("Старт/стоп"),
                  [this] { BitBtn18vClick(); });
    MenuActions->addSeparator();
    add(
        MenuActions, QStringLiteral("N_Format"), QStringLiteral("Оформить"),
        [this] { JumpTo(PageReport, ReportFormat); }, Qt::Key_F10);

    MenuHelp = bar->addMenu(QStringLiteral("Помощь"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    add(
        MenuHelp, QStringLiteral("N_Help"), QStringLiteral("Помощь"),
        [this] { OpenHelpDocument(QStringLiteral("readme.txt")); }, Qt::Key_F1);
    add(MenuHelp, QStringLiteral("N_About"), QStringLiteral("О программе"),
        [this] { ShowAbout(); });
    add(MenuHelp, QStringLiteral("N_Product"), QStringLiteral("О продукции"),
        [this] { OpenHelpDocument(QStringLiteral("produkt.txt")); });
    add(MenuHelp, QStringLiteral("N_Licence"), QStringLiteral("Лицензия"),
        [this] { OpenHelpDocument(QStringLiteral("licence.rtf")); });
    add(MenuHelp, QStringLiteral("N_Demo"), QStringLiteral("Демонстрация"),
        [this] { DemoClick(); });

    // The service engineer's menus of the structure page, shown only with the debug pages.
    FileM = bar->addMenu(QStringLiteral("ФайлM"));
    FileM->setObjectName(QStringLiteral("FileM"));
    add(FileM, QStringLiteral("N4"), QStringLiteral("Открыть"),
        [] { /* description files come later */ });
    add(FileM, QStringLiteral("N5"), QStringLiteral("Сохранить"),
        [] { /* description files come later */ });
    add(FileM, QStringLiteral("N6"), QStringLiteral("Подключиться"), [this] { N6Click(); });
    add(FileM, QStringLiteral("Jnrkxbnmcz1"), QStringLiteral("Отключиться"),
        [this] { Jnrkxbnmcz1Click(); });
    add(FileM, QStringLiteral("N7"), QStringLiteral("Выход"), [this] { N7Click(); });
    ActionsM = bar->addMenu(QStringLiteral("ДействияM"));
    ActionsM->setObjectName(QStringLiteral("ActionsM"));
    add(ActionsM, QStringLiteral("N8"), QStringLiteral("Выдать доступные типы"),
        [] { /* object discovery comes later */ });
    add(ActionsM, QStringLiteral("N9"), QStringLiteral("Записывать данные"),
        [] { /* tree recording comes later */ });
    add(ActionsM, QStringLiteral("N10"), QStringLiteral("Остановить запись"),
        [] { /* tree recording comes later */ });
    FileM->menuAction()->setVisible(false);
    ActionsM->menuAction()->setVisible(false);
}

void TForm1::SetLabelColour(QWidget* w, uint32_t bgr)
{
    const QColor colour = ToQColor(bgr);
    // A palette set again restyles and repaints the control; most ticks change nothing.
    if (w->palette().color(QPalette::WindowText) == colour &&
        w->palette().color(QPalette::ButtonText) == colour)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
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
    } else if (watched == Label23A && type == QEvent::MouseButtonDblClick) {
        Label23ADblClick();
    } else if (watched == Label29Z && type == QEvent::MouseButtonRelease) {
        Label29ZClick();
    } else if (watched == SpinEdit2Ind && type == QEvent::KeyRelease) {
        // Keys that would leave the interval empty or nonsensical bring it to its minimum.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Space:
        case Qt::Key_Delete:
        case Qt::Key_Minus:
        case Qt::Key_Equal:
            SpinEdit2Ind->setValue(SpinEdit2Ind->minimum());
            break;
        case Qt::Key_Plus:
            if (keypad) SpinEdit2Ind->setValue(SpinEdit2Ind->minimum());
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
