/*
 * Gives read and write access to the header's one-line fields, splits memo texts into lines, and
 * checks whether the footer and comment lines fit their print bands. Both HeaderText overloads go
 * through the one Field template, so the const and non-const lookups cannot drift apart.
 * CheckHeaderWidths compares each text with FitsShare against kConfirmShare of its band, and
 * messageKey turns the two resulting flags into a catalogue key.
 */
#include "reports/report_header.h"

namespace kor::reports {

namespace {

template <typename Header, typename Text>
Text& Field(Header& h, HeaderField field) {
    switch (field) {
        case HeaderField::Operator1: return h.Operator1;
        case HeaderField::Operator2: return h.Operator2;
        case HeaderField::Operator3: return h.Operator3;
        case HeaderField::TestSite1: return h.TestSite1;
        case HeaderField::TestSite2: return h.TestSite2;
        case HeaderField::TestSite3: return h.TestSite3;
    }
    // Reached only for a value outside the enumeration; it falls back to Operator1 rather than
    // leaving the function without a return.
    return h.Operator1;
}

}  // namespace

std::string& HeaderText(core::ReportHeader& header, HeaderField field) {
    return Field<core::ReportHeader, std::string>(header, field);
}

const std::string& HeaderText(const core::ReportHeader& header, HeaderField field) {
    return Field<const core::ReportHeader, const std::string>(header, field);
}

bool FitsShare(const results::TextMeasure& measure, std::string_view text, const results::FontSpec& font,
               int bandWidth, double share) {
    return measure.width(text, font) <= share * bandWidth;
}

int MemoLineCount(std::string_view text) {
    int lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF, a lone CR and a lone LF each end one line.
        if (text[i] == '\r') {
            ++lines;
            // Skipping the LF counts CR LF as one break, so "a\r\nb" gives 2 lines rather than 3.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            ++lines;
        }
    }
    return lines;
}

std::vector<std::string> SplitMemoLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    // The break after the last line starts no printed line.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    // "a\n" first yields {"a", ""}, and the pop above makes it {"a"}; "" yields {""}, which is
    // cleared here, so an empty memo gives no lines even though MemoLineCount reports 1 for it.
    if (lines.size() == 1 && lines.front().empty()) lines.clear();
    return lines;
}

std::string_view HeaderCheck::messageKey() const {
    // The combined key is tested first because either single key would otherwise hide the other
    // fault.
    if (footerTooLong && commentsTooLong) return "msgFotComLong_35";
    if (commentsTooLong) return "msgComentLong_35";
    if (footerTooLong) return "msgFooterLong_35";
    return {};
}

HeaderCheck CheckHeaderWidths(const results::TextMeasure& measure, const HeaderBands& bands, std::string_view footer,
                              const std::vector<std::string>& comments) {
    HeaderCheck check;
    check.footerTooLong = !FitsShare(measure, footer, bands.footerFont, bands.footerBandWidth, kConfirmShare);
    // Only the flag matters, so the loop stops at the first line that is too wide.
    for (const std::string& line : comments) {
        if (!FitsShare(measure, line, bands.commentFont, bands.summaryBandWidth, kConfirmShare)) {
            check.commentsTooLong = true;
            break;
        }
    }
    return check;
}

}  // namespace kor::reports
