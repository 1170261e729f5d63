#pragma once
// " Отчет ": the exhaust test protocol of one vehicle, built from the captured readings and the
// data of "Оформить"; saved, opened, cleared and printed from the shared button column. A
// protocol saved or printed is recorded in the station's journal, from which it opens again.

#include "ui/pages/Page.h"

#include <QStringList>

class QPlainTextEdit;
struct TProgramSettings;

class ReportPage : public Page {
    Q_OBJECT
public:
    ReportPage(Station& station, UiSeams& seams);

    // A blank protocol with the current date and time.
    void Start();
    // The protocol again from the record (after a capture, "Оформить", "Стереть").
    void Rebuild();
    void BitBtn1gClick(); // "Сохранить"
    void BitBtn2gClick(); // "Открыть"
    void BitBtn3gClick(); // "Стереть"
    void BitBtn4gClick(); // "Печать"
    void BitBtn9gClick(); // "Оформить"
    // The lines of a protocol kept in the journal, opened as "Открыть" opens a file's.
    void OpenProtocol(const QStringList& lines);
    // "EDIT": the protocol can be edited by hand until the program ends.
    void AllowHandEditing();
    QStringList Lines() const;
    // The options' colours of the protocol's text.
    void ApplyColours(const TProgramSettings& s);

signals:
    // "Открыть" ticks "повторная", "Стереть" unticks it.
    void RepeatBoxChanged(bool ticked);
    // "Открыть" read the protocol's fields back from the page: the graph's title follows them.
    void ReportRead();

private:
    // After an open: the repeated analysis shown and the record read back from the page.
    void ReadBack();
    // The protocol saved to `file` (empty: printed) goes into the station's journal.
    void RecordProtocol(const QString& file);

    QPlainTextEdit* Memo10 = nullptr;
};
