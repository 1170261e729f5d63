// The window's side of the station's journal: its window and options dialog, made on first use,
// a protocol opened from it into " Отчет ", and the import from the menu.
#include "ui/MainWindow.h"

#include "ui/Seams.h"
#include "ui/dialogs/JournalOptionsDialog.h"
#include "ui/dialogs/JournalWindow.h"
#include "ui/pages/ReportPage.h"

#include <QTabWidget>

JournalWindow* TForm1::JournalWin()
{
    if (journalWindow_) return journalWindow_;
    journalWindow_ = new JournalWindow(station_, seams_, this);
    connect(journalWindow_, &JournalWindow::OpenRequested, this, &TForm1::OpenFromJournal);
    connect(journalWindow_, &JournalWindow::OptionsRequested, this, &TForm1::JournalOptionsClick);
    return journalWindow_;
}

TJournalOptionsDlg* TForm1::JournalOptionsDlg()
{
    if (journalOptions_) return journalOptions_;
    journalOptions_ = new TJournalOptionsDlg(station_, seams_, this);
    // The journal opened again: its window shows what the journal now holds.
    connect(journalOptions_, &TJournalOptionsDlg::Applied, this, [this] {
        if (journalWindow_ && journalWindow_->isVisible()) journalWindow_->Refresh();
    });
    return journalOptions_;
}

void TForm1::JournalClick()
{
    JournalWindow* window = JournalWin();
    window->show();
    window->raise();
    window->activateWindow();
}

void TForm1::JournalImportClick()
{
    JournalWin()->BitBtn4JClick();
}

void TForm1::JournalOptionsClick()
{
    TJournalOptionsDlg* dialog = JournalOptionsDlg();
    dialog->FormShow();
    seams_.Exec(*dialog);
}

void TForm1::OpenFromJournal(const QStringList& lines)
{
    Report->OpenProtocol(lines);
    // The report page is one of the user view's: the adjustment view gives way to it when it can.
    if (station_.UserView() != View::User) SwitchViewClick();
    if (station_.UserView() == View::User) JumpTo(PageReport, [] {});
    raise();
    activateWindow();
}
