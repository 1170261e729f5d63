#pragma once
// Checks of the line's timing that a machine busy with other work can spoil: a writer held up
// between two bytes, or the event loop held up past an answer's time. Such a check runs again,
// up to `times` in all, and passes when one run passes; a fault of the program fails every run,
// and the failures of the last run are reported. Each run that failed is said on the output, so a
// check that needs its second run shows in the log.

#include <cstdio>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

inline void OnAQuietRun(int times, const std::function<void()>& run)
{
    for (int k = 1; k <= times; ++k) {
        testing::TestPartResultArray results;
        {
            testing::ScopedFakeTestPartResultReporter catcher(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            run();
        }
        bool failed = false;
        for (int i = 0; i < results.size(); ++i)
            failed = failed || results.GetTestPartResult(i).failed();
        if (!failed) return;
        std::printf("run %d of %d failed%s\n", k, times,
                    k < times ? "; again, in case the machine was busy" : "");
        for (int i = 0; i < results.size(); ++i) {
            const testing::TestPartResult& r = results.GetTestPartResult(i);
            if (!r.failed()) continue;
            if (k < times)
                std::printf("  %s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                            r.message());
            else
                ADD_FAILURE_AT(r.file_name() ? r.file_name() : "?", r.line_number()) << r.message();
        }
    }
}
