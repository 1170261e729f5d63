#pragma once
// The exchange engine on a system without a port: polls compose the send frame, answers are
// poured into the receive frame by the test, and a view records what the engine reports.

#include "link/Exchange.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace exchange_test {

using Bytes = std::vector<uint8_t>;

// What the engine reported, as the window would be told.
struct RecordingView {
    std::vector<QString> identities;
    std::vector<int> gauge;
    std::vector<PrinterJob> jobsDone;
    std::vector<ReceiveFault> faults;
    int fuelType = -1;
    std::optional<PumpStatus> pumpState;
    int coefficientsRead = 0;

    void Listen(ExchangeEngine& e)
    {
        QObject::connect(&e, &ExchangeEngine::IdentityRead,
                         [this](const QString& identity) { identities.push_back(identity); });
        QObject::connect(&e, &ExchangeEngine::StatusRead,
                         [this](int fuel, PumpStatus pump) { fuelType = fuel, pumpState = pump; });
        QObject::connect(&e, &ExchangeEngine::Progress, [this](int p) { gauge.push_back(p); });
        QObject::connect(&e, &ExchangeEngine::CoefficientsRead, [this] { ++coefficientsRead; });
        QObject::connect(&e, &ExchangeEngine::PrinterJobDone,
                         [this](PrinterJob job) { jobsDone.push_back(job); });
        QObject::connect(&e, &ExchangeEngine::ReceiveStopped,
                         [this](ReceiveFault fault) { faults.push_back(fault); });
    }
};

struct Engine : testing::Test {
    TESystem system;
    RecordingView view;
    ReadingsTable table;
    ExchangeEngine engine{system, table};

    Engine() { view.Listen(engine); }

    // The request the last poll composed: object, method, value and the data bytes sent.
    struct Request {
        int object, method, value;
        Bytes data;
        bool operator==(const Request&) const = default;
    };
    Request poll()
    {
        engine.PollNew();
        const TProtokol& s = system.Send;
        return {s.Object, s.Method, s.Value, Bytes(s.Data, s.Data + s.DataBytes())};
    }
    // An answer as the analyser puts it on the line.
    static Bytes reply(uint8_t object, uint8_t method, uint16_t value, const Bytes& data)
    {
        TProtokol f;
        f.Object = object, f.Method = method, f.Value = value;
        f.Length = static_cast<uint8_t>(data.size());
        std::copy(data.begin(), data.end(), f.Data);
        return f.Encode(0xFA, 0);
    }
    // Bytes arriving from the line, as the receive step would store them.
    void pour(const Bytes& bytes)
    {
        for (uint8_t b : bytes)
            ASSERT_TRUE(system.Receive.PutByte(b));
    }
    void answer(uint8_t object, uint8_t method, uint16_t value, const Bytes& data)
    {
        pour(reply(object, method, value, data));
        int code = 0;
        ASSERT_TRUE(engine.ReceiveStep(code));
    }
    static Bytes text(const char* s, Bytes head)
    {
        for (const char* p = s; *p; ++p)
            head.push_back(static_cast<uint8_t>(*p));
        head.push_back(0);
        return head;
    }
};

} // namespace exchange_test

using exchange_test::Bytes;
using exchange_test::Engine;
