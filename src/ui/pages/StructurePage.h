#pragma once
// "Структура": the instrument's objects as a live tree (objects, their variables with values,
// their methods), the discovery task and cursor, a method call with typed parameters and its
// result, the tree recording every 10 seconds, and the description files of the hidden menu.
// The tree view shows the model's own node tree; expanding a variable's node is what has it
// polled.

#include "link/TreeRecording.h"
#include "ui/pages/Page.h"

#include <QTimer>
#include <array>

struct CallChoice;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeView;
class QWidget;
class StructureModel;
class TProtokol;
class TreeNode;

class StructurePage : public Page {
    Q_OBJECT
public:
    StructurePage(Station& station, UiSeams& seams);
    ~StructurePage() override;

    void Start();
    void ShowAtScale(double scale) override;
    // The page's content is shown only with the debug pages.
    void SetShown(bool on);
    void ShowConnection(const QString& text);
    // What the polling tick and the receive tick report.
    void ShowTask(int task, int objectIndex, int path0, int path1);
    void ShowErrorCount(int count);
    void ShowMethodResult(const TProtokol& frame);

    // The tree view's events; the node is the one at the index the view reports.
    void TreeView1Expanded(TreeNode* node);
    void TreeView1Collapsed(TreeNode* node);
    void TreeView1Click();    // a variable: method 5 prepared for it
    void TreeView1DblClick(); // a method: chosen for execution
    void Button1Click();      // "Выполнить"
    void N4Click();           // "Открыть" a description file
    void N5Click();           // "Сохранить" the model as one
    void N8Click();           // "Выдать доступные типы"
    void N9Click();           // "Записывать данные"
    void N10Click();          // "Остановить запись"
    void Timer3Timer();
    // The demonstration stops the tree recording's tick; "Связь" after it lets a recording that
    // was running go on.
    void PauseTreeRecording(bool paused);

    StructureModel* Model() const { return model_; }
    const TreeRecorder& Recorder() const { return recorder_; }

private:
    void ShowChoice(const CallChoice& choice);
    void ShowRecords();

    QWidget* Panel6 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QLabel* Label1 = nullptr;  // connection
    QLabel* Label2 = nullptr;  // discovery task
    QLabel* Label3 = nullptr;  // object index
    QLabel* Label4 = nullptr;  // path[0]
    QLabel* Label13 = nullptr; // path[1]
    QLabel* Label10 = nullptr; // the chosen object
    QLabel* Label11 = nullptr; // the chosen method
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* RESL = nullptr;
    QLabel* Label6 = nullptr; // records written
    QLabel* Label9 = nullptr; // checksum errors
    QTimer Timer3{this};      // the tree recording

    StructureModel* model_ = nullptr;
    TreeRecorder recorder_;
    int errorsShown_ = -1;
    std::array<int, 4> taskShown_{-1, -1, -1, -1};
};
