#pragma once
// What the journal keeps: the exhaust test protocols, the calibration check protocols and the
// coefficient records of the instruments, and the serial numbers issued. Plain records, made
// where the record is born (the page that saved or printed it, or the import); each carries a
// UUID made there, so that a record sent twice to the shared server is still one record.
//
// A record of a text (a protocol, a coefficient record) also carries its whole lines and the
// SHA-256 of its bytes on disk: the same text saved, printed or imported again is the same record.

#include "exhaust/ReportCells.h"
#include "reports/CalibrationProtocol.h"
#include "reports/CoefficientRecords.h"
#include "reports/ExhaustReport.h"
#include "reports/SerialNumbers.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>

struct ProtocolEntry {
    QString Id;        // a UUID in its text form; made by the journal when empty
    QDateTime At;      // the date and time of the test, to the second; now when invalid
    QString Workplace; // the journal's workplace when empty
    QString VehicleNumber;
    QString Make;
    QString Owner;
    QString Vin;
    QString Additional;
    QString Decision1; // "Решение:", the first analysis
    QString Decision2; // "Решение 2:", the repeated analysis
    ReportCells Cells; // the readings of both analyses (columns 2 and 3: the repeated one)
    QString Category;  // the norm category of the test; empty when not known (imported)
    QString File;      // the file written; empty for a protocol printed without being saved
    QString Hash;      // ContentHash of the text; made from `Lines` when empty
    QStringList Lines; // the whole text, as the report page shows it

    bool operator==(const ProtocolEntry&) const = default;
};

// A calibration check protocol (page "ПРОТОКОЛ") or a coefficient record (page " НОМЕР ").
enum class InstrumentKind { CalibrationProtocol, CoefficientRecord };
// The deviations of CO, CH and CO2 from each reference gas, as the protocol shows them ("-1,25",
// "ERROR"); [gas][parameter].
using Deviations = std::array<std::array<QString, 3>, ReferenceGasCount>;

struct InstrumentEntry {
    QString Id;
    QDateTime At;
    QString Workplace;
    InstrumentKind Kind = InstrumentKind::CalibrationProtocol;
    QString Type;
    QString Serial;
    Deviations Deviation; // a calibration protocol's only
    QString File;
    QString Hash;
    QStringList Lines;

    bool operator==(const InstrumentEntry&) const = default;
};

// A serial number issued to an instrument.
struct NumberEntry {
    QString Id;
    QDateTime At;
    QString Workplace;
    NumberSeries Series = NumberSeries::K7;
    qint64 Number = 0;

    bool operator==(const NumberEntry&) const = default;
};

using JournalEntry = std::variant<ProtocolEntry, InstrumentEntry, NumberEntry>;
// The kinds of records as the journal's outbox numbers them: the entry's index in `JournalEntry`.
namespace EntryKind {
inline constexpr int Protocol = 0, Instrument = 1, Number = 2;
}

// The names the journal's tables and the CSV use: "K7", "Lors".
QString SeriesName(NumberSeries series);
std::optional<NumberSeries> SeriesNamed(const QString& name);

// A new record id (a random UUID, without braces).
QString MakeEntryId();
// The hex SHA-256 of a text file's bytes.
QString ContentHash(QByteArrayView bytes);
// The hash of lines as the program writes them (Windows-1251, every line followed by CR LF), so
// a protocol saved, printed or imported from its file has the same hash.
QString LinesHash(const QStringList& lines);

// ---- records of what a page made ----

// An exhaust test protocol saved (`file`) or printed (`file` empty): the vehicle data, the
// decisions and all the readings from the report record, the whole text from `lines`.
ProtocolEntry ProtocolEntryOf(const ExhaustReport& report, const ReportCells& cells,
                              const QStringList& lines, const QString& category,
                              const QString& file, const QDateTime& at);
// A calibration check protocol generated: type, serial number and deviations from its table.
InstrumentEntry CalibrationEntryOf(const QStringList& lines, const CalibrationTable& table,
                                   const QString& type, const QString& serial, const QString& file,
                                   const QDateTime& at);
// A coefficient record generated.
InstrumentEntry CoefficientEntryOf(const QStringList& lines, const QString& type,
                                   const QString& serial, const QString& file, const QDateTime& at);

// ---- records read back from the lines of a file ----

// The date and time on line 5 of an exhaust test protocol, or on line 2 of a coefficient record
// ("Дата: ... Время: ..."), in the system's formats or the usual others; nothing when they do not
// read as a date and a time.
std::optional<QDateTime> ProtocolDateTime(const QStringList& lines);
std::optional<QDateTime> RecordDateTime(const QStringList& lines);
// An exhaust test protocol from its lines (`ParseExhaustReport` for both analyses); nothing
// when the lines are not one (no vehicle and owner lines in their places).
std::optional<ProtocolEntry> ProtocolEntryFromLines(const QStringList& lines);
// A calibration check protocol from its lines (`ReadProtocolIdentity`, the deviations from their
// column); nothing when neither a type nor a serial number is read.
std::optional<InstrumentEntry> CalibrationEntryFromLines(const QStringList& lines);
// A coefficient record from what "Открыть" reads of it (`OpenRecordFile`); nothing when its
// first line does not name a serial number.
std::optional<InstrumentEntry> CoefficientEntryFromRecord(const OpenedRecord& record);
