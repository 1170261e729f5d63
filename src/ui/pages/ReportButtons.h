#pragma once
// The button column that " Отчет " and "График" share: "Сохранить", "Открыть", "Стереть" and
// "Печать" act on the page shown; "Оформить" opens the report's data on any page; "Запись" and
// "Останов" start and stop the graph's recording.

#include <QWidget>

class QPushButton;

class ReportButtons : public QWidget {
    Q_OBJECT
public:
    ReportButtons();

    // "Запись" while the graph is not recorded, "Останов" while it is.
    void ShowGraphRecording(bool on);

    QPushButton *BitBtn1g, *BitBtn2g, *BitBtn3g, *BitBtn4g, *BitBtn9g, *BitBtn7g, *BitBtn6g;
};
