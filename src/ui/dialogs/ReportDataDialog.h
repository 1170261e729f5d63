#pragma once
// `TForm3` "Оформление данных": the vehicle's data, the two decisions and, once unlocked with
// "Изменить", the organisation lines of the exhaust test protocol. Enter moves on through the
// fields in the order a worker fills them.

#include "reports/ExhaustReport.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The record into the fields, the organisation lines locked, the focus on the first field.
    void Fill(const ExhaustReport& report);
    // "ОК": the fields into the record; true when the organisation lines were unlocked.
    bool Store(ExhaustReport& report) const;
    void BitBtnChangeClick(); // "Изменить"
    // "Изменить" was pressed: the organisation lines are open to editing.
    bool OrganisationUnlocked() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit *Edit1, *Edit2, *Edit6, *Edit9, *Edit7, *Edit3, *Edit8;
    QListWidget *ListBox1, *ListBox2;
    QPushButton *BitBtnChange, *BitBtnOk, *BitBtnCancel;
};
