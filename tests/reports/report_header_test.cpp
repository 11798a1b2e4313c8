// Header text rules: the limits of the one-line fields, memo line counting, and the width
// check that OK and every report run make (90 % of the bands, the messages by what is too long).
#include <gtest/gtest.h>

#include <utility>

#include "reports/report_header.h"

namespace kor::reports {
namespace {

// 10 dots per character at 10 points: a band of 1000 dots holds 90 characters at 90 %.
const results::FixedPitchMeasure kMeasure(10);
const HeaderBands kBands{{"Arial", 10, 0}, {"Arial", 10, 0}, 1000, 1000};

TEST(ReportHeader, FieldLimitsAndVisibility) {
    const std::pair<HeaderField, int> expected[] = {{HeaderField::Operator1, 36}, {HeaderField::Operator2, 45},
                                                    {HeaderField::Operator3, 45}, {HeaderField::TestSite1, 36},
                                                    {HeaderField::TestSite2, 45}, {HeaderField::TestSite3, 45}};
    for (const auto& [field, limit] : expected) {
        const auto& spec = kHeaderFields[static_cast<size_t>(field)];
        EXPECT_EQ(spec.field, field);
        EXPECT_EQ(spec.maxLength, limit);
        EXPECT_EQ(spec.shown, field != HeaderField::Operator3 && field != HeaderField::TestSite3);
    }
}

TEST(ReportHeader, HeaderTextReachesEachField) {
    core::ReportHeader header;
    HeaderText(header, HeaderField::TestSite2) = "Hall 2";
    EXPECT_EQ(header.TestSite2, "Hall 2");
    EXPECT_EQ(HeaderText(std::as_const(header), HeaderField::TestSite2), "Hall 2");
}

TEST(ReportHeader, MemoLinesCountATrailingBreakAsALine) {
    EXPECT_EQ(MemoLineCount(""), 1);
    EXPECT_EQ(MemoLineCount("a"), 1);
    EXPECT_EQ(MemoLineCount("a\n"), 2);
    EXPECT_EQ(MemoLineCount("a\r\nb\rc\n"), 4);
    EXPECT_EQ(SplitMemoLines("a\r\n\r\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitMemoLines("").empty());
}

TEST(ReportHeader, WidthCheckByWhatIsTooLong) {
    const std::string fits(90, 'x');
    const std::string tooLong(91, 'x');
    struct Case {
        std::string footer;
        std::vector<std::string> comments;
        std::string_view message;
    };
    const Case cases[] = {
        {fits, {fits, ""}, ""},
        {tooLong, {fits}, "msgFooterLong_35"},
        {fits, {"short", tooLong}, "msgComentLong_35"},
        {tooLong, {tooLong}, "msgFotComLong_35"},
    };
    for (const auto& c : cases) {
        const HeaderCheck check = CheckHeaderWidths(kMeasure, kBands, c.footer, c.comments);
        EXPECT_EQ(check.messageKey(), c.message);
        EXPECT_EQ(check.ok(), c.message.empty());
    }
}

TEST(ReportHeader, TypingSharesLieBelowTheConfirmShare) {
    // A footer of 85 characters is refused while typing (80 %) yet passes OK (90 %).
    const std::string footer(85, 'x');
    EXPECT_FALSE(FitsShare(kMeasure, footer, kBands.footerFont, kBands.footerBandWidth, kFooterTypingShare));
    EXPECT_TRUE(CheckHeaderWidths(kMeasure, kBands, footer, {}).ok());
}

}  // namespace
}  // namespace kor::reports
