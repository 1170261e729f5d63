#pragma once
// The main window on a fresh working folder, with a scripted desktop: questions are answered from
// a list, messages and opened documents are remembered, dialogs run a script instead of a loop,
// the clock stands still and the demonstration draws what the test says.

#include "link/ExchangeTestAccess.h"
#include "ui/MainWindow.h"
#include "ui/Seams.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

// The control named `name` (its control name, as a user or the accessibility bus finds it) among
// the children of `parent`. A missing control fails the test with its name and ends the test.
template <class T> T* Control(const QObject* parent, const QString& name)
{
    T* control = parent ? parent->findChild<T*>(name) : nullptr;
    if (!control) {
        const std::string missing = "no control " + name.toStdString() + " of type " +
                                    T::staticMetaObject.className() + " in " +
                                    (parent ? parent->objectName().toStdString() : "nothing");
        ADD_FAILURE() << missing;
        throw std::runtime_error(missing);
    }
    return control;
}

// The one part of its type in the window: a page, the button column, the link panel.
template <class T> T* Part(const QObject& window)
{
    T* part = window.findChild<T*>();
    if (!part) {
        const std::string missing = std::string("no ") + T::staticMetaObject.className() + " in " +
                                    window.objectName().toStdString();
        ADD_FAILURE() << missing;
        throw std::runtime_error(missing);
    }
    return part;
}

// The reading field of channel `ch` on a page of readings (`Edit8v` … `Edit15v`).
inline QLineEdit* ReadingEdit(const QObject* page, int ch)
{
    return Control<QLineEdit>(page, QStringLiteral("Edit%1v").arg(8 + ch));
}

// The value field of channel `ch` on the graph page (`Edit1g` … `Edit8g`).
inline QLineEdit* GraphEdit(const QObject* page, int ch)
{
    return Control<QLineEdit>(page, QStringLiteral("Edit%1g").arg(1 + ch));
}

// The caption colour of a button or label.
inline QColor TextColour(QWidget* w)
{
    return w->palette().color(QPalette::ButtonText);
}

// What a screen reader could not tell apart in a window: a named control without its control
// name as accessible description, or a field without an accessible name. Qt's own parts aside.
inline QStringList Unnamed(QWidget* window)
{
    QStringList missing;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* c : widgets) {
        const QString name = c->objectName();
        if (name.startsWith(QLatin1String("qt_"))) continue;
        if (!name.isEmpty() && c->accessibleDescription().isEmpty()) missing << name;
        const bool field = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                           qobject_cast<QProgressBar*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
                           qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QComboBox*>(c);
        // A table's header belongs to the table, which carries the name.
        if (field && !qobject_cast<QHeaderView*>(c) && c->accessibleName().isEmpty())
            missing << QStringLiteral("%1 %2 without a name")
                           .arg(QLatin1String(c->metaObject()->className()), name);
    }
    return missing;
}

struct ScriptedSeams : UiSeams {
    std::deque<Answer> answers;
    QStringList asked, informed, warned, opened;
    std::function<void(QDialog&)> onExec;
    QStringList executed;
    QDateTime now{QDate(2024, 5, 17), QTime(13, 5, 1)};
    int draw = 0;

    Answer Ask(QWidget*, const QString& text) override
    {
        asked << text;
        if (answers.empty()) return Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void Inform(QWidget*, const QString& text) override { informed << text; }
    void Warn(QWidget*, const QString& text) override { warned << text; }
    bool Exec(QDialog& dialog) override
    {
        executed << dialog.objectName();
        if (onExec) onExec(dialog);
        return dialog.result() == QDialog::Accepted;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&) override { return openFile; }
    // Files the test picks: what a save dialog was offered, and what it answers.
    QString openFile, saveFile, proposedSave;
    QString SaveFileName(QWidget*, const QString& dir, const QString&, const QString&) override
    {
        proposedSave = dir;
        return saveFile;
    }
    // The print dialog: confirmed with output into this PDF file, or to the system's queue of
    // this name, or cancelled when both are empty; on this paper when one is given.
    QString printToPdf, printerName;
    std::optional<QPageSize> paper;
    bool ChoosePrinter(QWidget*, QPrinter& printer) override
    {
        if (!printToPdf.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printToPdf);
        } else if (!printerName.isEmpty()) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(printerName);
        } else {
            return false;
        }
        if (paper) printer.setPageSize(*paper);
        return true;
    }
    // The default printer is a PDF file: `defaultPrinterPdf`, or, when the test gave none, a file
    // name that cannot be written, so a test never prints on the machine's real printer.
    QString defaultPrinterPdf;
    int defaultPrints = 0;
    void DefaultPrinter(QPrinter& printer) override
    {
        ++defaultPrints;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(defaultPrinterPdf.isEmpty()
                                      ? QStringLiteral("/nonexistent/zorg-lite-test.pdf")
                                      : defaultPrinterPdf);
    }
    bool OpenDocument(const QString& path) override
    {
        opened << path;
        return true;
    }
    QDateTime Now() override { return now; }
    int Draw() override { return draw; }
    // The colour picker answers with these in turn (an invalid colour cancels; none left cancels
    // too) and remembers the colour it was preset with.
    std::deque<QColor> colours;
    QList<QColor> colourPresets;
    QColor ChooseColour(QWidget*, const QColor& initial) override
    {
        colourPresets << initial;
        if (colours.empty()) return {};
        const QColor c = colours.front();
        colours.pop_front();
        return c;
    }
};

struct Window : testing::Test {
    QTemporaryDir dir;
    ScriptedSeams seams;
    std::unique_ptr<TForm1> w;

    // Starts the window; `edit` changes the settings file it finds (none when not given).
    void start(const std::function<void(TProgramSettings&)>& edit = {})
    {
        if (edit) {
            TProgramSettings s;
            edit(s);
            ASSERT_TRUE(WriteSettingsFile(dir.path(), s));
        }
        w = std::make_unique<TForm1>(dir.path(), seams);
    }
    // Without the automatic "Связь", so nothing probes ports.
    void startQuiet(const std::function<void(TProgramSettings&)>& edit = {})
    {
        start([&](TProgramSettings& s) {
            s.StartLinkAtStartup = 0;
            if (edit) edit(s);
        });
    }
    void TearDown() override { w.reset(); }
};
