/*
 * Checks the conversion between a TPV_Modul and the instrument's semicolon-separated module line.
 * InstrumentModuleLine writes the values in the instrument's field order, with value 10 divided by
 * 1000. ModuleFromInstrumentRecord reads the fields back in that same order, so a received record
 * produces the same line when it is sent again.
 */
#include <gtest/gtest.h>

#include "pv/pv_module.h"

namespace kor::pv {
namespace {

// The name is in value 1, values 2 and 3 stay empty, and value 10 is written as 210.
TPV_Modul Sample() {
    TPV_Modul module;
    module.value(1) = "SunLine 250";
    module.value(4) = "250.00";
    module.value(5) = "37.20";
    module.value(6) = "8.40";
    module.value(7) = "30.10";
    module.value(8) = "8.31";
    module.value(9) = "45";
    module.value(10) = "210";
    module.value(11) = "-0.1050";
    module.value(12) = "-0.440";
    module.value(13) = "0.50";
    return module;
}

TEST(PvModule, ModuleLineDividesValueTenByAThousand) {
    // 210 divided by 1000 gives 0.210000, written with six decimals, while text that is no number
    // goes out unchanged. A semicolon in a name becomes a comma and a carriage return becomes a
    // space.
    EXPECT_EQ(InstrumentModuleLine(Sample()), "M;SunLine 250;250.00;12;45;37.20;8.40;8.31;30.10;0.210000;-0.1050;-0.440;0.50;");
    EXPECT_EQ(ModuleCurrentText("210"), "0.210000");
    EXPECT_EQ(ModuleCurrentText("4,25"), "0.004250") << "a decimal comma is read too";
    EXPECT_EQ(ModuleCurrentText("x"), "x");
    TPV_Modul odd = Sample();
    odd.value(1) = "A;B\rC";
    EXPECT_TRUE(InstrumentModuleLine(odd).starts_with("M;A,B C;250.00;")) << "a name cannot add fields";
}

TEST(PvModule, InstrumentRecordsAreParsedInTheirFieldOrder) {
    // The unit suffix m is dropped from value 10, and the transfer text keeps the record up to the
    // ;! field.
    const auto module = ModuleFromInstrumentRecord("M;SunLine 250;250.00;12;45;37.20;8.40;8.31;30.10;210m;-0.1050;-0.440;0.50;!1A2B");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->value(1), "SunLine 250");
    EXPECT_EQ(module->value(4), "250.00");
    EXPECT_EQ(module->value(9), "45");
    EXPECT_EQ(module->value(5), "37.20");
    EXPECT_EQ(module->value(6), "8.40");
    EXPECT_EQ(module->value(8), "8.31");
    EXPECT_EQ(module->value(7), "30.10");
    EXPECT_EQ(module->value(10), "210") << "without its unit";
    EXPECT_EQ(module->value(11), "-0.1050");
    EXPECT_EQ(module->value(12), "-0.440");
    EXPECT_EQ(module->value(13), "0.50");
    EXPECT_EQ(module->Transfer, "M;SunLine 250;250.00;12;45;37.20;8.40;8.31;30.10;210m;-0.1050;-0.440;0.50");
    // What was received is sent back as it came.
    EXPECT_EQ(InstrumentModuleLine(*module), InstrumentModuleLine(Sample()));

    // A record must begin with exactly M as its first field.
    EXPECT_EQ(ModuleFromInstrumentRecord(";SunLine;1"), std::nullopt);
    EXPECT_EQ(ModuleFromInstrumentRecord("MX;SunLine;1"), std::nullopt);
    EXPECT_EQ(ModuleFromInstrumentRecord("M;;1")->value(1), "UNKNOWN");
    EXPECT_EQ(ModuleFromInstrumentRecord("M")->value(10), "") << "missing fields stay empty";
}

}  // namespace
}  // namespace kor::pv
