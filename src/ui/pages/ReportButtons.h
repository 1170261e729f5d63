#pragma once
// The button column that " Отчет " and "График" share: save, open, clear, print, format. The
// buttons stay disabled until those pages offer their files.

#include <QWidget>

class QPushButton;

class ReportButtons : public QWidget {
    Q_OBJECT
public:
    ReportButtons();

    QPushButton *ReportSave, *ReportOpen, *ReportClear, *ReportPrint, *ReportFormat;
};
