#pragma once
// " НОМЕР ": the type designation and factory serial number of the analyser being adjusted
// (group "Гененрация номера", the switches "T" and ".02", manual and automatic numbering, the
// dialog "Последний выданный номер"), and its calibration record in `Memo1N`: "Обновить" reads
// the coefficients, "ГЕНЕРИРОВАТЬ" files the record in "DbKoeff" (and a copy in NumGen), issues
// the number through the station's journal (its server's, when the station shares one), records
// both there and prints the record with its label; "Повт.печать" and "Открыть" bring a record
// back. The page's content is shown only with the debug pages.

#include "common/MessageSink.h"
#include "reports/SerialNumbers.h"
#include "ui/pages/Page.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QTimeEdit;
struct TProgramSettings;

class NumberPage : public Page, private MessageSink {
    Q_OBJECT
public:
    NumberPage(Station& station, UiSeams& seams);
    ~NumberPage() override;

    // The start-up: an empty record, the cell mark and the pickers as the settings keep them, the
    // model "   K73", the number file, `ComposeType`.
    void Start();
    // The page's content is shown only with the debug pages.
    void SetShown(bool on);

    // `LoadNumbers`: the number file of the folder the settings choose.
    void LoadNumbers();
    // `ComposeType`: the type and the next serial number into their fields (and, through
    // `TypeComposed`, into the protocol's), lines 0..2 of the record, the switches' captions.
    void ComposeType();
    // A coefficient pass has ended: its coefficients into lines 4..16 of the record.
    void ShowCoefficients();
    // "ГЕНЕРИРОВАТЬ" as the coefficient passes allow it.
    void ShowGenerateEnabled(bool on);
    // The colour group's colours: " время" and "  дата" behind the pickers, "таб.коэ." for the
    // record.
    void ApplyColours(const TProgramSettings& s);

    // The date of the record: the picker's when its box is ticked, else today.
    QDate CalibrationDate() const;
    // The picker's date while its box is ticked; nothing (today) otherwise.
    std::optional<QDate> PickedDate() const;
    QStringList RecordLines() const; // `Memo1N`

    void ListBox1NClick(); // the model list
    void BitBtn9NClick();  // "T"
    void BitBtn20NClick(); // ".02"
    // Enter in `Edit9N` (or in the protocol's `Edit5PRO`): its text is the number typed by hand.
    void Edit9NEnter();
    void BitBtn28NClick(); // "Изменить"
    void BitBtn29NClick(); // "Установить"
    void BitBtn32NClick(); // "Текущий"
    void BitBtn24NClick(); // "Прям.доступ": the dialog "Последний выданный номер"
    // "SWITCH" in the context menu of "Запись:": "Открыть", "Прям.доступ" and "Изменить" until
    // the program ends.
    void SwitchClick();
    void BitBtn25NClick(); // "Обновить"
    void BitBtn22NClick(); // "ГЕНЕРИРОВАТЬ"
    // `PrintRecord` on the default printer; false when the printer could not be started.
    bool PrintRecord();
    void BitBtn27NClick(); // "Повт.печать"
    void BitBtn23NClick(); // "Открыть"

    // Whether the user view shows "Принтер" ("Обновить" there asks for the printer's clock).
    std::function<bool()> PrinterPageShown;
    // How long to wait for another workplace's lock on the number file; while waiting a dialog
    // says so and lets the user give up.
    NumberLockOptions Lock;

signals:
    // `ComposeType` ran: the protocol's `Edit4PRO` and `Edit5PRO` follow.
    void TypeComposed(const QString& type, const QString& serial);
    void ModelChanged(int model);
    // The date picker or its box changed (also once at the start-up): the protocol's date.
    void PickedDateChanged(std::optional<QDate> date);
    // "Изменить" holds "ГЕНЕРИРОВАТЬ" enabled; "Текущий" lets it go.
    void GenerateHeld();
    void GenerateReleased();
    // "Обновить" started a coefficient pass: the verdict line is cleared, the gauge green.
    void CoefficientPassStarted();
    // "Текущий": the coefficients of the last pass are to be shown again.
    void CoefficientsWanted();

private:
    void ShowMessage(const QString& text) override;
    void ShowControls();
    void SetLine(int line, const QString& text);
    void SetRecord(const QStringList& lines);
    void ShowIdentityLine();
    void ShowCellsAndDateLines();
    void ShowDateLine();
    void StorePickers();
    NumberLockOptions LockOptions();
    void EndWaiting();

    QWidget* Panel4 = nullptr;
    QPlainTextEdit* Memo1N = nullptr;
    QListWidget* ListBox1N = nullptr;
    QPushButton *BitBtn9N = nullptr, *BitBtn20N = nullptr;
    QLineEdit *Edit8N = nullptr, *Edit9N = nullptr, *Edit10N = nullptr, *Edit2N = nullptr;
    QPushButton *BitBtn28N = nullptr, *BitBtn29N = nullptr, *BitBtn32N = nullptr,
                *BitBtn24N = nullptr;
    QCheckBox* CheckBox8n = nullptr; // "Верник 9"
    QCheckBox *DateTimePicker1Check = nullptr, *DateTimePicker2Check = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QPushButton *BitBtn25N = nullptr, *BitBtn22N = nullptr, *BitBtn27N = nullptr,
                *BitBtn23N = nullptr;

    NumberPageState state_;
    NumberRecord numbers_;
    std::unique_ptr<QProgressDialog> waiting_;
    bool starting_ = true;
};
