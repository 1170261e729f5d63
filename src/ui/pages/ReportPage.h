#pragma once
// " Отчет ": the exhaust test protocol of one vehicle, built from the captured readings and the
// data of "Оформить"; saved, opened, cleared and printed from the shared button column.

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
    QPlainTextEdit* Memo10 = nullptr;
};
