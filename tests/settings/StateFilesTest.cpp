/*
 * Checks how the program's small state files are read at start-up and written at close, all inside
 * throwaway temporary folders. LoadOrgLines, ParseOrgLines and SaveOrgLines handle the two
 * organisation lines, stored in Windows-1251 and cut to 64 characters. LoadStateFiles gathers
 * every file it finds into one StateFileContents, fills the given NormTable, and treats missing or
 * unreadable files as absent. SaveSettings always writes the main settings file, but rewrites the
 * norms and organisation files only when told they changed. A short norms file is copied aside
 * under a new name and rewritten from whatever records it still held.
 */
#include "settings/StateFiles.h"

#include "common/Text1251.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the full path of a file directly inside the temporary folder.
QString In(const QTemporaryDir& dir, const char* name)
{
    return QDir(dir.path()).filePath(QLatin1String(name));
}

} // namespace

TEST(StateFiles, OrgLinesAreCutTo64WhenRead)
{
    // The text is padded to 70 characters, so reading must drop the last six.
    const QString seventy = QStringLiteral("ООО \"Станция техосмотра\" ").leftJustified(70, u'Ж');
    QTemporaryDir dir;
    EXPECT_FALSE(LoadOrgLines(dir.path()).has_value()); // no file: the built-in lines stay

    ASSERT_TRUE(PutFile(In(dir, "Zorg_Lite.sto"), Text1251::Encode(seventy) + "\r\n"));
    const auto org = LoadOrgLines(dir.path());
    ASSERT_TRUE(org.has_value());
    EXPECT_EQ(org->OrgLine1, seventy.left(64));
    EXPECT_TRUE(org->OrgLine2.isEmpty());

    // Only the first two lines are kept, and empty input gives a default OrgLines rather than no
    // value.
    EXPECT_EQ(ParseOrgLines("one\r\ntwo\r\nthree"), (OrgLines{"one", "two"}));
    EXPECT_EQ(ParseOrgLines(""), OrgLines{});
}

TEST(StateFiles, OrgLinesAreWrittenAsTwo1251LinesOfAtMost64)
{
    QTemporaryDir dir;
    const QString seventy(70, u'Я');
    // The second line holds a CR LF pair, so saving must keep the file at exactly two lines.
    ASSERT_TRUE(SaveOrgLines(dir.path(), {seventy, QStringLiteral("тел.\r\nфакс")}));
    // The line break inside a line is written as two spaces, one for each of CR and LF.
    EXPECT_EQ(FileBytes(In(dir, "Zorg_Lite.sto")),
              QByteArray(64, '\xDF') + "\r\n" + Text1251::Encode(u"тел.  факс") + "\r\n");
}

TEST(StateFiles, StartUpTakesEveryFileThatIsThereAndKeepsTheRest)
{
    QTemporaryDir dir;
    NormTable norms;
    StateFileContents none = LoadStateFiles(dir.path(), norms);
    EXPECT_FALSE(none.PrinterHeaderLines || none.Org || none.GasList);
    // With no norms file the table keeps its built-in values, in which these two entries are
    // equal.
    EXPECT_EQ(norms.Entry(3, 2), norms.Entry(1, 2));

    ASSERT_TRUE(PutFile(In(dir, "nastr.set"), Text1251::Encode(u"ООО\r\nТехосмотр\r\n")));
    ASSERT_TRUE(PutFile(In(dir, "Zorg_Lite.wyb"), Text1251::Encode(u"\r\nвоздух\nПГС1\r\n\r\n")));
    ASSERT_TRUE(PutFile(In(dir, "Zorg_Lite.sto"), Text1251::Encode(u"Организация\r\nАдрес")));
    NormTable edited;
    // Only entry (3, 2) is edited, so a matching entry after loading proves the user norms file
    // was read.
    ASSERT_TRUE(edited.SetUserEntry(3, 2, NormEntry{{1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    ASSERT_TRUE(edited.SaveUserNorms(dir.path()));

    const StateFileContents all = LoadStateFiles(dir.path(), norms);
    EXPECT_EQ(all.PrinterHeaderLines, (QStringList{u"ООО"_s, u"Техосмотр"_s}));
    // Blank lines survive and a bare LF also splits lines, but the final CR LF adds no empty
    // entry.
    EXPECT_EQ(all.GasList, (QStringList{"", u"воздух"_s, u"ПГС1"_s, ""}));
    EXPECT_EQ(all.Org, (OrgLines{u"Организация"_s, u"Адрес"_s}));
    EXPECT_EQ(norms.Entry(3, 2), edited.Entry(3, 2));
    EXPECT_FALSE(all.NormsDamaged);

    // Present but unreadable counts as missing.
    QTemporaryDir odd;
    // Folders carrying the file names make every file present but impossible to read as a file.
    for (const char* name : {"nastr.set", "Zorg_Lite.wyb", "Zorg_Lite.sto", "ZaZizez10.nor"})
        ASSERT_TRUE(QDir().mkdir(In(odd, name)));
    NormTable untouched;
    const StateFileContents unreadable = LoadStateFiles(odd.path(), untouched);
    EXPECT_FALSE(unreadable.PrinterHeaderLines || unreadable.Org || unreadable.GasList);
    EXPECT_FALSE(unreadable.NormsDamaged); // a folder is nobody's norms: left alone
    EXPECT_EQ(untouched.Entry(2, 0), untouched.Entry(0, 0));
}

TEST(StateFiles, CloseRewritesNormsAndOrgLinesOnlyWhenChanged)
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    NormTable norms;
    const OrgLines org{u"Станция"_s, u"Адрес"_s};

    // With the changed flag false, only the main settings file is written.
    ASSERT_TRUE(SaveSettings(dir.path(), TProgramSettings{}, norms, org, false, messages));
    EXPECT_TRUE(QFileInfo::exists(In(dir, "ZORG_LITE.dat")));
    EXPECT_FALSE(QFileInfo::exists(In(dir, "ZaZizez10.nor")));
    EXPECT_FALSE(QFileInfo::exists(In(dir, "Zorg_Lite.sto")));

    ASSERT_TRUE(norms.SetUserEntry(2, 0, NormEntry{}));
    ASSERT_TRUE(SaveSettings(dir.path(), TProgramSettings{}, norms, org, true, messages));
    EXPECT_EQ(FileBytes(In(dir, "ZaZizez10.nor")), norms.UserNormsToBytes());
    EXPECT_EQ(LoadOrgLines(dir.path()), org);
    EXPECT_TRUE(messages.shown.isEmpty());
    // The three files are the settings, norms and organisation files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // no temporary files left
}

TEST(StateFiles, ShortNormsFileIsKeptAsideAndRewrittenWithWhatItHeld)
{
    QByteArray records;
    // Writes 72 two-byte values numbered from 1, which is eight records of nine values, 144 bytes
    // in all.
    for (int k = 0; k < 8 * 9; ++k)
        records.append(char(k + 1)).append('\0');
    struct Case {
        const char* what;
        QByteArray file;
        const char* copy;
    };
    // Earlier copies stay in the folder, so each later damaged load picks the next free suffix:
    // .bad, then .bad.1, then .bad.2.
    const Case cases[] = {
        {"empty", QByteArray(), "ZaZizez10.nor.bad"},
        {"a record and a torn one", records.left(25), "ZaZizez10.nor.bad.1"},
        {"one byte short", records.left(143), "ZaZizez10.nor.bad.2"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutFile(In(dir, "ZaZizez10.nor"), c.file));
        NormTable norms;
        const StateFileContents contents = LoadStateFiles(dir.path(), norms);
        const QString copy = In(dir, c.copy);
        EXPECT_TRUE(contents.NormsDamaged);
        EXPECT_EQ(contents.NormsBadCopy, copy);
        EXPECT_EQ(FileBytes(copy), c.file);

        NormTable expected;
        // Reading the damaged bytes into a fresh table gives the expected result: whole records
        // are kept and the rest stay at their defaults.
        expected.ReadUserNorms(c.file);
        EXPECT_EQ(norms.UserNormsToBytes(), expected.UserNormsToBytes());
        EXPECT_EQ(FileBytes(In(dir, "ZaZizez10.nor")), expected.UserNormsToBytes());
        // Repairing a damaged file does not mark the norms as edited by the user.
        EXPECT_FALSE(norms.NormsEdited);
        // The expected message is the same in all three cases and names the copy in native
        // separators.
        EXPECT_EQ(NormsLoadMessage(contents),
                  u"Поврежденный файл норм сохранен как %1; недостающие нормы «Настройка1» и "
                  u"«Настройка2» установлены по умолчанию."_s.arg(QDir::toNativeSeparators(copy)));
    }
    for (const Case& c : cases)
        EXPECT_EQ(FileBytes(In(dir, c.copy)), c.file) << c.what;

    // The rewritten file is whole: the next start takes it without a word.
    NormTable next;
    const StateFileContents again = LoadStateFiles(dir.path(), next);
    EXPECT_FALSE(again.NormsDamaged);
    EXPECT_TRUE(NormsLoadMessage(again).isEmpty());
    // The repaired norms file plus the three damaged copies.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}
