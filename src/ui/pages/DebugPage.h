#pragma once
// "Отладка": the log of every frame the receive step handles (while "Start / Stop" has it on),
// with what the "OLD" mechanism has to say about an instrument describing itself wrongly; the
// choice of the polling list and of the mechanism ("OLD" learns the instrument's objects, "NEW"
// walks the fixed lists).

#include "ui/pages/Page.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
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

    // The line of one frame the receive step handled (`FrameLogLine`).
    void LogFrame(const QString& line);
    // A line of its own, said whether or not frames are logged.
    void AddNote(const QString& text);

    void BitBtn1Click(); // "Clear"
    void BitBtn2Click(); // "Save": content.txt in the working folder
    void BitBtn3Click(); // "Start / Stop"
    void ListBox1Click();
    void RadioGroup1Click(int item); // "Механизм": 0 "OLD", 1 "NEW"

    // The colour group's colours of the log.
    void ApplyColours(const TProgramSettings& s);

private:
    QWidget* Panel7 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* RadioGroup1 = nullptr; // "Механизм"
};
