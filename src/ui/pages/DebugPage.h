#pragma once
// "Отладка": the frame log, the choice of the polling list and of the mechanism ("OLD" learns the
// instrument's objects, "NEW" walks the fixed lists).

#include "ui/pages/Page.h"

class QListWidget;
class QPlainTextEdit;
class QWidget;
struct TProgramSettings;

class DebugPage : public Page {
    Q_OBJECT
public:
    DebugPage(Station& station, UiSeams& seams);

    // The log's heading, the first list, the mechanism the settings keep.
    void Start();
    void Store(TProgramSettings& settings) const;
    // The page's content is shown only with the debug pages.
    void SetShown(bool on);

    QWidget* Panel7 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* RadioGroup1 = nullptr; // "Механизм"
};
