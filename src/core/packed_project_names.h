#pragma once
// Entry names of packed projects. ZIP archives mark UTF-8 names with a flag; names without it
// are in the zipper's code page: the OEM code page on Windows (CP850 in Western Europe, which
// agrees with the format's own CP437 in every German letter) and, from some zippers, the ANSI
// code page Windows-1252. Linux zippers store UTF-8 without the flag.

#include <string>
#include <string_view>

namespace kor::core::packed {

enum class LegacyCodePage { Oem850, Windows1252 };

// The name as UTF-8: raw when it is flagged as UTF-8, plain ASCII or valid UTF-8; otherwise
// decoded from the given code page.
std::string EntryNameUtf8(std::string_view raw, bool flaggedUtf8, LegacyCodePage page);

// True when the raw name needs a code page (neither flagged nor valid UTF-8).
bool NeedsCodePage(std::string_view raw, bool flaggedUtf8);

// Two UTF-8 names equal without regard to the case of ASCII and Latin-1 letters
// ("haus.qtl" and "Haus.QTL", "BÜRO.QTL" and "Büro.qtl").
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kor::core::packed
