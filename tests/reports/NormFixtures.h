#pragma once
// What the norm tests share: an entry written as its nine values, and the Russian formats the
// grid and the diagram's texts are checked in.

#include "common/SystemFormats.h"
#include "exhaust/NormTable.h"

#include <QLocale>
#include <array>
#include <gtest/gtest.h>

inline NormEntry MakeEntry(std::array<int16_t, 9> values)
{
    NormEntry e;
    e.Values = values;
    return e;
}

struct RussianFormats : testing::Test {
    void SetUp() override { SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { SystemFormats::UnpinLocale(); }
};
