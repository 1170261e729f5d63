#pragma once
// `TForm8` "Категории автомобилей ": what the vehicle categories M1..N3 are, and the norm group
// that fits the one chosen.

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

    enum Category { M1, M2, M3, N1, N2, N3 };

    // Before it is shown: M1 for the norm groups of cars (0 and 2), else M2; the list has the
    // focus, and the dialog counts as cancelled until "ОК".
    void FormShow(int normGroup);
    // The norm group of the chosen category: 0 for M1 and N1, 1 for any other or none.
    int ChosenGroup() const;

    void BitBtn1Click(); // "ОК"
    void BitBtn2Click(); // "Отмена"

private:
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
};
