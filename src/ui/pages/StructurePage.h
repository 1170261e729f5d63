#pragma once
// "Структура": the instrument's objects as a tree, the connection and the method's parameters.

#include "ui/pages/Page.h"

class QLabel;
class QTableWidget;
class QTreeView;
class QWidget;

class StructurePage : public Page {
    Q_OBJECT
public:
    StructurePage(Station& station, UiSeams& seams);

    void Start();
    // The page's content is shown only with the debug pages.
    void SetShown(bool on);
    void ShowConnection(const QString& text);

    QWidget* Panel6 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
};
