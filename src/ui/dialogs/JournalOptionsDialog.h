#pragma once
// "Настройки журнала": where the station's journal is kept. With no server it stays on this
// workplace (Journal.db in the working folder); with a PostgreSQL server (`Edit11J` host,
// `SpinEdit11J` port, `Edit12J` database, `Edit13J` user) all workplaces of the station share
// it there. The password is never written anywhere by the program: it comes from the environment
// variable named in `Edit14J`, else from the password file `Edit15J` (libpq's format; the
// system's usual one when empty); `Label11J` says whether it is found. `Edit16J` names this
// workplace in the records, `SpinEdit12J` is how long to wait for the server. "Проверить"
// (`BitBtn11J`) tries the server with what is typed; "ОК" writes Journal.ini (never the settings
// record) and opens the journal again with it; "Отмена" drops the edits.

#include "journal/JournalOptions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Station;
class UiSeams;

class TJournalOptionsDlg : public QDialog {
    Q_OBJECT
public:
    TJournalOptionsDlg(Station& station, UiSeams& seams, QWidget* parent = nullptr);

    // The options in force into the controls.
    void FormShow();
    // What the controls hold.
    JournalOptions Typed() const;
    void OKBtnJClick();     // written and applied, the dialog closed
    void CancelBtnJClick(); // closed, the edits dropped
    void BitBtn11JClick();  // "Проверить"
    void BitBtn15JClick();  // "Обзор...": the password file
    // `Label11J`: where the password is looked for and whether it is there.
    void ShowPasswordSource();
    QString PasswordText() const;
    QString CheckText() const; // `Label12J`: what "Проверить" found

signals:
    // The journal was opened again with new options.
    void Applied();

private:
    Station& station_;
    UiSeams& seams_;
    QLineEdit *Edit11J = nullptr, *Edit12J = nullptr, *Edit13J = nullptr, *Edit14J = nullptr,
              *Edit15J = nullptr, *Edit16J = nullptr;
    QSpinBox *SpinEdit11J = nullptr, *SpinEdit12J = nullptr;
    QLabel *Label11J = nullptr, *Label12J = nullptr;
    QPushButton *BitBtn11J = nullptr, *BitBtn15J = nullptr, *OKBtnJ = nullptr,
                *CancelBtnJ = nullptr;
};
