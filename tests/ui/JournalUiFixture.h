#pragma once
// What the journal's window tests share: a protocol made on " Отчет " as a user makes it (a
// capture, "Оформить", "Сохранить"), the journal window opened from the menu, and the report
// page's whole state, to hold an open from the journal against "Открыть" of the file.

#include "TestFiles.h"
#include "WaitUntil.h"
#include "WindowFixture.h"
#include "common/SystemFormats.h"
#include "journal/JournalPager.h"
#include "station/Station.h"
#include "ui/GraphChart.h"
#include "ui/dialogs/JournalWindow.h"
#include "ui/dialogs/ReportDataDialog.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReadingsPage.h"
#include "ui/pages/ReportButtons.h"
#include "ui/pages/ReportPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The report page and what it fed: equal after an open from the journal and "Открыть" of the
// same protocol's file.
struct ReportState {
    QStringList Lines;
    ExhaustReport Report;
    ReportCells Cells;
    bool RepeatShown = false;
    bool RepeatTicked = false;
    QStringList GraphTitle;
    bool operator==(const ReportState&) const = default;
};

inline ReportState StateOf(TForm1& w)
{
    return {Part<ReportPage>(w)->Lines(),
            w.Home().Report(),
            w.Home().Cells(),
            w.Home().RepeatShown(),
            Control<QCheckBox>(Part<ReadingButtons>(w), "CheckBox9g")->isChecked(),
            Control<GraphChart>(Part<GraphPage>(w), "Chart3")->TitleLines()};
}

// A workplace's window, worked as its user works it.
struct Workplace {
    TForm1& w;
    ScriptedSeams& seams;

    QTabWidget* userPages() const { return Control<QTabWidget>(&w, "PageControl2"); }
    // The shown CO reading into the report's first analysis ("Зап.Nмин").
    void Capture(const QString& co)
    {
        ++Inside(w.Home().Link()).Answers; // the analyser answers
        w.TimerIndTimer();
        ReadingEdit(Part<ReadingsPage>(w), ChCO)->setText(co);
        userPages()->setCurrentIndex(PageReadings);
        Part<ReadingButtons>(w)->BitBtn25vClick();
        userPages()->setCurrentIndex(PageReport);
    }
    // "Оформить": the vehicle, its owner and the first decision.
    void Format(const QString& vehicle, const QString& owner, int decision = 1)
    {
        seams.onExec = [=](QDialog& d) {
            Control<QLineEdit>(&d, "Edit1")->setText(vehicle);
            Control<QLineEdit>(&d, "Edit2")->setText(owner);
            Control<QLineEdit>(&d, "Edit6")->setText(u"ВАЗ-2107"_s);
            Control<QListWidget>(&d, "ListBox1")->setCurrentRow(decision);
            Control<QPushButton>(&d, "BitBtnOk")->click();
        };
        Control<QPushButton>(Part<ReportButtons>(w), "BitBtn9g")->click();
        seams.onExec = {};
    }
    // A whole protocol, saved as `file`.
    void SaveProtocol(const QString& vehicle, const QString& owner, const QString& co,
                      const QString& file)
    {
        // A minute after the one before: the journal orders its protocols by their time.
        seams.now = seams.now.addSecs(60);
        userPages()->setCurrentIndex(PageReport);
        Capture(co);
        Format(vehicle, owner);
        seams.saveFile = file;
        Control<QPushButton>(Part<ReportButtons>(w), "BitBtn1g")->click();
    }
    // "Файл" → "Журнал".
    JournalWindow* OpenJournal()
    {
        Control<QAction>(&w, "N_Journal")->trigger();
        return Part<JournalWindow>(w);
    }
};

// Types into a field of the journal window as a user does, and waits for the table to follow.
inline void TypeInto(JournalWindow* window, const char* field, const QString& text)
{
    auto* edit = Control<QLineEdit>(window, field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) { // key by key, as Cyrillic letters come from a keyboard
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    ASSERT_TRUE(window->TimerJ.isActive()) << "typing waits for a pause";
    ASSERT_TRUE(WaitUntil([&] { return !window->TimerJ.isActive(); }, 5000));
}

// The vehicle numbers the window shows, top to bottom.
inline QStringList Vehicles(const JournalWindow* window)
{
    QStringList vehicles;
    for (int row = 0; row < window->RowsShown(); ++row)
        vehicles << window->CellText(row, JournalColumn::Vehicle);
    return vehicles;
}
