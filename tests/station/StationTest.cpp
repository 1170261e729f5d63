// The station without a window: what its indication tick announces, and its setters saying a
// change once.

#include "station/Station.h"
#include "link/ExchangeTestAccess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The clock always returns the same moment, so ClockTicked can be compared with Now().
struct FixedClock : StationClock {
    QDateTime Now() override { return QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)); }
};

// What a signal carried, each time it came.
template <typename T> struct Heard : std::vector<T> {
    // The signal is connected on construction and each value it carries is appended; since this is
    // a vector, it compares directly with expected vectors.
    template <typename Signal> Heard(Station& station, Signal signal)
    {
        QObject::connect(&station, signal, [this](const T& value) { this->push_back(value); });
    }
};

// dir is declared before station because the station's path is built from it.
struct StationTick : ::testing::Test {
    QTemporaryDir dir;
    Station station{dir.path() + QLatin1Char('/')};
    FixedClock clock;
    std::vector<bool> readings; // stale or not, each time the readings were shown
    Heard<CaptureHints> hints{station, &Station::CaptureHintsShown};
    Heard<bool> alive{station, &Station::LinkAliveShown};
    Heard<QDateTime> ticked{station, &Station::ClockTicked};

    void SetUp() override
    {
        QObject::connect(&station, &Station::ReadingsShown,
                         [this](const ReadingFields&, bool stale) { readings.push_back(stale); });
        // The fixed clock is installed before any tick, and the user view is set because readings
        // are shown only in that view.
        station.SetClock(&clock);
        station.SetUserView(View::User);
    }
    void answer(int speed)
    {
        // Setting the N channel and raising Answers together stand in for an analyser answer
        // arriving since the last tick.
        station.Link().Table().Set(ChannelMap::N.Group, ChannelMap::N.Item, QString::number(speed));
        ++Inside(station.Link()).Answers;
    }
};

TEST_F(StationTick, AnswersSinceTheLastTickKeepTheLinkAliveAndTheReadingsFresh)
{
    answer(150);
    // One tick after an answer should announce a live link, fresh readings and the clock's time.
    station.IndicationTick();
    ASSERT_EQ(alive.size(), 1u);
    EXPECT_TRUE(alive.at(0));
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_FALSE(readings.at(0)); // fresh
    EXPECT_EQ(station.CurrentReadings().n, 150);
    EXPECT_EQ(ticked.at(0), clock.Now());

    const NormEntry& norm = station.Norms().Entry(0, 0);
    // The expected hints come from CaptureHintsFor, called with the same speed and the limits of
    // norm entry 0,0.
    const CaptureHints expected = CaptureHintsFor(
        150, norm[NormEntry::NMin], norm[NormEntry::NRaisedMin], norm[NormEntry::NRaisedMax]);
    const CaptureHints shown = hints.at(0);
    EXPECT_EQ(shown.MinimumGreen, expected.MinimumGreen);
    EXPECT_EQ(shown.RaisedGreen, expected.RaisedGreen);

    // No answer since: the link is silent, the same values are shown marked stale, no hint.
    station.IndicationTick();
    // With no new answer, the second tick reports the link silent, shows the readings as stale and
    // gives no capture hint.
    EXPECT_FALSE(alive.at(1));
    EXPECT_TRUE(readings.at(1));
    EXPECT_TRUE(station.ShownStale());
    const CaptureHints none = hints.at(1);
    EXPECT_FALSE(none.MinimumGreen || none.RaisedGreen);

    // The demonstration's readings are never stale.
    station.SetDemonstration(true);
    station.IndicationTick();
    EXPECT_FALSE(readings.at(2));
}

TEST_F(StationTick, ReadingsAreMeasuredOnlyInTheUserViewAndWhileNotHeld)
{
    struct Case {
        View view;
        bool held;
        bool shown;
    };
    for (const Case c : {Case{View::User, false, true}, Case{View::User, true, false},
                         Case{View::Adjustment, false, false}}) {
        station.SetUserView(c.view);
        station.SetDisplayHeld(c.held);
        // Only the readings are cleared for each case; alive keeps every entry, so it is only
        // checked for being non-empty.
        readings.clear();
        answer(700);
        station.IndicationTick();
        EXPECT_EQ(readings.size(), c.shown ? 1u : 0u);
        EXPECT_FALSE(alive.empty()); // the link's life is shown in every view
    }
}

TEST_F(StationTick, ThePrinterModeTicksTheClockOnlyAndTheSignalsModeAsksForSignals)
{
    Heard<QDateTime> printer{station, &Station::PrinterClockDue};
    int signalsDue = 0;
    QObject::connect(&station, &Station::SignalsDue, [&] { ++signalsDue; });
    // The printer mode should set the fast interval and the signals mode the slow one, so the two
    // values must differ.
    station.Settings().IndIntervalFast = 250;
    station.Settings().IndIntervalSlow = 2000;

    station.Link().SetMode(PollMode::Printer);
    station.IndicationTick();
    EXPECT_EQ(printer.size(), 1u);
    EXPECT_TRUE(readings.empty());
    // The printer mode only announces the clock and shows no readings.
    EXPECT_EQ(station.IndicationTimer().interval(), 250);

    station.Link().SetMode(PollMode::Signals);
    station.IndicationTick();
    EXPECT_EQ(signalsDue, 1);
    EXPECT_EQ(station.IndicationTimer().interval(), 2000);
}

TEST(Station, SettersSayAChangeOnceAndNothingWhenTheValueStays)
{
    QTemporaryDir dir;
    Station station{dir.path() + QLatin1Char('/')};
    Heard<bool> held{station, &Station::DisplayHeldChanged};
    Heard<bool> unsaved{station, &Station::ReportUnsavedChanged};
    Heard<View> view{station, &Station::UserViewChanged};
    Heard<int> model{station, &Station::ModelItemChanged};
    station.SetDisplayHeld(true);
    station.SetDisplayHeld(true);
    station.SetReportUnsaved(true);
    station.SetReportUnsaved(false);
    station.SetUserView(View::Adjustment);  // already so
    station.SetModelItem(NumberModel::K73); // the start-up's choice
    station.SetModelItem(2);
    // A setter signals only a real change: the second SetDisplayHeld(true), the view that is
    // already Adjustment and the model item already chosen at start-up emit nothing.
    EXPECT_EQ(held, std::vector<bool>{true});
    EXPECT_EQ(unsaved, (std::vector<bool>{true, false}));
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(model, std::vector<int>{2});
}

} // namespace
