#pragma once
// The program's state between runs, all in `ProgramDir`:
//   ZORG_LITE.dat  the settings record (ProgramSettings.h)          read at start, written at close
//   ZaZizez10.nor  the user norms (reports/NormTable.h)              written when `NormsEdited`
//   Zorg_Lite.sto  the report's two organisation lines              written when `OrgChanged`
//   Zorg_Lite.wyb  the recording's gas list, one name per line      only ever read
//   nastr.set      the printer header lines                          read here, saved by the
//                                                                    printer page
// Text files are Windows-1251 with CR LF. Every file is replaced safely (temporary file, then
// rename), so a crash or a full disk never leaves a half-written one. A missing or unreadable text
// file leaves the built-in values and says nothing; a damaged settings or norms file is moved
// aside before the defaults replace it, and the start-up can tell the user where it went.

#include "common/MessageSink.h"
#include "exhaust/NormTable.h"
#include "settings/ProgramSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr char OrgLinesFileName[] = "Zorg_Lite.sto";
inline constexpr char GasListFileName[] = "Zorg_Lite.wyb";
inline constexpr char PrinterHeaderFileName[] = "nastr.set";

struct OrgLines {
    static constexpr qsizetype MaxLength = 64;
    QString OrgLine1;
    QString OrgLine2;
    bool operator==(const OrgLines&) const = default;
};

// The first two lines, each cut to 64 characters; a missing second line is empty.
OrgLines ParseOrgLines(QByteArrayView bytes);
// Nothing when Zorg_Lite.sto does not exist or cannot be read: the built-in lines stay.
std::optional<OrgLines> LoadOrgLines(const QString& programDir);
// Writes both lines, each cut to 64 characters and kept on its own line.
bool SaveOrgLines(const QString& programDir, const OrgLines& lines);

// The gas names of Zorg_Lite.wyb; nothing when it does not exist or cannot be read.
std::optional<QStringList> LoadGasList(const QString& programDir);
// The lines of nastr.set for the printer header editor; nothing when it does not exist or cannot
// be read.
std::optional<QStringList> LoadPrinterHeaderLines(const QString& programDir);

// What the start-up takes from the text state files; an empty optional keeps the built-in value.
struct StateFileContents {
    std::optional<QStringList> PrinterHeaderLines;
    std::optional<OrgLines> Org;
    std::optional<QStringList> GasList;
    // ZaZizez10.nor was there but did not hold all 8 records (or could not be read).
    bool NormsDamaged = false;
    QString NormsBadCopy; // where the damaged norms file was kept; empty if none was made
};

// `LoadStateFiles`: nastr.set, ZaZizez10.nor (over groups 2 and 3 of `norms`, which the caller has
// filled with `FillNormDefaults` first), Zorg_Lite.sto and Zorg_Lite.wyb.
// A norms file short of its 8 records gives the whole records it holds; it is moved aside to
// ZaZizez10.nor.bad (or .bad.1 ...) and rewritten at once with the user rows as they now stand,
// so that what the user sees is what the next start reads.
StateFileContents LoadStateFiles(const QString& programDir, NormTable& norms);

// The one message for the user about a damaged norms file, in Russian; empty when there is none.
QString NormsLoadMessage(const StateFileContents& contents);

// `SaveSettings`: at close. Writes ZORG_LITE.dat; when that fails shows "Диск защищен от записи."
// through `messages` and leaves the old file as it was. Then, each only when changed and
// silently: ZaZizez10.nor (`norms.NormsEdited`) and Zorg_Lite.sto (`orgChanged`).
// Returns whether ZORG_LITE.dat was written.
bool SaveSettings(const QString& programDir, const TProgramSettings& settings,
                  const NormTable& norms, const OrgLines& org, bool orgChanged,
                  MessageSink& messages);
