#pragma once
// "Журнал": the station's protocols in a table, newest first, filtered as the user types the
// beginning of a vehicle number (`Edit1J`) or of an owner (`Edit2J`) and by a range of days
// (`CheckBox1J`/`DateTimePicker1J` from, `CheckBox2J`/`DateTimePicker2J` to). The table
// (`StringGridJ`) fetches a page of rows at a time as it is scrolled, so it opens at once however
// large the journal is. "Открыть" (or a double click, or Enter) loads the protocol into " Отчет "
// as "Открыть" of its file does; "Печать" prints it again; "Экспорт" writes the rows that pass the
// filter as a CSV table; "Импорт" records the protocols and instrument records of the folders Text,
// Protokol and DbKoeff that the journal lacks; "Настройки" opens the journal's options. The window
// is not modal: the user works on while it is open.

#include "journal/JournalStore.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

class JournalModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Station;
class UiSeams;

class JournalWindow : public QDialog {
    Q_OBJECT
public:
    // How long typing pauses before the table follows it.
    static constexpr int TypingPauseMs = 250;

    JournalWindow(Station& station, UiSeams& seams, QWidget* parent = nullptr);

    // The rows afresh with the filter the controls hold (on showing, after a record, after the
    // journal was opened again).
    void Refresh();
    // The filter the controls hold.
    JournalFilter Filter() const;
    // A control of the filter changed: the table follows once typing pauses (`TimerJ`).
    void FilterEdited();
    void TimerJTimer();

    void BitBtn1JClick(); // "Открыть"
    void BitBtn2JClick(); // "Печать"
    void BitBtn3JClick(); // "Экспорт"
    void BitBtn4JClick(); // "Импорт"
    void BitBtn5JClick(); // "Настройки"

    // The row the user points at (the current row of the table), -1 when none.
    int CurrentRow() const;
    void SelectRow(int row);
    // The rows the table holds now, and the text of a cell (`JournalColumn`).
    int RowsShown() const;
    QString CellText(int row, int column) const;
    // `Label1J`: how many rows, from where.
    QString StatusText() const;

    QTimer TimerJ; // the pause after typing

signals:
    // "Открыть": the protocol's lines for the report page.
    void OpenRequested(const QStringList& lines);
    void OptionsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The chosen row's whole protocol, with its lines; nothing (and the user told) when there is
    // no row or the journal no longer has it.
    std::optional<ProtocolEntry> ChosenProtocol();
    void ShowCount(int rows, bool more);

    Station& station_;
    UiSeams& seams_;
    JournalModel* model_ = nullptr;

    QLineEdit *Edit1J = nullptr, *Edit2J = nullptr;
    QCheckBox *CheckBox1J = nullptr, *CheckBox2J = nullptr;
    QDateEdit *DateTimePicker1J = nullptr, *DateTimePicker2J = nullptr;
    QTableView* StringGridJ = nullptr;
    QLabel* Label1J = nullptr;
    QPushButton *BitBtn1J = nullptr, *BitBtn2J = nullptr, *BitBtn3J = nullptr, *BitBtn4J = nullptr,
                *BitBtn5J = nullptr, *BitBtn6J = nullptr;
};
