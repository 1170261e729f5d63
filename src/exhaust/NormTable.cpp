#include "exhaust/NormTable.h"

#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

using Row = std::array<int16_t, NormEntry::FieldCount>;

// ГОСТ Р 52033-2003, rows "Нет", "2х-компонентная", "3х-компонентная", "вып. до 01.10.86".
constexpr std::array<std::array<Row, NormTable::Rows>, NormTable::FirstUserGroup> Standard = {{
    {{
        {350, 200, 1200, 600, 0, 0, 1100, 2500, 3500},
        {100, 60, 400, 200, 0, 0, 1100, 2000, 3500},
        {50, 30, 100, 100, 970, 1030, 1100, 2000, 3500},
        {450, 0, 0, 0, 0, 0, 1100, 2500, 3500},
    }},
    {{
        {350, 200, 2500, 1000, 0, 0, 900, 2000, 2800},
        {100, 60, 600, 300, 0, 0, 900, 2000, 2800},
        {50, 30, 200, 200, 970, 1030, 900, 2000, 2800},
        {450, 0, 0, 0, 0, 0, 900, 2000, 2800},
    }},
}};

bool InTable(int group, int row)
{
    return group >= 0 && group < NormTable::Groups && row >= 0 && row < NormTable::Rows;
}

QString FilePath(const QString& programDir)
{
    return QDir(programDir).filePath(QLatin1String(NormsFileName));
}

} // namespace

void NormTable::FillNormDefaults()
{
    for (int group = 0; group < Groups; ++group)
        for (int row = 0; row < Rows; ++row)
            entries_[group][row].Values = Standard[group % FirstUserGroup][row];
}

const NormEntry& NormTable::Entry(int group, int row) const
{
    return InTable(group, row) ? entries_[group][row] : entries_[0][0];
}

bool NormTable::SetUserEntry(int group, int row, const NormEntry& entry)
{
    if (!InTable(group, row) || group < FirstUserGroup) return false;
    entries_[group][row] = entry;
    NormsEdited = true;
    return true;
}

QByteArray NormTable::UserNormsToBytes() const
{
    QByteArray bytes(FileBytes, Qt::Uninitialized);
    char* out = bytes.data();
    for (int group = FirstUserGroup; group < Groups; ++group) {
        for (int row = 0; row < Rows; ++row) {
            qToLittleEndian<qint16>(entries_[group][row].Values.data(), NormEntry::FieldCount, out);
            out += sizeof(NormEntry);
        }
    }
    return bytes;
}

int NormTable::ReadUserNorms(QByteArrayView bytes)
{
    const int records =
        int(std::min<qsizetype>(bytes.size() / qsizetype(sizeof(NormEntry)), FileRecords));
    for (int k = 0; k < records; ++k) {
        NormEntry& entry = entries_[FirstUserGroup + k / Rows][k % Rows];
        qFromLittleEndian<qint16>(bytes.data() + k * sizeof(NormEntry), NormEntry::FieldCount,
                                  entry.Values.data());
    }
    return records;
}

bool NormTable::LoadUserNorms(const QString& programDir)
{
    QFile file(FilePath(programDir));
    if (!file.open(QIODevice::ReadOnly)) return false;
    ReadUserNorms(file.read(FileBytes));
    return true;
}

bool NormTable::SaveUserNorms(const QString& programDir) const
{
    return WriteFileSafely(FilePath(programDir), UserNormsToBytes());
}

QString NormCategory(int group, int row)
{
    if (group < 0 || group >= int(NormGroupNames.size()) || row < 0 ||
        row >= int(NormSystemNames.size()))
        return {};
    return NormGroupNames[size_t(group)].toString() + QStringLiteral(" / ") +
           NormSystemNames[size_t(row)].toString();
}
