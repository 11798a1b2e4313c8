#pragma once
// The rules of the report header texts: the length of each operator and test-site line, and
// how wide the footer and the comment lines may be printed. Widths are measured through
// TextMeasure in the light report's own fonts against its own bands, so what passes here
// fits on the paper.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.h"
#include "results/text_measure.h"

namespace kor::reports {

// The one-line fields and their limits in characters.
enum class HeaderField : uint8_t { Operator1, Operator2, Operator3, TestSite1, TestSite2, TestSite3 };

struct HeaderFieldSpec {
    HeaderField field;
    const char* settingsValue;  // last confirmed text
    const char* defaultValue;   // Save as Default / Load Default
    int maxLength;
    bool shown;  // operator 3 and test site 3 are hidden in this configuration
};

// clang-format off
inline constexpr std::array<HeaderFieldSpec, 6> kHeaderFields{{
    {HeaderField::Operator1, "Operator1", "Operator1Def", 36, true},
    {HeaderField::Operator2, "Operator2", "Operator2Def", 45, true},
    {HeaderField::Operator3, "Operator3", "Operator3Def", 45, false},
    {HeaderField::TestSite1, "TestSite1", "TestSite1Def", 36, true},
    {HeaderField::TestSite2, "TestSite2", "TestSite2Def", 45, true},
    {HeaderField::TestSite3, "TestSite3", "TestSite3Def", 45, false},
}};
// clang-format on
inline constexpr const char* kFooterValue = "Footer";
inline constexpr const char* kFooterDefaultValue = "FooterDef";
inline constexpr const char* kReportLogoValue = "LogoImage";
inline constexpr const char* kProtocolLogoValue = "LogoImage_Z";

inline constexpr int kMaxCommentLines = 14;
// Shares of the band a text may take: the footer while typing, a comment line while typing,
// both when the texts are confirmed or printed.
inline constexpr double kFooterTypingShare = 0.80;
inline constexpr double kCommentTypingShare = 0.85;
inline constexpr double kConfirmShare = 0.90;

std::string& HeaderText(core::ReportHeader& header, HeaderField field);
const std::string& HeaderText(const core::ReportHeader& header, HeaderField field);

// The fonts and bands the texts are measured against (printer dots of the light report).
struct HeaderBands {
    results::FontSpec footerFont;
    results::FontSpec commentFont;
    int footerBandWidth = 0;
    int summaryBandWidth = 0;
};

// True when the text is at most share × band wide.
bool FitsShare(const results::TextMeasure& measure, std::string_view text, const results::FontSpec& font,
               int bandWidth, double share);

// Lines of a memo text: a text that ends in a line break counts one more line; "" is 1 line.
int MemoLineCount(std::string_view text);
std::vector<std::string> SplitMemoLines(std::string_view text);

// The width check of OK and of every report run: the footer against 90 % of the page-footer
// band, the comment lines in order against 90 % of the summary band (the first too long line
// ends the check).
struct HeaderCheck {
    bool footerTooLong = false;
    bool commentsTooLong = false;
    bool ok() const { return !footerTooLong && !commentsTooLong; }
    // "msgFotComLong_35", "msgComentLong_35", "msgFooterLong_35"; empty when ok.
    std::string_view messageKey() const;
};
HeaderCheck CheckHeaderWidths(const results::TextMeasure& measure, const HeaderBands& bands, std::string_view footer,
                              const std::vector<std::string>& comments);

}  // namespace kor::reports
