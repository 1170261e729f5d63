/*
 * Shows and edits the calibration check protocol held by `protocol_`. Every change goes through
 * `protocol_` first, and `Show` then copies its lines into `Memo3P` with `showing_` set, so the
 * editor's `textChanged` does not feed them back. Changes to the type or serial fields,
 * reference-gas captures, clearing, undo and the picked date each update `protocol_` and redraw.
 * "ГЕНЕРИРОВАТЬ" saves through `GenerateProtocol`, prints, and records the result in the station's
 * register. The protocol's date is the picked date when there is one, else today.
 */
#include "ui/pages/ProtocolPage.h"

#include "common/Text1251.h"
#include "journal/JournalRecords.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/ReportPrinting.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

ProtocolPage::ProtocolPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetProtocol"), station, seams)
{
    auto* layout = new QHBoxLayout(this);
    Memo3P = Named(new QPlainTextEdit(this), QStringLiteral("Memo3P"));
    Memo3P->setReadOnly(true);
    Memo3P->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3P->setFont(ProtocolFont(10, true));
    Memo3P->setProperty(ShowsProperty, QStringLiteral("Протокол проверки"));
    // Hand edits reach `protocol_` only while it reports itself editable and the text is not being
    // set by `Show`.
    connect(Memo3P, &QPlainTextEdit::textChanged, this, [this] {
        // What the user typed is the protocol from now on.
        if (!showing_ && protocol_.Editable()) protocol_.SetLines(Lines());
    });
    layout->addWidget(Memo3P, 1);

    auto* column = new QVBoxLayout;
    auto* identity = new QFormLayout;
    Edit4PRO = Named(new QLineEdit(this), QStringLiteral("Edit4PRO"));
    Edit5PRO = Named(new QLineEdit(this), QStringLiteral("Edit5PRO"));
    for (QLineEdit* e : {Edit4PRO, Edit5PRO})
        e->setMaximumWidth(140);
    auto* typeLabel = Named(new QLabel(QStringLiteral("Тип:"), this), QStringLiteral("Label1PRO"));
    auto* serialLabel =
        Named(new QLabel(QStringLiteral("Зав.№:"), this), QStringLiteral("Label2PRO"));
    typeLabel->setBuddy(Edit4PRO);
    serialLabel->setBuddy(Edit5PRO);
    identity->addRow(typeLabel, Edit4PRO);
    identity->addRow(serialLabel, Edit5PRO);
    // `SetTypeAndSerial` sets both fields, so it can redraw the protocol twice. A field set to its
    // current text emits nothing.
    connect(Edit4PRO, &QLineEdit::textChanged, this, [this](const QString& type) {
        protocol_.SetType(type, Date());
        Show();
    });
    connect(Edit5PRO, &QLineEdit::textChanged, this, [this](const QString& serial) {
        protocol_.SetSerial(serial, Date());
        Show();
    });
    // Enter in the serial field is passed on as `SerialEntered` for the number page.
    connect(Edit5PRO, &QLineEdit::returnPressed, this, &ProtocolPage::SerialEntered);
    column->addLayout(identity);
    column->addSpacing(8);

    // Buttons appear in the column in the order this helper is called.
    const auto button = [this, column](const char* name, const QString& caption, auto handler) {
        QPushButton* b = MakeButton(QString::fromLatin1(name), caption, this);
        connect(b, &QPushButton::clicked, this, handler);
        column->addWidget(b);
        return b;
    };
    BitBtn6PRO = button("BitBtn6PRO", QStringLiteral("ПГС 1"), [this] { CaptureReferenceGas(0); });
    BitBtn7PRO = button("BitBtn7PRO", QStringLiteral("ПГС 2"), [this] { CaptureReferenceGas(1); });
    BitBtn8PRO = button("BitBtn8PRO", QStringLiteral("ПГС 3"), [this] { CaptureReferenceGas(2); });
    column->addSpacing(8);
    BitBtn15PRO = button("BitBtn15PRO", QStringLiteral("Возврат"), [this] { BitBtn15PROClick(); });
    BitBtn5PRO = button("BitBtn5PRO", QStringLiteral("Очистить"), [this] { BitBtn5PROClick(); });
    column->addSpacing(8);
    BitBtn11PRO =
        button("BitBtn11PRO", QStringLiteral("ГЕНЕРИРОВАТЬ"), [this] { BitBtn11PROClick(); });
    BitBtn12PRO =
        button("BitBtn12PRO", QStringLiteral("Повт.печать"), [this] { BitBtn12PROClick(); });
    BitBtn13PRO = button("BitBtn13PRO", QStringLiteral("Открыть"), [this] { BitBtn13PROClick(); });
    BitBtn6PRO->setToolTip(QStringLiteral("показания на ПГС1 в протокол"));
    BitBtn7PRO->setToolTip(QStringLiteral("показания на ПГС2 в протокол"));
    BitBtn8PRO->setToolTip(QStringLiteral("показания на ПГС3 в протокол"));
    BitBtn11PRO->setToolTip(QStringLiteral("сохранить в \"Protokol\" и напечатать"));
    column->addStretch();
    layout->addLayout(column);
}

void ProtocolPage::Start()
{
    BuildCalibrationProtocol();
}

QDate ProtocolPage::Date() const
{
    // Today comes from `seams_.Now()`, not from the system clock directly.
    return pickedDate_ ? *pickedDate_ : seams_.Now().date();
}

ProtocolHeader ProtocolPage::Header() const
{
    // The header combines the station's two organisation lines with the type, serial and date as
    // they stand now.
    return {station_.Report().OrgLine1, station_.Report().OrgLine2, Edit4PRO->text(),
            Edit5PRO->text(), Date()};
}

void ProtocolPage::Show()
{
    showing_ = true;
    Memo3P->setPlainText(protocol_.Lines().join(QLatin1Char('\n')));
    showing_ = false;
}

QStringList ProtocolPage::Lines() const
{
    return Memo3P->toPlainText().split(QLatin1Char('\n'));
}

void ProtocolPage::BuildCalibrationProtocol()
{
    protocol_.Build(Header());
    Show();
}

void ProtocolPage::CoefficientPassDone()
{
    // Reference gases are loaded only while the link is up; otherwise the table is rebuilt as it
    // is.
    if (station_.LinkAlive()) protocol_.LoadReferenceGases(station_.Link().Readings());
    BuildCalibrationProtocol();
}

void ProtocolPage::CaptureReferenceGas(int gas)
{
    // Readings from before the link went silent are no measurement on this gas.
    if (station_.ReadingsStale()) {
        seams_.Inform(this, QStringLiteral("Нет связи с прибором: показания не записаны."));
        return;
    }
    // The capture takes the current readings, the station's CO-corrected flag and the protocol
    // date.
    protocol_.Capture(gas, station_.Link().Readings(), station_.COCorrected(), Date());
    Show();
}

void ProtocolPage::BitBtn5PROClick()
{
    protocol_.Clear(station_.Link().Readings(), Header());
    Show();
}

void ProtocolPage::BitBtn15PROClick()
{
    // Anything other than a Yes answer leaves the protocol unchanged.
    if (seams_.Ask(this, UndoQuestion.toString()) != UiSeams::Yes) return;
    protocol_.Undo();
    Show();
}

void ProtocolPage::BitBtn11PROClick()
{
    const QString path = ProtocolFilePath(station_.Folders().ProtokolDir, Edit4PRO->text(),
                                          Edit5PRO->text(), seams_.Now());
    const QStringList lines = Lines();
    // `GenerateProtocol` asks its questions through the callback and reports messages through this
    // page as its `MessageSink`, which shows them in an information box.
    const ProtocolGenerateResult r = GenerateProtocol(
        path, lines, [this](const QString& q) { return seams_.Ask(this, q) == UiSeams::Yes; },
        *this);
    // The cases are: saved, which is recorded with its path; printed but not saved, which is
    // recorded with no path; and neither, which is not recorded. A failed print only shows a
    // notice.
    if (r.Saved) RecordGenerated(lines, path);
    if (!r.Print) return;
    if (!PrintProtocol())
        seams_.Inform(this, QStringLiteral("Печать не удалась: принтер недоступен."));
    else if (!r.Saved)
        RecordGenerated(lines, {}); // not filed, but given out on paper
}

void ProtocolPage::RecordGenerated(const QStringList& lines, const QString& file)
{
    // The journal gets the lines as they come back from `Text1251`'s encoding, not the editor's
    // text directly.
    const QStringList kept = Text1251::SplitLines(Text1251::EncodeLines(lines));
    const QString path =
        file.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    station_.Register().Record(CalibrationEntryOf(kept, protocol_.Table(), Edit4PRO->text(),
                                                  Edit5PRO->text(), path,
                                                  QDateTime(Date(), seams_.Now().time())));
}

void ProtocolPage::BitBtn12PROClick()
{
    if (!PrintProtocol())
        seams_.Inform(this, QStringLiteral("Печать не удалась: принтер недоступен."));
}

bool ProtocolPage::PrintProtocol()
{
    QPrinter printer(QPrinter::HighResolution);
    seams_.DefaultPrinter(printer);
    // The lines' spacing follows their font's height on this printer.
    const QStringList lines = Lines();
    // The layout takes two passes. The first, with height 0, finds the font; the second uses that
    // font's pixel height on this printer. An empty layout skips the second pass.
    PrintLayout layout = ProtocolPrintLayout(lines, 0);
    if (!layout.empty())
        layout = ProtocolPrintLayout(lines, FontPixelHeight(layout.front().Font, printer));
    return PrintLayoutOn(printer, layout);
}

void ProtocolPage::BitBtn13PROClick()
{
    const QString path =
        seams_.OpenFileName(this, station_.Folders().ProtokolDir, TextFileOpenFilter.toString());
    if (path.isEmpty()) return;
    const std::optional<QStringList> lines = ReadProtocolFile(path);
    if (!lines) return; // a file that cannot be read leaves the protocol as it is
    // The protocol is shown before the fields are set. Setting them fires their handlers, which
    // pass the opened type and serial to `protocol_` and redraw again.
    const ProtocolIdentity identity = protocol_.Open(*lines, Date());
    Memo3P->setReadOnly(false);
    Show();
    Edit4PRO->setText(identity.Type);
    Edit5PRO->setText(identity.Serial);
}

void ProtocolPage::SetPickedDate(std::optional<QDate> date)
{
    pickedDate_ = date;
    // The protocol takes the new date, which is today when nothing is picked.
    protocol_.SetDate(Date());
    Show();
}

void ProtocolPage::AllowHandEditing()
{
    // Both `protocol_` and the editor are unlocked, so typed text is kept through `textChanged`.
    protocol_.MakeEditable();
    Memo3P->setReadOnly(false);
}

void ProtocolPage::SetTypeAndSerial(const QString& type, const QString& serial)
{
    Edit4PRO->setText(type);
    Edit5PRO->setText(serial);
}

void ProtocolPage::ApplyColours(const TProgramSettings& s)
{
    PaintField(Memo3P, s.AnalysisColours[12], s.AnalysisColours[13]);
}

void ProtocolPage::ShowMessage(const QString& text)
{
    seams_.Inform(this, text);
}
