/*
 * Checks how scenario files become Scenario values: every shipped file loads, using its contents
 * to decide between the binary-record format and the ordinary one. parseScenario fills defaults
 * that depend on the protocol group and strips the closing semicolon of function lines. Malformed
 * text or a missing file must end in std::runtime_error.
 */
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "sim/binary_scenario.h"

#include "sim_test_support.h"

namespace kor::sim {
namespace {

TEST(SimScenario, ShippedScenariosLoad) {
    int count = 0;
    int binary = 0;
    // Directory order is unspecified, so files are counted rather than expected by name.
    for (const auto& entry : std::filesystem::directory_iterator(test::sourcePath("data/sim"))) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The older instruments' scenarios describe binary records in a format of their own.
        if (isBinaryScenario(text)) {
            const BinaryScenario b = loadBinaryScenario(entry.path());
            // A binary scenario must bring records in at least one of its two lists.
            EXPECT_FALSE(b.recordsE.empty() && b.recordsC.empty());
            ++binary;
            continue;
        }
        const Scenario s = loadScenario(entry.path());
        EXPECT_FALSE(s.identity.modelName.empty());
        EXPECT_FALSE(s.structure.empty());
        ++count;
    }
    EXPECT_GE(count, 3);
    EXPECT_GE(binary, 3);
}

TEST(SimScenario, DefaultsAndDepth) {
    // A depth given as the string "4" is read as the number 4; the other fields take the group-3
    // defaults.
    const Scenario s = parseScenario(R"({"identity": {"modelName": "QT 213", "structureDepth": "4"}})");
    EXPECT_EQ(s.protocolGroup, 3);
    EXPECT_EQ(s.baud, 115200);
    EXPECT_TRUE(s.checksums);
    EXPECT_EQ(s.recordVersion, 1);
    EXPECT_EQ(s.structureDepth(), 4);
    // Group 2 turns checksums off by default, and without a given depth the structure is three
    // levels deep.
    const Scenario g2 = parseScenario(R"({"protocolGroup": 2, "identity": {"modelName": "QT 204"}})");
    EXPECT_FALSE(g2.checksums);
    EXPECT_EQ(g2.structureDepth(), 3);
}

TEST(SimScenario, FunctionLinesLoseTheirClosingSemicolon) {
    const Scenario s = parseScenario(R"({"identity": {"modelName": "X"},
        "structure": [{"wire": 1, "measurements": [{"functions": ["F;1;0;0;1;0;230;229;-;50.0;"]}]}]})");
    // Only the final ";" goes; the "-" field before "50.0" stays.
    EXPECT_EQ(s.structure.at(0).measurements.at(0).functions.at(0), "F;1;0;0;1;0;230;229;-;50.0");
}

TEST(SimScenario, RejectsBrokenFiles) {
    // Each entry breaks one rule: no object, no or empty model name, group 4, a non-numeric baud,
    // a line not starting with "F", a dotted date, no functions, two function lines, number 1000,
    // or a four-level nesting.
    const char* const bad[] = {
        "",
        "[1, 2]",
        R"({"structure": []})",
        R"({"identity": {"modelName": ""}})",
        R"({"protocolGroup": 4, "identity": {"modelName": "X"}})",
        R"({"baud": "fast", "identity": {"modelName": "X"}})",
        R"({"identity": {"modelName": "X"}, "structure": [{"measurements": [{"functions": ["X;1"]}]}]})",
        R"({"identity": {"modelName": "X"}, "structure": [{"measurements": [{"date": "12.03.2024", "functions": ["F;1"]}]}]})",
        R"({"identity": {"modelName": "X"}, "structure": [{"measurements": [{}]}]})",
        R"({"identity": {"modelName": "X"}, "structure": [{"measurements": [{"functions": ["F;1", "F;2"]}]}]})",
        R"({"identity": {"modelName": "X"}, "structure": [{"number": 1000}]})",
        R"({"identity": {"modelName": "X"}, "structure": [{"children": [{"children": [{"children": [{}]}]}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseScenario(text), std::runtime_error);
    }
    // A missing file throws the same exception as a broken one.
    EXPECT_THROW(loadScenario("/nonexistent/scenario.json"), std::runtime_error);
}

}  // namespace
}  // namespace kor::sim
