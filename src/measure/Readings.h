#pragma once
// From the texts the analyser sent to checked numbers and to what the readings page shows.

#include "link/ProtocolNames.h"
#include "link/ReadingsTable.h"

#include <QString>
#include <array>
#include <cstdint>

// Where each quantity lies in the readings table: the analyser's (group, item) of it.
namespace ChannelMap {
using Position = Line::ValueKey;
constexpr Position CO = Line::Key::CO, COCorrected = Line::Key::COCorrected, CH = Line::Key::CH,
                   CO2 = Line::Key::CO2, O2 = Line::Key::O2, N = Line::Key::Speed,
                   OilTemperature = Line::Key::OilTemperature, Lambda = Line::Key::Lambda,
                   FuelText = Line::Key::Fuel, NStrokes = Line::Key::Strokes,
                   NSensitivity = Line::Key::Sensitivity, NOx = Line::Key::NOx,
                   CuvetteTemperature = Line::Key::CellTemperature, Pressure = Line::Key::Pressure,
                   ReferenceGain = Line::Key::ReferenceGain;
// Coefficient rows 1..14 are the calibration items of the gas's group, row 15 its reading.
constexpr int CoefficientItem(int row)
{
    return row == 15 ? Line::Item::Reading : row - 1 + Line::Item::FirstCoefficient;
}
} // namespace ChannelMap

// The eight channels in display order.
enum Channel { ChCO, ChCH, ChCO2, ChO2, ChN, ChLambda, ChNOx, ChOil, ChannelCount };

// The eight readings as numbers; note Lambda comes before n here.
struct TReadings {
    double CO = 0;
    int32_t CH = 0;
    double CO2 = 0;
    double O2 = 0;
    double Lambda = 0;
    int32_t n = 0;
    int32_t NOx = 0;
    double Tmas = 0;
};

// Bounds, stored as the instrument's tables keep them: hundredths, thousandths or units.
struct ReadingBounds {
    static constexpr int16_t COMax = 500, CO2Max = 1600, O2Max = 2100; // hundredths
    static constexpr int16_t LambdaMax = 2000;                         // thousandths
    static constexpr int16_t CHMax = 2000, NMax = 6000, NOxMax = 4000;
    static constexpr int16_t OilMin = 20, OilMax = 100;
};

// Turns a reading text into a number; never fails: a text without digits gives 0.
double ParseReading(const QString& text);
// A whole-number text, blanks around allowed; anything else gives 0.
int32_t ParseWhole(const QString& text);

// The eight readings with their bounds applied; CO is the corrected one when asked for.
TReadings ReadReadings(const ReadingsTable& table, bool coCorrected);

// The texts of the eight reading fields, in channel order, each with its leading blank.
std::array<QString, ChannelCount> ReadingTexts(const TReadings& r);

// Which of the eight channels (display order) have a value from the analyser since the link came
// up; a channel without one is shown as " - - - -", not as a made-up 0.
std::array<bool, ChannelCount> ChannelsReceived(const ReadingsTable& table, bool coCorrected);
std::array<QString, ChannelCount> ReadingTexts(const TReadings& r,
                                               const std::array<bool, ChannelCount>& received);

// The capture buttons turn green when n suits the capture (all comparisons strict).
struct CaptureHints {
    bool MinimumGreen = false; // 100 < n < N.мин
    bool RaisedGreen = false;  // Nпов.min < n < Nпов.max
};
CaptureHints CaptureHintsFor(int n, int nMin, int nRaisedMin, int nRaisedMax);

// A captured field: blanks trimmed at both ends, cut to 6 characters.
QString CaptureText(const QString& field);
