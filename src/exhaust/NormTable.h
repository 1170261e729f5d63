#pragma once
// `NormTable`: the idle-speed exhaust norms by vehicle category group (ListBox1k) and
// neutralisation system (ListBox2k). Groups 0 "M1,N1" and 1 "M2,M3,N2,N3" are the fixed norms of
// ГОСТ Р 52033-2003; groups 2 "Настройка1" and 3 "Настройка2" are the user's own, kept in
// "ZaZizez10.nor" as 8 records of nine little-endian 16-bit integers (group 2 rows 0..3, then
// group 3 rows 0..3), with no header.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

// One row of norms; 0 in a field means there is no norm for that quantity.
struct NormEntry {
    enum Field {
        COMaxAtMin,    // 0.01 %
        COMaxAtRaised, // 0.01 %
        CHMaxAtMin,    // ppm
        CHMaxAtRaised, // ppm
        LambdaMin,     // 0.001, raised idle only
        LambdaMax,     // 0.001
        NMin,          // rpm, highest admissible speed at minimum idle
        NRaisedMin,    // rpm, lowest speed of raised idle
        NRaisedMax,    // rpm, highest speed of raised idle
        FieldCount
    };
    std::array<int16_t, FieldCount> Values{};

    int16_t& operator[](Field field) { return Values[field]; }
    int16_t operator[](Field field) const { return Values[field]; }
    bool operator==(const NormEntry&) const = default;
};
static_assert(sizeof(NormEntry) == 18);

inline constexpr char NormsFileName[] = "ZaZizez10.nor";

// The items of the lists `ListBox1k` (the vehicle category group) and `ListBox2k` (the
// neutralisation system), in table order.
inline constexpr std::array<QStringView, 4> NormGroupNames = {u"M1,N1", u"M2,M3,N2,N3",
                                                              u"Настройка1", u"Настройка2"};
inline constexpr std::array<QStringView, 4> NormSystemNames = {
    u"Нет", u"2х-компонентная", u"3х-компонентная", u"вып. до 01.10.86"};
// The norm category a test was judged by, as the journal keeps it: "M1,N1 / 3х-компонентная";
// empty for indices outside the table.
QString NormCategory(int group, int row);

class NormTable {
public:
    static constexpr int Groups = 4;
    static constexpr int Rows = 4;
    static constexpr int FirstUserGroup = 2;
    static constexpr int FileRecords = (Groups - FirstUserGroup) * Rows;
    static constexpr qsizetype FileBytes = FileRecords * qsizetype(sizeof(NormEntry));

    NormTable() { FillNormDefaults(); }

    // Groups 0 and 1 from the standard, groups 2 and 3 as copies of them row for row.
    void FillNormDefaults();

    // The entry at (group, row). The indices come from the settings file, so anything outside
    // the table gives group 0 row 0 rather than a read past its end.
    const NormEntry& Entry(int group, int row) const;

    // An accepted edit of a user row: sets `NormsEdited`. Groups 0 and 1 are fixed; an attempt to
    // change them (or an index outside the table) changes nothing and returns false.
    bool SetUserEntry(int group, int row, const NormEntry& entry);

    // Set by every accepted user edit; the close then rewrites the norms file.
    bool NormsEdited = false;

    // `LoadUserNorms`: reads the file in the folder over groups 2 and 3. False when it does not
    // open; the rows it does not hold keep what they had.
    bool LoadUserNorms(const QString& programDir);
    // `SaveUserNorms`: rewrites the whole file safely; false when it could not be written.
    bool SaveUserNorms(const QString& programDir) const;

    // The file's bytes for groups 2 and 3.
    QByteArray UserNormsToBytes() const;
    // Takes as many whole records as the bytes hold (at most 8) into the user rows in file order;
    // a short file leaves the later rows as they were. Returns the number of records taken.
    int ReadUserNorms(QByteArrayView bytes);

private:
    std::array<std::array<NormEntry, Rows>, Groups> entries_{};
};
