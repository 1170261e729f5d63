#pragma once
// "ПРОТОКОЛ": the calibration check protocol against the reference gases ПГС1..ПГС3. Captures
// fill a gas's block, "Возврат" brings back the two versions before, "ГЕНЕРИРОВАТЬ" files the text
// in "Protokol", prints it on the default printer and records it in the station's journal,
// "Открыть" reads a filed protocol back. The
// type and serial number (`Edit4PRO`, `Edit5PRO`) are set by the number page
// (`SetTypeAndSerial`); the date is its picker's when that is ticked, else today.

#include "common/MessageSink.h"
#include "reports/CalibrationProtocol.h"
#include "ui/pages/Page.h"

#include <QDate>
#include <QStringList>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct TProgramSettings;

class ProtocolPage : public Page, private MessageSink {
    Q_OBJECT
public:
    ProtocolPage(Station& station, UiSeams& seams);

    // The start-up: the empty protocol.
    void Start();
    // `BuildCalibrationProtocol`: the whole text again from the table (also when the model list of
    // the number page is clicked).
    void BuildCalibrationProtocol();
    // The end of a coefficient pass: the analyser's reference gases (while the link is up), then
    // the whole text.
    void CoefficientPassDone();

    // `CaptureReferenceGas(gas)`, gas 0..2: "ПГС 1".."ПГС 3".
    void CaptureReferenceGas(int gas);
    void BitBtn5PROClick();  // "Очистить"
    void BitBtn15PROClick(); // "Возврат"
    void BitBtn11PROClick(); // "ГЕНЕРИРОВАТЬ"
    void BitBtn12PROClick(); // "Повт.печать"
    void BitBtn13PROClick(); // "Открыть"
    // The date picker of the number page: its date while its box is ticked, else nothing (today).
    void SetPickedDate(std::optional<QDate> date);
    // "EDIT": the protocol can be edited by hand until the program ends.
    void AllowHandEditing();
    // The type and serial number the number page composed head the protocol.
    void SetTypeAndSerial(const QString& type, const QString& serial);
    // The colour group's "  прот." colours.
    void ApplyColours(const TProgramSettings& s);

    QStringList Lines() const;

signals:
    // Enter in the serial number: the number page takes it as the number typed by hand.
    void SerialEntered();

private:
    void ShowMessage(const QString& text) override;
    // On the default printer; false when it could not be started.
    bool PrintProtocol();
    // The protocol generated (saved to `file`, or only printed when that is empty) goes into the
    // station's journal.
    void RecordGenerated(const QStringList& lines, const QString& file);
    ProtocolHeader Header() const;
    QDate Date() const;
    void Show();

    QPlainTextEdit* Memo3P = nullptr;
    QLineEdit* Edit4PRO = nullptr; // type
    QLineEdit* Edit5PRO = nullptr; // serial number
    QPushButton *BitBtn6PRO = nullptr, *BitBtn7PRO = nullptr, *BitBtn8PRO = nullptr;
    QPushButton *BitBtn5PRO = nullptr, *BitBtn15PRO = nullptr, *BitBtn11PRO = nullptr;
    QPushButton *BitBtn12PRO = nullptr, *BitBtn13PRO = nullptr;

    CalibrationProtocol protocol_;
    std::optional<QDate> pickedDate_;
    bool showing_ = false;
};
