#pragma once
// The current value of every (group, item) the analyser reports, as the short texts it sent.
// Groups 1..16, items 1..21; written only by the exchange engine (and the demonstration mode).

#include "link/ProtocolNames.h"

#include <QString>
#include <array>

class ReadingsTable {
public:
    static constexpr int Groups = Line::Group::Last;
    static constexpr int Items = 21;
    static constexpr int TextLimit = 6;

    ReadingsTable() { Reset(); }

    static bool Valid(int group, int item)
    {
        return group >= 1 && group <= Groups && item >= 1 && item <= Items;
    }
    // The text at (group, item); outside the table an empty text.
    const QString& At(int group, int item) const;
    // Stores at most 6 characters; ignores positions outside the table.
    void Set(int group, int item, const QString& text);
    // Every entry "0", as after start and after "Связь"; none counts as received any more.
    void Reset();
    // Whether a value arrived at (group, item) since the last Reset.
    bool Received(int group, int item) const
    {
        return Valid(group, item) && received_[group - 1][item - 1];
    }

private:
    std::array<std::array<QString, Items>, Groups> cells_;
    std::array<std::array<bool, Items>, Groups> received_{};
};
