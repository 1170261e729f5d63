#include "common/Platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using Platform::System;

TEST(Platform, PortDevicesOnEachSystem)
{
    EXPECT_EQ(Platform::WindowsPortDevice(1), QStringLiteral("\\\\.\\COM1"));
    EXPECT_EQ(Platform::WindowsPortDevice(10), QStringLiteral("\\\\.\\COM10"));
    EXPECT_TRUE(Platform::WindowsPortDevice(0).isEmpty());
    EXPECT_TRUE(Platform::WindowsPortDevice(-3).isEmpty());

    struct Case {
        System system;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {System::Windows, "COM3", "\\\\.\\COM3"},
        {System::Windows, "com12", "\\\\.\\COM12"},
        {System::Windows, "COM007", "\\\\.\\COM7"},
        {System::Windows, "\\\\.\\COM4", "\\\\.\\COM4"},
        {System::Windows, "\\\\.\\CNCA0", "\\\\.\\CNCA0"}, // a device of another name
        {System::Windows, "COM0", "COM0"},                 // no such port: the system says so
        {System::Windows, "COM3:", "COM3:"},
        {System::Windows, "COMX", "COMX"},
        {System::Windows, "COM1234", "COM1234"},
        {System::Unix, "COM3", "COM3"}, // a path, relative to the working folder
        {System::Unix, "/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Platform::PortDevice(c.system, QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.expected));
    }
}

// ---- the request to end ----

class EndRequest : public ::testing::Test {
protected:
#ifndef Q_OS_WIN
    // Whatever a test does, the signals get back what they had, so a later SIGTERM still ends the
    // runner.
    void SetUp() override
    {
        sigaction(SIGTERM, nullptr, &term_);
        sigaction(SIGINT, nullptr, &int_);
    }
    void TearDown() override
    {
        sigaction(SIGTERM, &term_, nullptr);
        sigaction(SIGINT, &int_, nullptr);
    }
    struct sigaction term_ {};
    struct sigaction int_ {};
#endif

    // Runs the event loop until `done` holds or 5 s have passed.
    template <typename Done> static void Spin(Done done)
    {
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        tick.start(1);
        loop.exec();
    }
};

// The console handler on Windows calls this from a thread of the system's and, for a closing
// console, must not return before the handler has run in the window's thread.
TEST_F(EndRequest, DeliveredFromAnotherThreadRunsInTheContextsThreadAndIsWaitedFor)
{
    EXPECT_FALSE(Platform::DeliverEndRequest(100)); // nothing set: the system's default applies

    auto context = std::make_unique<QObject>();
    int runs = 0;
    QThread* ranIn = nullptr;
    ASSERT_TRUE(Platform::OnEndRequest(context.get(), [&] {
        ++runs;
        ranIn = QThread::currentThread();
    }));

    std::atomic<int> delivered = -1;
    std::thread system([&] { delivered = Platform::DeliverEndRequest(5000) ? 1 : 0; });
    Spin([&] { return delivered != -1; });
    system.join();
    EXPECT_EQ(delivered.load(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranIn, QThread::currentThread());

    // A window thread that does not come round: the wait ends, said as not handled.
    std::thread late([] { EXPECT_FALSE(Platform::DeliverEndRequest(50)); });
    late.join();
    EXPECT_EQ(runs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);

    // Gone with its context, posted calls included.
    std::thread again([] { EXPECT_TRUE(Platform::DeliverEndRequest(0)); });
    again.join();
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(Platform::DeliverEndRequest(0));
}

TEST_F(EndRequest, ALaterHandlerReplacesTheEarlierOne)
{
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    int firstRuns = 0;
    int secondRuns = 0;
    ASSERT_TRUE(Platform::OnEndRequest(first.get(), [&] { ++firstRuns; }));
    ASSERT_TRUE(Platform::OnEndRequest(second.get(), [&] { ++secondRuns; }));
    first.reset(); // the replaced one going away changes nothing
    ASSERT_TRUE(Platform::DeliverEndRequest(0));
    Spin([&] { return secondRuns > 0; });
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_FALSE(Platform::OnEndRequest(second.get(), {}));
    EXPECT_FALSE(Platform::OnEndRequest(nullptr, [] {}));
}

#ifndef Q_OS_WIN

TEST_F(EndRequest, SignalsRunTheHandlerFromTheEventLoopAndThenGetTheirDispositionsBack)
{
    // An ignored SIGINT (a background job of a shell) is what it gets back afterwards.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_DFL);

    auto context = std::make_unique<QObject>();
    int runs = 0;
    ASSERT_TRUE(Platform::OnEndRequest(context.get(), [&] { ++runs; }));

    ASSERT_EQ(std::raise(SIGTERM), 0); // would end the runner without the hook
    EXPECT_EQ(runs, 0);                // not inside the signal handler
    Spin([&] { return runs > 0; });
    EXPECT_EQ(runs, 1);

    // Signals that come before the loop comes round make one request.
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    Spin([&] { return runs > 1; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);

    // With the handler's context gone the signals have their earlier dispositions, and a signal
    // it never saw is no request for the next handler.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    context.reset();
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    EXPECT_FALSE(Platform::DeliverEndRequest(0));

    auto next = std::make_unique<QObject>();
    int nextRuns = 0;
    ASSERT_TRUE(Platform::OnEndRequest(next.get(), [&] { ++nextRuns; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(nextRuns, 0);
    EXPECT_EQ(runs, 2);
}

#endif
