/*
 * Checks the norm table's default values, its user groups and their file, in which group 2 then
 * group 3 are stored as eight records of nine little-endian 16-bit values. Groups 0 and 1 are the
 * fixed standard, and groups 2 and 3 start as copies of them. SetUserEntry changes only a user row
 * and sets NormsEdited. SaveUserNorms writes the file, and LoadUserNorms reads it back one whole
 * record at a time, so each record left unread keeps its copy.
 */
#include "exhaust/NormTable.h"
#include "NormFixtures.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QString NormsFile(const QTemporaryDir& dir)
{
    return QDir(dir.path()).filePath(QStringLiteral("ZaZizez10.nor"));
}

void ExpectUserGroupsAreCopies(const NormTable& norms, int fromRecord)
{
    // Record k is group 2 + k / 4, row k % 4, and its copy comes from group k / 4; for example, k
    // = 5 compares group 3 row 1 with group 1 row 1.
    for (int k = fromRecord; k < 8; ++k)
        EXPECT_EQ(norms.Entry(2 + k / 4, k % 4), norms.Entry(k / 4, k % 4)) << "record " << k;
}

} // namespace

TEST(NormTable, StartsWithTheStandardAndUserGroupsAsItsCopies)
{
    QTemporaryDir dir;
    NormTable norms;
    // With no file the load reports false and leaves the default entries in place.
    EXPECT_FALSE(norms.LoadUserNorms(dir.path())); // no file
    EXPECT_EQ(norms.Entry(0, 0), MakeEntry({350, 200, 1200, 600, 0, 0, 1100, 2500, 3500}));
    EXPECT_EQ(norms.Entry(0, 2), MakeEntry({50, 30, 100, 100, 970, 1030, 1100, 2000, 3500}));
    EXPECT_EQ(norms.Entry(0, 3), MakeEntry({450, 0, 0, 0, 0, 0, 1100, 2500, 3500}));
    EXPECT_EQ(norms.Entry(1, 1), MakeEntry({100, 60, 600, 300, 0, 0, 900, 2000, 2800}));
    EXPECT_EQ(norms.Entry(1, 3), MakeEntry({450, 0, 0, 0, 0, 0, 900, 2000, 2800}));
    EXPECT_EQ(norms.Entry(1, 0)[NormEntry::CHMaxAtMin], 2500);
    ExpectUserGroupsAreCopies(norms, 0);
    EXPECT_FALSE(norms.NormsEdited);

    // Indices come from the settings file and may be anything.
    EXPECT_EQ(norms.Entry(4, 0), norms.Entry(0, 0));
    // Both an out-of-range group and an out-of-range row read as entry (0, 0).
    EXPECT_EQ(norms.Entry(1, -1), norms.Entry(0, 0));
}

TEST(NormTable, EditedUserRowComesBackExactlyAtTheNextStart)
{
    QTemporaryDir dir;
    const NormEntry edited = MakeEntry({-1, 32767, -32768, 4, 5, 6, 7, 8, 9});
    NormTable norms;
    EXPECT_FALSE(norms.SetUserEntry(0, 1, edited)); // the standard is fixed
    EXPECT_FALSE(norms.SetUserEntry(2, 4, edited));
    EXPECT_FALSE(norms.NormsEdited);
    ASSERT_TRUE(norms.SetUserEntry(2, 1, edited));
    EXPECT_TRUE(norms.NormsEdited);
    ASSERT_TRUE(norms.SaveUserNorms(dir.path()));

    const QByteArray file = FileBytes(NormsFile(dir));
    ASSERT_EQ(file.size(), 8 * 18);
    // Record 1 starts at byte 18; the values -1, 32767 and -32768 check the sign and both 16-bit
    // extremes.
    EXPECT_EQ(file.mid(18, 18), QByteArray::fromHex("ffffff7f0080040005000600070008000900"));
    EXPECT_EQ(file.left(18), NormTable().UserNormsToBytes().left(18)); // group 2 row 0 untouched

    NormTable next;
    ASSERT_TRUE(next.LoadUserNorms(dir.path()));
    EXPECT_EQ(next.Entry(2, 1), edited);
    EXPECT_EQ(next.Entry(0, 1), NormTable().Entry(0, 1));
    for (int k = 0; k < 8; ++k)
        if (k != 1) {
            EXPECT_EQ(next.Entry(2 + k / 4, k % 4), next.Entry(k / 4, k % 4)) << "record " << k;
        }
    EXPECT_FALSE(next.NormsEdited);
}

TEST(NormTable, ShortFileGivesItsWholeRecordsAndLeavesTheRestAsCopies)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int k = 0; k < 2 * 9; ++k) {
        char le[2];
        qToLittleEndian<qint16>(qint16(100 + k), le);
        bytes.append(le, 2);
    }
    // Seven bytes cannot complete an 18-byte record, so only two records load.
    bytes.append("\x01\x02\x03\x04\x05\x06\x07", 7); // a torn third record
    ASSERT_TRUE(PutFile(NormsFile(dir), bytes));

    NormTable norms;
    ASSERT_TRUE(norms.LoadUserNorms(dir.path()));
    EXPECT_EQ(norms.Entry(2, 0), MakeEntry({100, 101, 102, 103, 104, 105, 106, 107, 108}));
    EXPECT_EQ(norms.Entry(2, 1), MakeEntry({109, 110, 111, 112, 113, 114, 115, 116, 117}));
    ExpectUserGroupsAreCopies(norms, 2);

    NormTable fromBytes;
    // The return value counts whole records read, and 17 bytes make none.
    EXPECT_EQ(fromBytes.ReadUserNorms(QByteArray(17, '\x55')), 0);
    ExpectUserGroupsAreCopies(fromBytes, 0);
    // Only the first 8 × 18 bytes are read, so the count stops at 8.
    EXPECT_EQ(fromBytes.ReadUserNorms(QByteArray(8 * 18 + 40, '\x01')), 8); // the rest is ignored
    // Each value is built from two 0x01 bytes, giving 0x0101.
    EXPECT_EQ(fromBytes.Entry(3, 3)[NormEntry::NRaisedMax], 0x0101);
    EXPECT_EQ(fromBytes.Entry(1, 3), NormTable().Entry(1, 3));
}
