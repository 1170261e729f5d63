// The demonstration without a window: it takes the link's place (the conversation paused, the
// port search stopped), fills the link's readings table at once and then every 300 ms, and
// gives the link back when it ends.

#include "measure/Demonstration.h"
#include "measure/Readings.h"

#include <gtest/gtest.h>

TEST(Demonstration, TakesTheLinksPlaceFillsTheTableAndGivesTheLinkBack)
{
    AnalyserLink link;
    link.Start();
    link.PressLink(PortChoice::All, 1, 0); // no port at all: the search goes on
    ASSERT_TRUE(link.Polling());
    ASSERT_TRUE(link.Searching());
    Demonstration demo(link, [] { return 49; });
    std::vector<bool> told;
    QObject::connect(&demo, &Demonstration::RunningChanged,
                     [&](bool running) { told.push_back(running); });

    demo.Start();
    EXPECT_TRUE(demo.Running());
    EXPECT_FALSE(link.Polling());
    EXPECT_FALSE(link.Receiving());
    EXPECT_FALSE(link.Searching());
    EXPECT_EQ(demo.TimerDemo.interval(), 1) << "the first values at once";
    demo.TimerDemoTimer();
    EXPECT_EQ(demo.TimerDemo.interval(), 300);
    EXPECT_DOUBLE_EQ(ReadReadings(link.Readings(), false).CO, 3.69);
    EXPECT_EQ(ReadReadings(link.Readings(), false).n, 849);
    EXPECT_EQ(link.State().Answers, 0u) << "no answer: the link is not shown alive";

    demo.Stop();
    EXPECT_FALSE(demo.Running());
    EXPECT_TRUE(link.Polling());
    EXPECT_TRUE(link.Receiving());
    demo.Stop(); // not running: nothing to end, nothing told
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}
