#pragma once
// The button column that " Отчет " and "График" share: "Сохранить", "Открыть", "Стереть" and
// "Печать" act on the page shown; "Оформить" opens the report's data on any page; "Запись" and
// "Останов" start and stop the graph's recording. The column only says which was pressed; the
// window passes it on to the page it concerns.

#include <QWidget>

class QPushButton;

class ReportButtons : public QWidget {
    Q_OBJECT
public:
    ReportButtons();

    // "Запись" while the graph is not recorded, "Останов" while it is.
    void ShowGraphRecording(bool on);

    void BitBtn1gClick(); // "Сохранить"
    void BitBtn2gClick(); // "Открыть"
    void BitBtn3gClick(); // "Стереть"
    void BitBtn4gClick(); // "Печать"
    void BitBtn9gClick(); // "Оформить"
    void BitBtn7gClick(); // "Запись"
    void BitBtn6gClick(); // "Останов"

signals:
    void SaveClicked();
    void OpenClicked();
    void ClearClicked();
    void PrintClicked();
    void FormatClicked();
    void RecordClicked();
    void StopClicked();

private:
    QPushButton *BitBtn1g, *BitBtn2g, *BitBtn3g, *BitBtn4g, *BitBtn9g, *BitBtn7g, *BitBtn6g;
};
