// k7sim's instrument behind the serial device interface, in this process: a port opens it like a
// device, its answers take the line's time (or none, unpaced), it holds one port at a time,
// keeps nothing from before an open, falls silent and speaks again, and hands answers over in
// two pieces when asked, as k7sim on its pseudo-terminal does.

#include "MemoryAnalyser.h"
#include "link/Exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return done();
}

std::vector<uint8_t> IdentityRequest()
{
    TProtokol request;
    request.SetMessage(Line::Object::Identity, Line::Method::Read, 0,
                       {Line::Data::IdentityKey, Line::Data::NoItem, Line::Data::End});
    return request.Encode(TProtokol::RequestStart, 0);
}

// What a port hears: the bytes it reads, and the frames they make.
struct Heard {
    TSerial& port;
    std::vector<uint8_t> bytes;
    TProtokol frames;
    int frameCount = 0;
    QElapsedTimer clock;
    qint64 lastFrameAt = -1;

    explicit Heard(TSerial& p) : port(p) { clock.start(); }
    // Reads what came; the frames heard so far.
    int Take()
    {
        uint8_t buffer[256];
        while (const uint32_t n = port.Read(buffer, sizeof buffer)) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            for (uint32_t i = 0; i < n; ++i)
                frames.PutByte(buffer[i]);
            while (frames.NextFrame()) {
                ++frameCount;
                lastFrameAt = clock.elapsed();
            }
        }
        return frameCount;
    }
};

} // namespace

// The identity request answered over a paced and an unpaced line: the answer (33 bytes) is the
// analyser's, and on the paced line it cannot come before the request's and its own bytes have
// crossed the line at 960 bytes a second.
TEST(MemoryAnalyser, AnswersAPortWithTheLinesTiming)
{
    for (const bool pace : {true, false}) {
        SCOPED_TRACE(pace ? "paced" : "unpaced");
        k7sim::LineOptions options;
        options.pace = pace;
        k7sim::MemoryAnalyser analyser(options);
        auto port = analyser.MakePort(3);
        ASSERT_TRUE(port->Open(3, 9600)) << port->OpenError().toStdString();
        EXPECT_EQ(port->DevicePath(), k7sim::MemoryAnalyser::DeviceName);
        Heard heard(*port);
        const std::vector<uint8_t> request = IdentityRequest();
        ASSERT_EQ(port->Write(request.data(), static_cast<uint16_t>(request.size())),
                  request.size());
        ASSERT_TRUE(RunUntil([&] { return heard.Take() == 1; }));
        EXPECT_EQ(heard.frames.Object, Line::Object::Identity);
        EXPECT_EQ(heard.frames.Data[0], Line::Data::IdentityKey);
        EXPECT_EQ(heard.bytes.size(), 8u + static_cast<size_t>(heard.frames.DataBytes()))
            << "the answer's frame and nothing else";
        if (pace) {
            const double lineMs = (request.size() + heard.bytes.size()) * 1000.0 / 960;
            EXPECT_GE(heard.lastFrameAt, static_cast<qint64>(lineMs) - 1);
        }
        EXPECT_EQ(analyser.Line().Requests(), 1);
        EXPECT_EQ(port->TotalRead(), heard.bytes.size());
    }
}

TEST(MemoryAnalyser, HoldsOnePortAtATimeAndKeepsNothingFromBeforeAnOpen)
{
    k7sim::LineOptions options;
    options.pace = false;
    k7sim::MemoryAnalyser analyser(options);
    auto first = analyser.MakePort(1);
    auto second = analyser.MakePort(1);
    ASSERT_TRUE(first->Open(1, 9600));
    EXPECT_TRUE(analyser.Held());
    EXPECT_FALSE(second->Open(1, 9600));
    EXPECT_FALSE(second->OpenError().isEmpty());

    // An answer that comes after its asker closed the port is not heard by the next one.
    const std::vector<uint8_t> request = IdentityRequest();
    first->Write(request.data(), static_cast<uint16_t>(request.size()));
    first->Close();
    EXPECT_FALSE(analyser.Held());
    RunUntil([] { return false; }, 50);
    ASSERT_TRUE(second->Open(1, 9600));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(second->BytesWaiting(), 0u);

    // A port whose number leads elsewhere opens no analyser.
    PortMap map;
    map.Set(1, QStringLiteral("/nonexistent/zorg-none"));
    TSerial elsewhere(map, analyser.Devices());
    EXPECT_FALSE(elsewhere.Open(1, 9600));
}

TEST(MemoryAnalyser, FallsSilentAndSpeaksAgain)
{
    k7sim::LineOptions options;
    options.pace = false;
    options.silent = true;
    k7sim::MemoryAnalyser analyser(options);
    auto port = analyser.MakePort();
    ASSERT_TRUE(port->Open(1, 9600));
    Heard heard(*port);
    const std::vector<uint8_t> request = IdentityRequest();
    port->Write(request.data(), static_cast<uint16_t>(request.size()));
    RunUntil([&] { return heard.Take() > 0; }, 100);
    EXPECT_EQ(heard.frameCount, 0);
    EXPECT_EQ(analyser.Line().Requests(), 1) << "heard, but not answered";

    analyser.SetSilent(false);
    port->Write(request.data(), static_cast<uint16_t>(request.size()));
    EXPECT_TRUE(RunUntil([&] { return heard.Take() == 1; }));
}

// The engine on an analyser whose answers come in two pieces 40 ms apart, as a USB or Bluetooth
// adapter hands them over: every answer is waited for to its end, the pause is learned, and no
// request goes into the rest of an answer.
TEST(MemoryAnalyser, AnswersInTwoPiecesAreWaitedForToTheirEnd)
{
    constexpr int pause = 40;
    k7sim::LineOptions options;
    options.burstMs = pause;
    k7sim::MemoryAnalyser analyser(options);
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine{system, table};
    system.Port = analyser.MakePort();
    ASSERT_TRUE(system.Port->Open(1, 9600));
    engine.Start();
    ASSERT_TRUE(RunUntil([&] { return engine.Readings().At(7, 1) != "0"; }));
    const uint64_t answers0 = engine.State().Answers;
    RunUntil([] { return false; }, 1500);
    const uint64_t answers = engine.State().Answers - answers0;
    engine.Pause();

    EXPECT_EQ(engine.State().CutFrames, 0u);
    EXPECT_GE(engine.LearnedPause(), pause * 0.5);
    EXPECT_LE(engine.LearnedPause(), pause * 1.5);
    EXPECT_GE(engine.FrameWait(), 2 * pause);
    EXPECT_LT(engine.FrameWait(), ExchangeEngine::MaxFrameWait);
    EXPECT_GE(answers, static_cast<uint64_t>(750 / (25 + pause)));
    EXPECT_EQ(analyser.Line().RequestsInsideAnswers(), 0);
}
