/*
 * Turns journal records into a JSON array and back, and uses that to keep records across the end
 * of the program. SpillUnwritten writes the journal's unwritten records to the spill file in the
 * working folder, and RecordSpilled records the file's contents at the next start. Each record
 * becomes an object with its kind tag, the fields every kind shares (id, at, workplace) and its
 * own fields; fixed grids such as the readings and deviations become arrays of arrays. Reading is
 * strict where a wrong shape would spoil the record (common fields, grid sizes, the number) and
 * lenient for plain texts, which read as empty when absent.
 */
#include "journal/JournalSpill.h"

#include "common/SafeFile.h"
#include "journal/Journal.h"
#include "journal/JournalStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A spill file holds what a few hours of a station's work made at most.
constexpr qint64 SpillFileMaxBytes = 64 * 1024 * 1024;

QJsonArray Texts(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// One row of a fixed-size grid, so GridOf can call Texts on each row whatever its length N.
template <std::size_t N> QJsonArray Texts(const std::array<QString, N>& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array << text;
    return array;
}

// Lenient: a value that is not an array gives an empty list, and an item that is not a string
// gives an empty string.
QStringList TextsOf(const QJsonValue& value)
{
    QStringList texts;
    for (const QJsonValue& item : value.toArray())
        texts << item.toString();
    return texts;
}

// Fills `texts` from an array of exactly as many strings; false otherwise.
template <std::size_t N> bool TextsOf(const QJsonValue& value, std::array<QString, N>& texts)
{
    const QJsonArray array = value.toArray();
    if (array.size() != qsizetype(N)) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!array[qsizetype(i)].isString()) return false;
        texts[i] = array[qsizetype(i)].toString();
    }
    return true;
}

// For grids whose rows are fixed arrays of texts, such as the readings and the deviations: each
// row becomes an inner array.
template <typename Grid> QJsonArray GridOf(const Grid& grid)
{
    QJsonArray rows;
    for (const auto& row : grid)
        rows << Texts(row);
    return rows;
}

// Both the outer count and every row's count must match the grid, so a grid of another shape drops
// the whole record instead of filling it in part. For example, a deviation grid with one gas too
// few fails at the first size check.
template <typename Grid> bool ReadGrid(const QJsonValue& value, Grid& grid)
{
    const QJsonArray rows = value.toArray();
    if (rows.size() != qsizetype(grid.size())) return false;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (!TextsOf(rows[qsizetype(i)], grid[i])) return false;
    return true;
}

QJsonObject Common(const char* kind, const QString& id, const QDateTime& at,
                   const QString& workplace)
{
    // `at` is written in StoredDateTime's format, seconds and no zone, the same text the journal's
    // tables keep.
    return {{QStringLiteral("kind"), QLatin1String(kind)},
            {QStringLiteral("id"), id},
            {QStringLiteral("at"), StoredDateTime(at)},
            {QStringLiteral("workplace"), workplace}};
}

template <typename Entry> bool ReadCommon(const QJsonObject& o, Entry& entry)
{
    // A record needs a non-empty id and a time that reads back; the workplace may be empty.
    entry.Id = o.value(QStringLiteral("id")).toString();
    entry.At = DateTimeOfStored(o.value(QStringLiteral("at")).toString());
    entry.Workplace = o.value(QStringLiteral("workplace")).toString();
    return !entry.Id.isEmpty() && entry.At.isValid();
}

QJsonObject ObjectOf(const ProtocolEntry& e)
{
    QJsonObject o = Common("protocol", e.Id, e.At, e.Workplace);
    o.insert(QStringLiteral("vehicle"), e.VehicleNumber);
    o.insert(QStringLiteral("make"), e.Make);
    o.insert(QStringLiteral("owner"), e.Owner);
    o.insert(QStringLiteral("vin"), e.Vin);
    o.insert(QStringLiteral("additional"), e.Additional);
    o.insert(QStringLiteral("decision1"), e.Decision1);
    o.insert(QStringLiteral("decision2"), e.Decision2);
    o.insert(QStringLiteral("cells"), GridOf(e.Cells));
    o.insert(QStringLiteral("category"), e.Category);
    o.insert(QStringLiteral("file"), e.File);
    o.insert(QStringLiteral("hash"), e.Hash);
    o.insert(QStringLiteral("lines"), Texts(e.Lines));
    return o;
}

QJsonObject ObjectOf(const InstrumentEntry& e)
{
    QJsonObject o = Common("instrument", e.Id, e.At, e.Workplace);
    // The instrument kind is kept as a bool: true for a coefficient record, false for a
    // calibration protocol.
    o.insert(QStringLiteral("record"), e.Kind == InstrumentKind::CoefficientRecord);
    o.insert(QStringLiteral("type"), e.Type);
    o.insert(QStringLiteral("serial"), e.Serial);
    o.insert(QStringLiteral("deviation"), GridOf(e.Deviation));
    o.insert(QStringLiteral("file"), e.File);
    o.insert(QStringLiteral("hash"), e.Hash);
    o.insert(QStringLiteral("lines"), Texts(e.Lines));
    return o;
}

QJsonObject ObjectOf(const NumberEntry& e)
{
    QJsonObject o = Common("number", e.Id, e.At, e.Workplace);
    o.insert(QStringLiteral("series"), SeriesName(e.Series));
    // As text: a JSON number is a double, and a serial number must come back to the digit.
    o.insert(QStringLiteral("number"), QString::number(e.Number));
    return o;
}

std::optional<JournalEntry> EntryOf(const QJsonObject& o)
{
    // An unknown or missing kind tag gives nothing.
    const QString kind = o.value(QStringLiteral("kind")).toString();
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    if (kind == u"protocol") {
        ProtocolEntry e;
        // Only the common fields and the grid can drop a protocol; a missing text field reads as
        // empty.
        if (!ReadCommon(o, e) || !ReadGrid(o.value(QStringLiteral("cells")), e.Cells))
            return std::nullopt;
        e.VehicleNumber = text("vehicle");
        e.Make = text("make");
        e.Owner = text("owner");
        e.Vin = text("vin");
        e.Additional = text("additional");
        e.Decision1 = text("decision1");
        e.Decision2 = text("decision2");
        e.Category = text("category");
        e.File = text("file");
        e.Hash = text("hash");
        e.Lines = TextsOf(o.value(QStringLiteral("lines")));
        return e;
    }
    if (kind == u"instrument") {
        InstrumentEntry e;
        if (!ReadCommon(o, e) || !ReadGrid(o.value(QStringLiteral("deviation")), e.Deviation))
            return std::nullopt;
        e.Kind = o.value(QStringLiteral("record")).toBool() ? InstrumentKind::CoefficientRecord
                                                            : InstrumentKind::CalibrationProtocol;
        e.Type = text("type");
        e.Serial = text("serial");
        e.File = text("file");
        e.Hash = text("hash");
        e.Lines = TextsOf(o.value(QStringLiteral("lines")));
        return e;
    }
    if (kind == u"number") {
        NumberEntry e;
        const std::optional<NumberSeries> series = SeriesNamed(text("series"));
        bool ok = false;
        // The number is parsed before ReadCommon runs but is used only when all three checks pass.
        // A missing or non-numeric text leaves `ok` false and drops the record.
        e.Number = text("number").toLongLong(&ok);
        if (!ReadCommon(o, e) || !series || !ok) return std::nullopt;
        e.Series = *series;
        return e;
    }
    return std::nullopt;
}

QString SpillPath(const QString& workingDir)
{
    // The path uses '/' separators; SpillUnwritten converts it for the result that is shown.
    return QDir(workingDir).filePath(QLatin1String(JournalSpillFileName));
}

} // namespace

QByteArray SpillText(const QVector<JournalEntry>& entries)
{
    QJsonArray array;
    for (const JournalEntry& entry : entries)
        array << std::visit([](const auto& e) { return ObjectOf(e); }, entry);
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QVector<JournalEntry> ParseSpill(QByteArrayView text)
{
    QVector<JournalEntry> entries;
    // JSON that does not parse, or a document that is not an array, gives an empty array and so no
    // records. A non-object item becomes an empty object, which EntryOf turns down for lack of a
    // kind.
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray());
    for (const QJsonValue& value : document.array())
        if (std::optional<JournalEntry> entry = EntryOf(value.toObject())) entries << *entry;
    return entries;
}

SpillResult SpillUnwritten(const Journal& journal, const QString& workingDir)
{
    SpillResult result;
    // The path is filled even when nothing is written, so the caller can always name the file.
    result.Path = QDir::toNativeSeparators(SpillPath(workingDir));
    const QVector<JournalEntry> entries = journal.UnwrittenEntries();
    // With no unwritten records, a spill file already there is not touched.
    if (entries.isEmpty()) return result;
    result.Error = WriteFileSafelyReason(SpillPath(workingDir), SpillText(entries));
    // An empty reason counts as written; on a failure Kept stays 0 and Error carries the reason.
    if (result.Error.isEmpty()) result.Kept = int(entries.size());
    return result;
}

int RecordSpilled(Journal& journal, const QString& workingDir)
{
    QFile file(SpillPath(workingDir));
    // No file, or one that cannot be opened, means nothing to record, and the result is 0.
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // At most SpillFileMaxBytes of the file are read.
    const QVector<JournalEntry> entries = ParseSpill(file.read(SpillFileMaxBytes));
    file.close();
    for (const JournalEntry& entry : entries)
        journal.Record(entry);
    // Until the journal has them all the file stays: a program that ends now finds them again
    // next time, and a record recorded twice is still one record.
    if (journal.Unwritten() == 0) file.remove();
    // The count is of records parsed from the file, whether or not the journal has written them
    // yet.
    return int(entries.size());
}
