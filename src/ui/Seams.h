#pragma once
// Everything the window cannot do by itself in a test: message boxes and questions, modal
// dialogs, file dialogs, opening a document with its application, the clock and the random draw.
// `SystemSeams` is the real desktop; tests pass a scripted double.

#include "measure/Demo.h"
#include "station/Station.h"

#include <QColor>
#include <QDateTime>
#include <QString>

class QDialog;
class QPrinter;
class QWidget;

class UiSeams : public StationClock {
public:
    enum Answer { Yes, No, Cancel };
    virtual ~UiSeams() = default;

    // A warning with Yes, No and Cancel.
    virtual Answer Ask(QWidget* parent, const QString& text) = 0;
    // An information box with OK.
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    // A warning with OK and Cancel (either just closes it).
    virtual void Warn(QWidget* parent, const QString& text) = 0;
    // Shows a dialog modally; true when it was accepted.
    virtual bool Exec(QDialog& dialog) = 0;
    virtual QString OpenFileName(QWidget* parent, const QString& dir, const QString& filter) = 0;
    // `dir` may name the proposed file; a name typed without a suffix gets `defaultSuffix`, and
    // an existing file is asked about before it is chosen.
    virtual QString SaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                                 const QString& defaultSuffix = QString()) = 0;
    // The system's print dialog on `printer`; true when the user confirmed it.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // The system's default printer, without asking: `printer` is left as Qt makes it.
    virtual void DefaultPrinter(QPrinter& printer) = 0;
    // The system's "open" action of the document's application; false when it failed.
    virtual bool OpenDocument(const QString& path) = 0;
    QDateTime Now() override = 0;
    virtual int Draw() = 0; // a whole number 0..49 for the demonstration
    // The system's colour picker preset with `initial`; an invalid colour when it was cancelled.
    virtual QColor ChooseColour(QWidget* parent, const QColor& initial) = 0;
};

class SystemSeams : public UiSeams {
public:
    Answer Ask(QWidget* parent, const QString& text) override;
    void Inform(QWidget* parent, const QString& text) override;
    void Warn(QWidget* parent, const QString& text) override;
    bool Exec(QDialog& dialog) override;
    QString OpenFileName(QWidget* parent, const QString& dir, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                         const QString& defaultSuffix = QString()) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
    void DefaultPrinter(QPrinter& printer) override;
    bool OpenDocument(const QString& path) override;
    QDateTime Now() override;
    int Draw() override;
    QColor ChooseColour(QWidget* parent, const QColor& initial) override;

private:
    DemoDraw draw_ = SystemDemoDraw();
};
