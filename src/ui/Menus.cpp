// The menus. Menu items carry no logic of their own: each calls the handler its button or
// control would call.
#include "ui/MainWindow.h"

#include "measure/ViewRules.h"
#include "settings/DisplayOptions.h"
#include "ui/LinkPanel.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReportPage.h"
#include "ui/pages/StructurePage.h"

#include "common/WorkingFolder.h"
#include "ui/Seams.h"
#include "ui/dialogs/AboutBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

// Builds the menu bar once, from the constructor after the pages exist. Each action gets an object
// name so that tests and the accessibility bus can find it. Items that belong to a page go through
// `JumpTo`, so they act only in the user view. The reading actions are kept in `readingActions_`
// so that the view and page changes can enable or disable them, and the service menu starts
// hidden.
void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // `handler` is generic, so any lambda fits. Connecting with `this` as the context ends the
    // connection when the window goes. The action is returned so that callers can keep it.
    auto add = [this](QMenu* menu, const QString& name, const QString& text, auto handler,
                      QKeySequence key = {}) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        // An empty sequence (the default) leaves the action without a shortcut.
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("MenuFile"));
    // Outside the user view `JumpTo` returns before pressing anything, so these items do nothing
    // in the adjustment view.
    add(file, QStringLiteral("N_OpenReport"), QStringLiteral("Открыть отчет"),
        [this] { JumpTo(PageReport, [this] { Report->BitBtn2gClick(); }); });
    add(file, QStringLiteral("N_SaveReport"), QStringLiteral("Сохранить отчет"),
        [this] { JumpTo(PageReport, [this] { Report->BitBtn1gClick(); }); });
    add(file, QStringLiteral("N_PrintReport"), QStringLiteral("Печать отчета"),
        [this] { JumpTo(PageReport, [this] { Report->BitBtn4gClick(); }); });
    file->addSeparator();
    add(
        file, QStringLiteral("N_Journal"), QStringLiteral("Журнал"), [this] { JournalClick(); },
        QKeySequence(Qt::CTRL | Qt::Key_J));
    add(file, QStringLiteral("N_JournalImport"), QStringLiteral("Импорт в журнал"),
        [this] { JournalImportClick(); });
    add(file, QStringLiteral("N_JournalOptions"), QStringLiteral("Настройки журнала"),
        [this] { JournalOptionsClick(); });
    file->addSeparator();
    add(file, QStringLiteral("N_OpenGraph"), QStringLiteral("Открыть график"),
        [this] { JumpTo(PageGraph, [this] { Graph->BitBtn2gClick(); }); });
    add(file, QStringLiteral("N_SaveGraph"), QStringLiteral("Сохранить график"),
        [this] { JumpTo(PageGraph, [this] { Graph->BitBtn1gClick(); }); });
    add(file, QStringLiteral("N_PrintGraph"), QStringLiteral("Печать графика"),
        [this] { JumpTo(PageGraph, [this] { Graph->BitBtn4gClick(); }); });
    file->addSeparator();
    // The page pointer is copied now, so `BuildPages` must already have set `Printer`; the same
    // holds for `Buttons` below.
    PrinterPage* printer = Printer;
    add(file, QStringLiteral("N_OpenHeader"), QStringLiteral("Открыть заголовок"),
        [this, printer] { JumpTo(PagePrinter, [printer] { printer->BitBtn11pClick(); }); });
    add(file, QStringLiteral("N_SaveHeader"), QStringLiteral("Сохранить заголовок"),
        [this, printer] { JumpTo(PagePrinter, [printer] { printer->BitBtn12pClick(); }); });
    add(file, QStringLiteral("N_SetTime"), QStringLiteral("Установить время"),
        [this, printer] { JumpTo(PagePrinter, [printer] { printer->BitBtn14pClick(); }); });
    add(file, QStringLiteral("N_ReadHeader"), QStringLiteral("Прочитать заголовок"),
        [this, printer] { JumpTo(PagePrinter, [printer] { printer->BitBtn15pClick(); }); });
    add(file, QStringLiteral("N_WriteHeader"), QStringLiteral("Записать заголовок"),
        [this, printer] { JumpTo(PagePrinter, [printer] { printer->BitBtn16pClick(); }); });
    file->addSeparator();
    // This goes straight to the link panel without `JumpTo`, so it works in both views.
    add(file, QStringLiteral("N11"), QStringLiteral("Переключить порт"),
        [this] { Link->N11Click(); });
    file->addSeparator();
    // `close()` runs `closeEvent`, which asks about an unsaved graph or report before the state is
    // saved. The hidden `N7` exit skips all of that.
    add(
        file, QStringLiteral("N_Exit"), QStringLiteral("Выход"), [this] { close(); },
        QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* actions = bar->addMenu(QStringLiteral("Действия"));
    actions->setObjectName(QStringLiteral("MenuActions"));
    ReadingButtons* b = Buttons;
    // The order is relied on. `SwitchViewClick` enables only the first two entries (pump and zero)
    // in the adjustment view, while `PageControl2Change` sets every entry from the user page's
    // rules.
    readingActions_ = {
        add(
            actions, QStringLiteral("N_Pump"), QStringLiteral("Насос"),
            [b] { b->BitBtn23vClick(); }, Qt::Key_F8),
        add(actions, QStringLiteral("N_Zero"), QStringLiteral("Ноль"),
            [b] { b->BitBtn24vClick(); }),
        add(
            actions, QStringLiteral("N_CaptureMin"), QStringLiteral("Запись Nмин"),
            [b] { b->BitBtn25vClick(); }, Qt::Key_F11),
        add(
            actions, QStringLiteral("N_CaptureRaised"), QStringLiteral("Запись Nпов"),
            [b] { b->BitBtn26vClick(); }, Qt::Key_F12),
        add(actions, QStringLiteral("N_Fuel"), QStringLiteral("Вид топлива"),
            [b] { b->BitBtn1vClick(); }),
        add(actions, QStringLiteral("N_COCorrected"), QStringLiteral("СОкор"),
            [b] { b->BitBtn17vClick(); }),
        add(actions, QStringLiteral("N_Hold"), QStringLiteral("Старт/стоп"),
            [b] { b->BitBtn18vClick(); }),
    };
    actions->addSeparator();
    // "Оформить" is not in `readingActions_`, so page changes never disable it; only `JumpTo`
    // limits it to the user view.
    add(
        actions, QStringLiteral("N_Format"), QStringLiteral("Оформить"),
        [this] { JumpTo(PageReport, [this] { FormatReport(); }); }, Qt::Key_F10);

    // "Опции" opens on the page that fits the page shown.
    QAction* options = bar->addAction(QStringLiteral("Опции"));
    options->setObjectName(QStringLiteral("N_Options"));
    // The options page is chosen from the current user-view tab even while the adjustment view is
    // shown.
    connect(options, &QAction::triggered, this,
            [this] { OptionsClick(OptionsPageFor(PageControl2->currentIndex())); });

    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    // Every help document is found by file name through `OpenHelpDocument`.
    add(
        help, QStringLiteral("N_Help"), QStringLiteral("Помощь"),
        [this] { OpenHelpDocument(QStringLiteral("readme.txt")); }, Qt::Key_F1);
    add(help, QStringLiteral("N_About"), QStringLiteral("О программе"), [this] { ShowAbout(); });
    add(help, QStringLiteral("N_Product"), QStringLiteral("О продукции"),
        [this] { OpenHelpDocument(QStringLiteral("produkt.txt")); });
    add(help, QStringLiteral("N_Licence"), QStringLiteral("Лицензия"),
        [this] { OpenHelpDocument(QStringLiteral("licence.rtf")); });
    // The demonstration is started and stopped by the link panel.
    add(help, QStringLiteral("N_Demo"), QStringLiteral("Демонстрация"),
        [this] { Link->DemoClick(); });

    // The service engineer's menu of the structure page, shown only with the debug pages.
    fileM_ = bar->addMenu(QStringLiteral("ФайлM"));
    // The entries from here to the end are hidden until `SwitchViewClick` shows this menu in the
    // adjustment view with the debug pages on.
    fileM_->setObjectName(QStringLiteral("FileM"));
    add(fileM_, QStringLiteral("N6"), QStringLiteral("Подключиться"), [this] { Link->N6Click(); });
    add(fileM_, QStringLiteral("Jnrkxbnmcz1"), QStringLiteral("Отключиться"),
        [this] { Link->Jnrkxbnmcz1Click(); });
    add(fileM_, QStringLiteral("N4"), QStringLiteral("Открыть"), [this] { Structure->N4Click(); });
    add(fileM_, QStringLiteral("N5"), QStringLiteral("Сохранить"),
        [this] { Structure->N5Click(); });
    add(fileM_, QStringLiteral("N8"), QStringLiteral("Выдать доступные типы"),
        [this] { Structure->N8Click(); });
    add(fileM_, QStringLiteral("N9"), QStringLiteral("Записывать данные"),
        [this] { Structure->N9Click(); });
    add(fileM_, QStringLiteral("N10"), QStringLiteral("Остановить запись"),
        [this] { Structure->N10Click(); });
    // Unlike "Выход" in "Файл", this stops the link, closes the port and exits at once, without
    // the close query or any saving.
    add(fileM_, QStringLiteral("N7"), QStringLiteral("Выход"), [this] { N7Click(); });
    // Hidden from the start, whatever the mode; the view switch decides later whether it shows.
    fileM_->menuAction()->setVisible(false);
}

// ---- help ----

void TForm1::OpenHelpDocument(const QString& fileName)
{
    QString path = station_.Folders().ProgramDir + fileName;
    if (!QFileInfo::exists(path)) {
        // A working folder apart from the program (--home, the user's data folder) finds the
        // documents that came with the program beside the executable.
        const QString exeDir = QCoreApplication::applicationDirPath();
        // The executable's folder is tried first, then the installed data folder; the first one
        // that has the file wins.
        for (const QString& dir : {exeDir, InstalledDataDir(exeDir)}) {
            const QString shipped = QDir(dir).filePath(fileName);
            // An empty folder is skipped, because `QDir("")` would resolve the name against the
            // current directory.
            if (!dir.isEmpty() && QFileInfo::exists(shipped)) {
                path = shipped;
                break;
            }
        }
    }
    // When neither fallback has the file, `path` is still the program-folder path, and that is the
    // one reported.
    if (!QFileInfo::exists(path)) {
        seams_.Warn(this, QStringLiteral("Файл не найден :") + QDir::toNativeSeparators(path));
        return;
    }
    // Only a missing file is reported; whatever the opener does with an existing one is not
    // checked.
    seams_.OpenDocument(path); // any other failure is ignored
}

void TForm1::ShowAbout()
{
    // The box is made on its first use and reused after that.
    seams_.Exec(*AboutBox());
}
