/*
 * Imports the protocol, calibration and coefficient files that already exist into the journal.
 * ImportFolders lists each folder's .txt files with TextFiles and hands them to ImportFiles with
 * the matching reader. ImportFiles first asks the caller's known callback about the hash of the
 * raw bytes, so a file already recorded is not parsed again. It then reads the entry and passes it
 * to the caller's record callback. Each reader loads the bytes with Bytes, parses the text with
 * the program's own readers, and lets Complete stamp the file's path, hash and, when missing,
 * time.
 */
#include "journal/JournalImport.h"

#include "reports/ReportFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// The protocols and records are a few kilobytes; anything much larger is not one.
constexpr qint64 MaxBytes = ReportFileMaxBytes;

std::optional<QByteArray> Bytes(const QString& path)
{
    QFile file(path);
    // A file larger than MaxBytes is rejected before anything is read, so it counts as unreadable
    // instead of being loaded whole.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxBytes) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The file's own facts: its name, the hash of its bytes, and its time when the text has none.
template <typename Entry> void Complete(Entry& entry, const QString& path, const QByteArray& bytes)
{
    // The hash replaces any the entry had, so it equals the one ImportFiles asked known about, and
    // a later import finds it. The path is stored absolute, with the platform's separators.
    entry.File = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    entry.Hash = ContentHash(bytes);
    // The modification time is cut to whole seconds, as the journal's entry builders keep their
    // times.
    if (!entry.At.isValid()) {
        const QDateTime modified = QFileInfo(path).lastModified();
        entry.At =
            QDateTime(modified.date(), QTime(modified.time().hour(), modified.time().minute(),
                                             modified.time().second()));
    }
}

QStringList TextFiles(const QString& dir, bool nested)
{
    QStringList files;
    // No folder configured gives no files.
    if (dir.isEmpty()) return files;
    QDirIterator it(dir, {QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files,
                    nested ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    // A path listed by both patterns is kept once. Sorting makes the files go in name order.
    files.removeDuplicates();
    files.sort();
    return files;
}

void ImportFiles(const QStringList& files, int kind,
                 std::optional<JournalEntry> (*read)(const QString&), ImportCounts& counts,
                 QStringList& unreadable,
                 const std::function<bool(int kind, const QString& hash)>& known,
                 const std::function<bool(const JournalEntry& entry)>& record)
{
    for (const QString& path : files) {
        const std::optional<QByteArray> bytes = Bytes(path);
        // A file whose bytes could not be read skips this check. It is counted as unreadable
        // below, because read is never called without bytes.
        if (bytes && known(kind, ContentHash(*bytes))) {
            ++counts.AlreadyThere;
            continue;
        }
        const std::optional<JournalEntry> entry = bytes ? read(path) : std::nullopt;
        if (!entry) {
            ++counts.Unreadable;
            unreadable << QDir::toNativeSeparators(path);
        } else if (record(*entry)) {
            ++counts.Added;
        } else {
            ++counts.AlreadyThere;
        }
    }
}

} // namespace

ImportCounts ImportResult::Total() const
{
    return {Protocols.Added + Calibrations.Added + Coefficients.Added,
            Protocols.AlreadyThere + Calibrations.AlreadyThere + Coefficients.AlreadyThere,
            Protocols.Unreadable + Calibrations.Unreadable + Coefficients.Unreadable};
}

std::optional<JournalEntry> ReadProtocolFileEntry(const QString& path)
{
    const std::optional<QByteArray> bytes = Bytes(path);
    QStringList lines;
    // The bytes are read only for the size limit and the hash. The text itself comes from
    // LoadReportLines.
    if (!bytes || !LoadReportLines(path, lines)) return std::nullopt;
    std::optional<ProtocolEntry> entry = ProtocolEntryFromLines(lines);
    if (!entry) return std::nullopt;
    Complete(*entry, path, *bytes);
    return *entry;
}

std::optional<JournalEntry> ReadCalibrationFileEntry(const QString& path)
{
    const std::optional<QByteArray> bytes = Bytes(path);
    const std::optional<QStringList> lines = bytes ? ReadProtocolFile(path) : std::nullopt;
    if (!lines) return std::nullopt;
    std::optional<InstrumentEntry> entry = CalibrationEntryFromLines(*lines);
    if (!entry) return std::nullopt;
    Complete(*entry, path, *bytes);
    return *entry;
}

std::optional<JournalEntry> ReadCoefficientFileEntry(const QString& path)
{
    const std::optional<QByteArray> bytes = Bytes(path);
    const std::optional<OpenedRecord> record = bytes ? OpenRecordFile(path) : std::nullopt;
    if (!record) return std::nullopt;
    std::optional<InstrumentEntry> entry = CoefficientEntryFromRecord(*record);
    if (!entry) return std::nullopt;
    Complete(*entry, path, *bytes);
    return *entry;
}

ImportResult ImportFolders(const ProgramFolders& folders,
                           const std::function<bool(int kind, const QString& hash)>& known,
                           const std::function<bool(const JournalEntry& entry)>& record)
{
    ImportResult result;
    // Only the coefficient folder is searched into its subfolders. Calibrations and coefficients
    // share the kind EntryKind::Instrument when known is asked. UnreadableFiles collects paths in
    // folder order: Text, Protokol, then DbKoeff.
    ImportFiles(TextFiles(folders.TextDir, false), EntryKind::Protocol, ReadProtocolFileEntry,
                result.Protocols, result.UnreadableFiles, known, record);
    ImportFiles(TextFiles(folders.ProtokolDir, false), EntryKind::Instrument,
                ReadCalibrationFileEntry, result.Calibrations, result.UnreadableFiles, known,
                record);
    ImportFiles(TextFiles(folders.CoeffDir, true), EntryKind::Instrument, ReadCoefficientFileEntry,
                result.Coefficients, result.UnreadableFiles, known, record);
    return result;
}

QString ImportSummary(const ImportResult& result)
{
    const ImportCounts total = result.Total();
    QString text = QStringLiteral("Добавлено в журнал: протоколов — %1, протоколов проверки — %2, "
                                  "записей коэффициентов — %3.")
                       .arg(result.Protocols.Added)
                       .arg(result.Calibrations.Added)
                       .arg(result.Coefficients.Added);
    if (total.AlreadyThere > 0)
        text += QStringLiteral("\nУже были в журнале: %1.").arg(total.AlreadyThere);
    if (total.Unreadable > 0) {
        text += QStringLiteral("\nНе прочитано файлов: %1").arg(total.Unreadable);
        // A few names say where to look; the rest are counted.
        constexpr int Named = 5;
        QStringList first;
        // For example, with 7 unreadable files this appends "Не прочитано файлов: 7 (a.txt, b.txt,
        // c.txt, d.txt, e.txt, …)." The names are file names without their folders.
        for (const QString& path : result.UnreadableFiles.mid(0, Named))
            first << QFileInfo(path).fileName();
        if (!first.isEmpty()) text += QStringLiteral(" (") + first.join(QStringLiteral(", "));
        if (result.UnreadableFiles.size() > Named) text += QStringLiteral(", …");
        if (!first.isEmpty()) text += u')';
        text += u'.';
    }
    return text;
}
