// Instrument commands on a pseudo-terminal: what actually goes out on the line.
#include "PtyPair.h"
#include "WindowFixture.h"
#include "ui/LinkPanel.h"
#include "ui/pages/ReadingButtons.h"

#include <QLabel>
#include <QStatusBar>

namespace {

// Only the address of a decoded frame, its object and method, is kept, because the tests compare
// nothing else.
struct Frame {
    int object, method;
};

// Feeds the bytes one at a time into a fresh TProtokol and, after each byte, drains every frame
// the decoder reports, so no completed frame is missed; a trailing partial frame is discarded
// along with the decoder.
std::vector<Frame> Frames(const std::vector<uint8_t>& bytes)
{
    TProtokol rx;
    std::vector<Frame> out;
    for (uint8_t b : bytes) {
        rx.PutByte(b);
        while (rx.NextFrame())
            out.push_back({rx.Object, rx.Method});
    }
    return out;
}

// Opens port 1 on the pseudo-terminal at 9600 baud, so whatever the link writes can be read back
// from the other end of the pty.
struct OnLine : Window {
    PtyPair pty;
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        startQuiet();
        PortMap map;
        map.Set(1, pty.devicePath());
        // The map has to be set before Open, because Open looks up port 1 through it.
        LinkTestAccess::System(w->Home().Link()).Port->SetMap(map);
        ASSERT_TRUE(LinkTestAccess::System(w->Home().Link()).Port->Open(1, 9600));
        Inside(w->Home().Link()).IdentityRequested = false;
    }
    // Two poll ticks, then everything the pty received; the tests expect one frame per tick.
    std::vector<Frame> sentByTwoTicks()
    {
        LinkTestAccess::PollTick(w->Home().Link());
        LinkTestAccess::PollTick(w->Home().Link());
        return Frames(pty.read(300));
    }
};

} // namespace

TEST_F(OnLine, ACommandPressedTwiceBeforeATickSendsOneFrame)
{
    Part<ReadingButtons>(*w)->BitBtn23vClick();
    Part<ReadingButtons>(*w)->BitBtn23vClick();
    // Two presses before a tick still give exactly two frames: one for the command, then the
    // regular request.
    std::vector<Frame> sent = sentByTwoTicks();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].object, 47);
    EXPECT_EQ(sent[0].method, 26);
    EXPECT_EQ(sent[1].method, 0); // then the readings list again (pump status first)

    // Pump, then zero before the tick: only zero goes out.
    Part<ReadingButtons>(*w)->BitBtn23vClick();
    Part<ReadingButtons>(*w)->BitBtn24vClick();
    sent = sentByTwoTicks();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, 18);
    // The second frame is checked against both 18 and 26, which shows the replaced command was not
    // sent on the later tick either.
    EXPECT_NE(sent[1].method, 18);
    EXPECT_NE(sent[1].method, 26);
}

TEST_F(OnLine, AnUnpluggedAdapterShowsThePortUnavailableOnTheNextLink)
{
    w->Home().Settings().PortChoiceMode = uint32_t(PortChoice::Fixed);
    w->Home().Settings().FixedPort = 1;
    Part<LinkPanel>(*w)->BitBtn1SClick();
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("порт COM1"));
    // With the master closed and port 1 mapped to a path that does not exist, the next attempt to
    // open port 1 fails.
    pty.closeMaster();
    PortMap gone;
    gone.Set(1, QStringLiteral("/nonexistent/zorg-unplugged"));
    LinkTestAccess::System(w->Home().Link()).Port->SetMap(gone);
    // One poll tick and one receive tick let the link meet the failure before the next press of
    // the link button.
    LinkTestAccess::PollTick(w->Home().Link());
    LinkTestAccess::ReceiveTick(w->Home().Link());
    Part<LinkPanel>(*w)->BitBtn1SClick();
    // Only the prefix naming the port and its path is fixed; the reason after the colon is not
    // compared.
    EXPECT_TRUE(
        Control<QLabel>(w->statusBar(), "Label1S")
            ->text()
            .startsWith(QStringLiteral("порт COM1 (/nonexistent/zorg-unplugged) недоступен: ")));
}
