/*
 * Checks the results-table export and the time-series formatting. The fixture builds one fuse
 * holding a voltage and an insulation measurement and installs the test catalogue. Each table test
 * renders with ResultsTableText, splits the text at the line end and compares the header and rows
 * field by field. Columns appear only for quantities that some record holds, in the order of
 * AllResultsColumns, and a field holding the delimiter is quoted. The time-series tests read a
 * graph text into points, pick one resistance prefix from their mean, and format each reading to
 * three significant digits.
 */
#include <gtest/gtest.h>

#include <limits>

#include "results/results_table.h"
#include "results/table_test_support.h"
#include "results/time_series.h"

namespace kor::results {
namespace {

using testing::addItem;

// When no line end is found, end is npos and substr takes the rest of the text. A text ending in
// eol therefore gives a final empty element, so the row counts below also show that no line end
// follows the last row.
std::vector<std::string> splitLines(const std::string& text, std::string_view eol) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (true) {
        const size_t end = text.find(eol, pos);
        lines.push_back(text.substr(pos, end - pos));
        if (end == std::string::npos) break;
        pos = end + eol.size();
    }
    return lines;
}

class ResultsTableTest : public ::testing::Test {
protected:
    // Builds the path House / Board / F1 with two measurements. One is a record-51 voltage line
    // and the other a record-55 insulation line, each with its own date line.
    void SetUp() override {
        project_.instrument.InstrumentName = "Tester";
        project_.instrument.ModelName = "QT 213";
        project_.instrument.SerialNumber = "0815";
        auto* object = addItem(project_.tree.top(), core::kind::Object, "House");
        auto* block = addItem(*object, core::kind::Block, "Board");
        auto* fuse = addItem(*block, core::kind::Fuse, "F1");
        auto* volt = testing::addMeasurement(*fuse, "U", {"X#PD01.02.24  10:11"});
        volt->data().FP_String = {"F;51;0;0;1;0;230;229;-;50.0;"};
        auto* iso = testing::addMeasurement(*fuse, "R", {"X#PD02.02.24  08:00"});
        iso->data().FP_String = {"F;55;2;0;500;1.0M;>999M;512;"};
    }

    // Declared before project_, so the catalogue is current before the project is built and stays
    // current until after it is destroyed.
    testing::TableCatalogue catalogue_;
    core::Project project_;
};

TEST_F(ResultsTableTest, OneColumnPerOccurringQuantityInRecordOrder) {
    const std::string text = ResultsTableText(project_, Delimiter::Semicolon, EndOfLine::Lf);
    const auto lines = splitLines(text, "\n");
    ASSERT_EQ(lines.size(), 3u) << text;
    // The first header field joins instrument name, model and serial number with "?". After
    // Date/Time come only the six quantities the two records hold.
    EXPECT_EQ(lines[0],
              "Tester?QT 213?0815;Date/Time;"
              "Voltage  Uln [V];Voltage  Ulpe [V];Voltage  f [Hz];"
              "Insulation  Um [V];Insulation  Uiso [V];Insulation  Rln [Ohm];");
    // A row leaves empty the fields of quantities its record lacks, so every row keeps the
    // header's field count.
    EXPECT_EQ(lines[1], "House / Board / F1;01.02.24  10:11;230;229;50.0;;;;");
    // The insulation line's last value, 512, goes to the Um column, ahead of Uiso 500 and Rln
    // >999M, which follow the column order and not the field order.
    EXPECT_EQ(lines[2], "House / Board / F1;02.02.24  08:00;;;;512;500;>999M;");
}

// The voltage and insulation columns have their own labels and order: U21 (not the member
// U12), one "Um" for the measured test voltage, a column per conductor pair, PI before DAR,
// and no limit column.
TEST_F(ResultsTableTest, VoltageAndInsulationLabelsAndOrder) {
    // child(0) three times walks House, Board, F1, the fuse built in SetUp.
    auto* fuse = project_.tree.top().child(0)->child(0)->child(0);
    auto* it = testing::addMeasurement(*fuse, "IT", {"X#PD03.02.24  09:00"});
    it->data().FP_String = {"F;51;0;0;2;0;400;230;231;50.0;"};
    auto* pair = testing::addMeasurement(*fuse, "L1N", {"X#PD03.02.24  09:05"});
    pair->data().FP_String = {"F;55;8;0;500;1.0M;250M;510;2.1;1.6;300M;"};
    const auto lines = splitLines(ResultsTableText(project_, Delimiter::Semicolon, EndOfLine::Lf), "\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "Tester?QT 213?0815;Date/Time;"
              "Voltage  Uln [V];Voltage  Ulpe [V];Voltage  U21 [V];Voltage  U1pe [V];Voltage  U2pe [V];"
              "Voltage  f [Hz];Insulation  Um [V];Insulation  Uiso [V];Insulation  Rln [Ohm];"
              "Insulation  R L1N [Ohm];Insulation  PI ;Insulation  DAR ;Insulation  R60 [Ohm];");
    // Row 3 is the record with 400, 230 and 231, which fill U21, U1pe and U2pe. The frequency 50.0
    // stays in the single f column.
    EXPECT_EQ(lines[3], "House / Board / F1;03.02.24  09:00;;;400;230;231;50.0;;;;;;;;");
    EXPECT_EQ(lines[4], "House / Board / F1;03.02.24  09:05;;;;;;;510;500;;250M;2.1;1.6;300M;");
}

// A name holding the delimiter (or a quote at its start) is quoted, so every row keeps its
// number of fields.
TEST_F(ResultsTableTest, ValuesHoldingTheDelimiterAreQuoted) {
    // Both names and the serial number get characters that need quoting under a semicolon
    // delimiter.
    project_.tree.top().child(0)->data().Name = "Haus; Nord";
    project_.tree.top().child(0)->child(0)->data().Name = "\"UV\" 1";
    project_.instrument.SerialNumber = "08;15";
    const auto lines = splitLines(ResultsTableText(project_, Delimiter::Semicolon, EndOfLine::Lf), "\n");
    ASSERT_EQ(lines.size(), 3u);
    // The serial's ";" forces quotes around the whole first header field.
    EXPECT_EQ(lines[0].substr(0, 34), "\"Tester?QT 213?08;15\";Date/Time;Vo");
    // The path is quoted as one field because of "Haus; Nord", and the quotes inside "UV" are
    // doubled.
    EXPECT_EQ(lines[1], "\"Haus; Nord / \"\"UV\"\" 1 / F1\";01.02.24  10:11;230;229;50.0;;;;");
    // Tab-separated, the same path needs no quotes.
    const auto tabbed = splitLines(ResultsTableText(project_, Delimiter::Tab, EndOfLine::Lf), "\n");
    EXPECT_EQ(tabbed[1].substr(0, 25), "Haus; Nord / \"UV\" 1 / F1\t");
}

TEST_F(ResultsTableTest, ProjectWithoutMeasurementsWritesTheHeaderOnly) {
    core::Project empty;
    EXPECT_EQ(ResultsTableText(empty, Delimiter::Tab, EndOfLine::CrLf), "??\tDate/Time\t");
}

TEST_F(ResultsTableTest, ColumnsFollowTheRecordsOfTheParseBuffer) {
    // Indexes 0 to 6 are the voltage quantities with f at 6, and the insulation record starts at
    // 7.
    const auto& all = AllResultsColumns();
    ASSERT_GE(all.size(), 8u);
    EXPECT_EQ(all[0].quantity, "Uln");
    EXPECT_EQ(all[0].unit, "V");
    EXPECT_EQ(all[3].quantity, "U21");
    EXPECT_EQ(all[6].quantity, "f");
    EXPECT_EQ(all[7].record, RecordId::ISO);
    EXPECT_EQ(ColumnLabel(all[0]), "Voltage  Uln [V]");
}

TEST(TimeSeries, ReadingsScaledToOnePrefixWithThreeDigits) {
    // The first field, 4, is the point count, and each point is a triple of seconds, ohms and
    // volts. The third triple has "-" for ohms and an empty voltage and is read as missing. 3725 s
    // is 1 h 2 min 5 s.
    const auto points = ReadTimeSeries("4;0;1200000;500;15;>2.5e6;500;30;-;;3725;<15000;1000;");
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(points[2].missing);
    const auto rows = TimeSeriesRows(points);
    ASSERT_EQ(rows.size(), 4u);
    // Mean of the valid readings is about 1.2 M: megohms.
    EXPECT_EQ(rows[0].number, "   1");
    EXPECT_EQ(rows[0].time, "00:00:00");
    EXPECT_EQ(rows[0].resistance, "1.20 MOhm");
    EXPECT_EQ(rows[0].voltage, "500 V");
    EXPECT_EQ(rows[1].resistance, ">2.50 MOhm");
    // Every column of a missing point shows the same padded dashes.
    EXPECT_EQ(rows[2].time, "    ----");
    EXPECT_EQ(rows[2].resistance, "    ----");
    EXPECT_EQ(rows[2].voltage, "    ----");
    EXPECT_EQ(rows[3].time, "01:02:05");
    // 15000 Ω in megohms is 0.015, written to three significant digits as 0.0150, with the "<"
    // kept.
    EXPECT_EQ(rows[3].resistance, "<0.0150 MOhm");
    EXPECT_EQ(rows[3].voltage, "1.000 kV");
}

TEST(TimeSeries, PrefixFromTheMean) {
    struct Case {
        std::vector<double> ohms;
        std::string_view prefix;
    };
    // Means of 700, 2500, 3.5e6 and 3.5e9 give no prefix, k, M and G. An empty list gives no
    // prefix.
    for (const Case& c :
         {Case{{500, 900}, ""}, Case{{2000, 3000}, "k"}, Case{{2e6, 5e6}, "M"}, Case{{3e9, 4e9}, "G"}, Case{{}, ""}}) {
        std::vector<TimeSeriesPoint> points;
        // Each point is not missing, at time 0, within range, at 500, carrying only its ohm value.
        for (const double v : c.ohms) points.push_back({false, 0, v, TimeSeriesPoint::Range::Within, 500});
        EXPECT_EQ(ChooseResistanceScale(points).prefix, c.prefix);
    }
    EXPECT_EQ(ThreeSignificant(1.234), "1.23");
    EXPECT_EQ(ThreeSignificant(12.34), "12.3");
    EXPECT_EQ(ThreeSignificant(123.4), "123");
    // 9.996 rounds up to 10.0 and still shows three significant digits.
    EXPECT_EQ(ThreeSignificant(9.996), "10.0");
    // A number with more than three integer digits keeps them all rather than switching to an
    // exponent.
    EXPECT_EQ(ThreeSignificant(4560), "4560");
    // Values of a damaged graph text: a fixed number of decimals, no rounding through infinity.
    EXPECT_EQ(ThreeSignificant(1e-320), "0.00");  // rounds to zero
    EXPECT_EQ(ThreeSignificant(1.234e-9), "0.00000000123");
    EXPECT_EQ(ThreeSignificant(std::numeric_limits<double>::infinity()), "inf");
}

TEST(TimeSeries, UnreadableGraphTextGivesNoPoints) {
    EXPECT_TRUE(ReadTimeSeries("").empty());
    // An empty text or a count that is not a number gives no points at all.
    EXPECT_TRUE(ReadTimeSeries("x;1;2;3;").empty());
    // A count of 9 with only one triple present yields that one point.
    EXPECT_EQ(ReadTimeSeries("9;1;2;3;").size(), 1u);
    // A count beyond any size is bounded by the points present (was a cast out of range).
    EXPECT_EQ(ReadTimeSeries("1e30;1;2;3").size(), 1u);
    // Six values after the count form two full triples.
    EXPECT_EQ(ReadTimeSeries("1e300;1;2;3;4;5;6").size(), 2u);
}

}  // namespace
}  // namespace kor::results
