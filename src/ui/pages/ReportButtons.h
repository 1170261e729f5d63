#pragma once
// The button column that " Отчет " and "График" share: "Сохранить", "Открыть", "Стереть" and
// "Печать" act on the page shown; "Оформить" opens the report's data on any page.

#include <QWidget>

class QPushButton;

class ReportButtons : public QWidget {
    Q_OBJECT
public:
    ReportButtons();

    // The file buttons act only where the page shown has files (the graph's are still to come).
    void SetFileButtonsEnabled(bool on);

    QPushButton *BitBtn1g, *BitBtn2g, *BitBtn3g, *BitBtn4g, *BitBtn9g;
};
