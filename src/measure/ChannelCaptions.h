#pragma once
// The captions of the eight reading fields, in channel order: the name beside a field, its unit,
// and what the field shows in words (for a screen reader and the graph page's headings).

#include "measure/Readings.h"

struct ChannelCaption {
    const char* Name;
    const char* Unit;
    const char* Shows;
};

inline constexpr ChannelCaption ChannelCaptions[ChannelCount] = {
    {"  CO", "%", "CO, %"},     {"CH", "ppm", "CH, ppm"},     {"CO2", "%", "CO2, %"},
    {"O2", "%", "O2, %"},       {"n", "об/мин", "n, об/мин"}, {"Lambda", "", "Lambda"},
    {"NOx", "ppm", "NOx, ppm"}, {"Tмас", "°C", "Tмас, °C"},
};
