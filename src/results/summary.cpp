/*
 * Folds the function records of a structure item's measurements into summary texts, one key at a
 * time. AggregateKey parses each record starting with "F" of each direct Measurement child into
 * one reused buffer and hands it to MeasurementKeyValue, which looks the key up in kKeys and
 * updates an AggregationState: value keys keep the smallest or largest number, setting keys must
 * agree across records, and REBT keys join answer pieces. Numbers are compared as texts through
 * readComparable, which honours a leading '<' or '>' and an 'm' or 'k' prefix. Setting that
 * state's stopped flag ends the walk early. The RCD type helpers and the combined summaries at the
 * end are built on the same aggregation.
 */
#include "results/summary.h"
#include "results/summary_numbers.h"

#include <array>
#include <cctype>
#include <charconv>
#include <memory>

#include "results/function_record_parser.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

// Text that marks an absent value; isNoValue, withUnit and noFuseData treat it like an empty text,
// and fuseField returns it when neither key yields a setting.
constexpr std::string_view kNoValue = "#S272#S272#S272";

// A value text read for comparison.
struct Comparable {
    // True only when the text held at least one digit and from_chars then accepted it.
    bool hasNumber = false;
    double number = 0;       // in base units (prefix applied)
    std::string numberText;  // the digits and separators as written
    char sign = 0;           // '<', '>' or 0
    char prefix = 0;         // 'm', 'k' or 0
};

// Scans from the left, collecting digits and separators, a sign and a prefix letter wherever they
// occur, until the first other character. For example "<0,25m" gives sign '<', numberText "0,25",
// prefix 'm' and number 0.00025.
Comparable readComparable(std::string_view text) {
    Comparable c;
    double scale = 1;
    size_t i = 0;
    // Leading blanks are padding, not the end of the number.
    while (i < text.size() && text[i] == ' ') ++i;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '.') {
            c.numberText += ch;
            if (ch >= '0' && ch <= '9') c.hasNumber = true;
        } else if (ch == '<' || ch == '>') {
            c.sign = ch;
        } else if (ch == 'm') {
            c.prefix = 'm';
            scale = 0.001;
        } else if (ch == 'k') {
            c.prefix = 'k';
            scale = 1000;
        } else {
            // Any other character ends the scan, so a unit after the number is not read, and since
            // a blank also stops it, "1.5 k" reads as 1.5 with no prefix.
            break;
        }
    }
    if (c.hasNumber) {
        // from_chars only takes '.', so a comma written as decimal separator is swapped first:
        // "0,25" is parsed as "0.25".
        std::string parsable = c.numberText;
        for (char& ch : parsable) {
            if (ch == ',') ch = '.';
        }
        // A text such as ".5" or "1.2.3" reads as far as it is a number.
        const char* begin = parsable.data();
        // A leading separator gets a "0" in front (".5" becomes "0.5"); begin is taken again
        // because the insert may move the buffer.
        if (!parsable.empty() && parsable.front() == '.') parsable.insert(parsable.begin(), '0'), begin = parsable.data();
        double value = 0;
        const auto [ptr, ec] = std::from_chars(begin, begin + parsable.size(), value);
        // A text that fails to parse counts as having no number, so CompareValues treats it like a
        // missing value.
        if (ec != std::errc() || ptr == begin) {
            c.hasNumber = false;
        } else {
            // The prefix is applied only to number; numberText keeps the digits as written, so
            // writeBack can reproduce them (e.g. "2k" compares as 2000 but writes back as "2k").
            c.number = value * scale;
        }
    }
    return c;
}

// Rebuilds the text as sign, digits, prefix; anything after the number is dropped and a sign
// written after the digits moves to the front ("0.25<" becomes "<0.25").
std::string writeBack(const Comparable& c) {
    std::string out;
    if (c.sign) out += c.sign;
    out += c.numberText;
    if (c.prefix) out += c.prefix;
    return out;
}

// ------------------------------------------------------------------------------------------
// Which function codes each key reads.

enum class Codes { Iso, IsoPv, Cont, Zline, Zloop, Rcd, Earth, Rebt02, Rebt73, Rebt75 };

// Maps a key group to the function codes whose records it reads; IsoPv is the one code of Iso that
// also has the PV keys, and the REBT groups have one code each.
bool codeIn(Codes group, std::string_view code) {
    switch (group) {
        case Codes::Iso:
            return code == "2" || code == "102" || code == "55";
        case Codes::IsoPv:
            return code == "55";
        case Codes::Cont:
            return code == "3" || code == "103" || code == "56";
        case Codes::Zline:
            return code == "4" || code == "104" || code == "52";
        case Codes::Zloop:
            return code == "5" || code == "105" || code == "53";
        case Codes::Rcd:
            return code == "6" || code == "106" || code == "54";
        case Codes::Earth:
            return code == "8" || code == "108" || code == "57";
        case Codes::Rebt02:
            return code == "30";
        case Codes::Rebt73:
            return code == "31";
        case Codes::Rebt75:
            return code == "32";
    }
    return false;
}

// How the prefix letter is taken from a unit: insulation resistances compare in megaohms.
enum class Scale { Plain, Insulation };

// Only the unit's first character counts. Insulation shifts it so that readComparable's k = 1000
// and m = 0.001 give megaohms: value "1.2" with a unit starting 'G' becomes "1.2k" (1200), "500"
// with 'k' becomes "500m" (0.5). Under Plain a 'k' or 'm' is kept as it is; any other first letter
// adds nothing.
std::string prefixOfUnit(std::string_view unit, Scale scale) {
    if (unit.empty()) return {};
    const char first = unit.front();
    if (scale == Scale::Insulation) {
        if (first == 'G') return "k";
        if (first == 'k') return "m";
        return {};
    }
    if (first == 'k') return "k";
    if (first == 'm') return "m";
    return {};
}

// An empty fuse type, the no-value marker and "*F" all count as no fuse data, which makes the fuse
// keys skip the record.
bool noFuseData(std::string_view fuseType) { return fuseType.empty() || fuseType == kNoValue || fuseType == "*F"; }

// The trip-time text of a fuse: "m" is added for a time in milliseconds.
std::string fuseTime(const TResultValue& t) {
    // Value "400" with unit "ms" gives "400m"; value "0.4" with unit "s" gives "0.4", since only a
    // leading 'm' of the unit is looked at.
    std::string out = t.Value;
    if (!t.Unit.empty() && t.Unit.front() == 'm') out += 'm';
    return out;
}

// Empty for a missing value; otherwise value and unit with one blank between them, e.g. "30" and
// "mA" give "30 mA".
std::string withUnit(const TResultValue& v) {
    if (v.Value.empty() || v.Value == kNoValue) return {};
    return v.Unit.empty() ? v.Value : v.Value + " " + v.Unit;
}

// Sub-function ranges that decide which RCD members hold results: the auto group (2 and 13 to 15)
// fills the 0 and 180 members, the t group (0 and 7 to 9) fills t.
bool isAutoGroup(uint8_t sub) { return sub == 2 || (sub >= 13 && sub <= 15); }
bool isTGroup(uint8_t sub) { return sub == 0 || (sub >= 7 && sub <= 9); }

// The multiplier of a t-group RCD test as the instrument names it.
bool multiplierIs(std::string_view mult, char factor) {
    // Blanks are removed and letters lowered, so "X 1", "x1" and "X1" match factor '1'; the symbol
    // codes also match with or without a leading '#'. Any factor but '1' is compared with the s279
    // form.
    std::string norm;
    for (char c : mult) {
        if (c != ' ') norm += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string x = std::string("x") + factor;
    const std::string symbol = factor == '1' ? "s278" : "s279";
    return norm == x || norm == symbol || norm == "#" + symbol;
}

// ------------------------------------------------------------------------------------------
// The key table.

enum class KeyKind { Value, Setting, Rebt };

// Holds up to three pointers into the parsed record; a fourth add is dropped. The pointers are
// only valid until the buffer is parsed again, and status starts at 3 unless a rule sets it.
struct ValueList {
    std::array<const TResultValue*, 3> values{};
    size_t count = 0;
    uint8_t status = 3;
    void add(const TResultValue& v) {
        if (count < values.size()) values[count++] = &v;
    }
};

using ValuesFn = ValueList (*)(const TResultsData&);
using SettingFn = std::string (*)(const TResultsData&);

// Value keys use values, setting keys use setting, and REBT keys use neither but need rebtColumn
// to pick their column of kRebtPieces.
struct KeyRule {
    std::string_view key;
    Codes codes;
    KeyKind kind;
    Scale scale;
    ValuesFn values;    // value keys
    SettingFn setting;  // setting keys
    bool fuseKey;       // skipped for measurements without fuse data
    int rebtColumn;     // REBT keys: column of the piece table
};

// A list with the record's status and one value.
template <typename Rec>
ValueList one(const Rec& rec, const TResultValue& v) {
    ValueList l;
    l.status = rec.Status;
    l.add(v);
    return l;
}

// Reads member only when the insulation record has the given sub-function, so ISO_PV_Rpls and
// ISO_PV_Rmns both read Rln but from sub-functions 25 and 26; other records give an empty list
// that still carries the status.
ValueList isoPv(const TResultsData& d, uint8_t sub, const TResultValue TFunct_ISO::*member) {
    ValueList l;
    l.status = d.ISO.Status;
    if (d.ISO.SubFunction == sub) l.add(d.ISO.*member);
    return l;
}

// The resistance-to-earth member an earthing test fills depends on its sub-function.
const TResultValue& earthValue(const TFunct_EARTH& e) { return e.R.Value.empty() ? e.Re : e.R; }

// The sub-function the instrument uses for the low-ohm test of the protective conductor.
constexpr uint8_t kContPeSub = 1;

// Same pattern as isoPv: the member counts only for the protective-conductor sub-function.
ValueList contPe(const TResultsData& d, const TResultValue TFunct_CONT::*member) {
    ValueList l;
    l.status = d.CONT.Status;
    if (d.CONT.SubFunction == kContPeSub) l.add(d.CONT.*member);
    return l;
}

// Joins the fuse settings as "type / current / time / limit" without units, e.g. "B / 16 / 400m /
// 80" for a time given in ms.
std::string lineFuseSummary(const std::string& type, const TResultValue& current, const TResultValue& time,
                            const TResultValue& iscLim) {
    return type + " / " + current.Value + " / " + fuseTime(time) + " / " + iscLim.Value;
}

std::string rcdType(const TResultsData& d, bool rebt) { return RcdTypeText(d.RCD, d.FunctionCode, rebt); }

// Searched by findKey in order, first match winning. Pairs such as Z-LINE_Z and Z-LINE_Z_REBT, or
// CONT_Loop and CONT_RPE, read the same members; of these only Z-LINE_Z is treated differently, by
// name, in MeasurementKeyValue.
constexpr KeyRule kKeys[] = {
    // insulation (compared in megaohms)
    {"ISO_Rln", Codes::Iso, KeyKind::Value, Scale::Insulation, [](const TResultsData& d) { return one(d.ISO, d.ISO.Rln); }, nullptr, false, 0},
    {"ISO_Rlpe", Codes::Iso, KeyKind::Value, Scale::Insulation, [](const TResultsData& d) { return one(d.ISO, d.ISO.Rlpe); }, nullptr, false, 0},
    {"ISO_Rnpe", Codes::Iso, KeyKind::Value, Scale::Insulation, [](const TResultsData& d) { return one(d.ISO, d.ISO.Rnpe); }, nullptr, false, 0},
    {"ISO_R", Codes::Iso, KeyKind::Value, Scale::Insulation, [](const TResultsData& d) { return one(d.ISO, d.ISO.R); }, nullptr, false, 0},
    {"ISO_PV_Um", Codes::IsoPv, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return isoPv(d, 24, &TFunct_ISO::UmRln); }, nullptr, false, 0},
    {"ISO_PV_Rpls", Codes::IsoPv, KeyKind::Value, Scale::Insulation, [](const TResultsData& d) { return isoPv(d, 25, &TFunct_ISO::Rln); }, nullptr, false, 0},
    {"ISO_PV_Rmns", Codes::IsoPv, KeyKind::Value, Scale::Insulation, [](const TResultsData& d) { return isoPv(d, 26, &TFunct_ISO::Rln); }, nullptr, false, 0},
    // continuity
    {"CONT_R", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.CONT, d.CONT.R); }, nullptr, false, 0},
    {"CONT_Rpl", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.CONT, d.CONT.Rplus); }, nullptr, false, 0},
    {"CONT_Rmi", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.CONT, d.CONT.Rminus); }, nullptr, false, 0},
    {"CONT_R_LPE", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return contPe(d, &TFunct_CONT::R); }, nullptr, false, 0},
    {"CONT_Rpl_LPE", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return contPe(d, &TFunct_CONT::Rplus); }, nullptr, false, 0},
    {"CONT_Rmi_LPE", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return contPe(d, &TFunct_CONT::Rminus); }, nullptr, false, 0},
    {"CONT_Loop", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.CONT, d.CONT.R5); }, nullptr, false, 0},
    {"CONT_RPE", Codes::Cont, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.CONT, d.CONT.R5); }, nullptr, false, 0},
    {"CONT_Fuse_I", Codes::Cont, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return withUnit(d.CONT.FuseI); }, true, 0},
    // line impedance
    {"Z-LINE_Z", Codes::Zline, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.ZLINE, d.ZLINE.Z); }, nullptr, false, 0},
    {"Z-LINE_Z_REBT", Codes::Zline, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.ZLINE, d.ZLINE.Z); }, nullptr, false, 0},
    {"Z-LINE_Isc", Codes::Zline, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.ZLINE, d.ZLINE.Isc); }, nullptr, false, 0},
    {"Z-LINE_dU", Codes::Zline, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.ZLINE, d.ZLINE.dU); }, nullptr, false, 0},
    {"Line_ArtChr8", Codes::Zline, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return d.ZLINE.FuseType; }, true, 0},
    {"Line_In9", Codes::Zline, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return d.ZLINE.FUSE_I.Value; }, true, 0},
    {"Line_AusZ10", Codes::Zline, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return fuseTime(d.ZLINE.FUSE_t); }, true, 0},
    {"Line_TyCuTi_IscLim", Codes::Zline, KeyKind::Setting, Scale::Plain, nullptr,
     [](const TResultsData& d) { return lineFuseSummary(d.ZLINE.FuseType, d.ZLINE.FUSE_I, d.ZLINE.FUSE_t, d.ZLINE.IscLim); }, true, 0},
    {"ZLINE_Fuse_I", Codes::Zline, KeyKind::Setting, Scale::Plain, nullptr,
     [](const TResultsData& d) { return d.ZLINE.RefFlag != 0 ? withUnit(d.ZLINE.FUSE_I) : std::string(); }, true, 0},
    // fault loop impedance
    {"Z-LOOP_Z", Codes::Zloop, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) { ValueList l = one(d.ZLOOP, d.ZLOOP.Z); l.add(d.ZLOOP.Z1); l.add(d.ZLOOP.Z2); return l; }, nullptr, false, 0},
    {"Z-LOOP_Z_REBT", Codes::Zloop, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) { ValueList l = one(d.ZLOOP, d.ZLOOP.Z); l.add(d.ZLOOP.Z1); l.add(d.ZLOOP.Z2); return l; }, nullptr, false, 0},
    {"Z-LOOP_Isc", Codes::Zloop, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) { ValueList l = one(d.ZLOOP, d.ZLOOP.Isc); l.add(d.ZLOOP.Isc1); l.add(d.ZLOOP.Isc2); return l; }, nullptr, false, 0},
    {"Loop_ArtChr8", Codes::Zloop, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return d.ZLOOP.FuseType; }, true, 0},
    {"Loop_In9", Codes::Zloop, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return d.ZLOOP.FUSE_I.Value; }, true, 0},
    {"Loop_AusZ10", Codes::Zloop, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return fuseTime(d.ZLOOP.FUSE_t); }, true, 0},
    {"Loop_TyCuTi_IscLim", Codes::Zloop, KeyKind::Setting, Scale::Plain, nullptr,
     [](const TResultsData& d) { return lineFuseSummary(d.ZLOOP.FuseType, d.ZLOOP.FUSE_I, d.ZLOOP.FUSE_t, d.ZLOOP.IscLim); }, true, 0},
    // RCD
    {"RCD_I", Codes::Rcd, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) {
         // Outside the auto group the single current counts; in the auto group both half-wave
         // currents are offered and the comparison picks between them.
         if (!isAutoGroup(d.RCD.SubFunction)) return one(d.RCD, d.RCD.I);
         ValueList l = one(d.RCD, d.RCD.Id_0);
         l.add(d.RCD.Id_180);
         return l;
     }, nullptr, false, 0},
    {"RCD_t_X1", Codes::Rcd, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) {
         // Auto-group tests give both half-wave times; a t-group test counts only when its
         // multiplier is x1. Any other sub-function gives an empty list, leaving the summary as it
         // was.
         ValueList l;
         l.status = d.RCD.Status;
         if (isAutoGroup(d.RCD.SubFunction)) {
             l.add(d.RCD.t1_0);
             l.add(d.RCD.t1_180);
         } else if (isTGroup(d.RCD.SubFunction) && multiplierIs(d.RCD.RcdMult, '1')) {
             l.add(d.RCD.t);
         }
         return l;
     }, nullptr, false, 0},
    {"RCD_t_X5", Codes::Rcd, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) {
         // Same choice as RCD_t_X1, for the x5 multiplier and the t5 members.
         ValueList l;
         l.status = d.RCD.Status;
         if (isAutoGroup(d.RCD.SubFunction)) {
             l.add(d.RCD.t5_0);
             l.add(d.RCD.t5_180);
         } else if (isTGroup(d.RCD.SubFunction) && multiplierIs(d.RCD.RcdMult, '5')) {
             l.add(d.RCD.t);
         }
         return l;
     }, nullptr, false, 0},
    {"RCD_Uc", Codes::Rcd, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) { ValueList l = one(d.RCD, d.RCD.Uc); l.add(d.RCD.Uc1); l.add(d.RCD.Uc2); return l; }, nullptr, false, 0},
    {"RCD_Uc_REBT", Codes::Rcd, KeyKind::Value, Scale::Plain,
     [](const TResultsData& d) { ValueList l = one(d.RCD, d.RCD.Uc); l.add(d.RCD.Uc1); l.add(d.RCD.Uc2); return l; }, nullptr, false, 0},
    {"RCD_Idn", Codes::Rcd, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return withUnit(d.RCD.Idn); }, false, 0},
    {"RCD_Idn_REBT", Codes::Rcd, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return withUnit(d.RCD.Idn); }, false, 0},
    {"RCD_Typ", Codes::Rcd, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return rcdType(d, false); }, false, 0},
    {"RCD_Typ_REBT", Codes::Rcd, KeyKind::Setting, Scale::Plain, nullptr, [](const TResultsData& d) { return rcdType(d, true); }, false, 0},
    // earthing
    {"ERTH", Codes::Earth, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.EARTH, earthValue(d.EARTH)); }, nullptr, false, 0},
    {"ERTH_Loop", Codes::Earth, KeyKind::Value, Scale::Plain, [](const TResultsData& d) { return one(d.EARTH, earthValue(d.EARTH)); }, nullptr, false, 0},
    // REBT checklists
    {"REBT_2002", Codes::Rebt02, KeyKind::Rebt, Scale::Plain, nullptr, nullptr, false, 0},
    {"REBT_1973", Codes::Rebt73, KeyKind::Rebt, Scale::Plain, nullptr, nullptr, false, 1},
    {"REBT_1975", Codes::Rebt75, KeyKind::Rebt, Scale::Plain, nullptr, nullptr, false, 2},
};

// Linear search of kKeys; nullptr for an unknown key, and also for "AutoSEQ", which is not in the
// table.
const KeyRule* findKey(std::string_view key) {
    for (const auto& rule : kKeys) {
        if (rule.key == key) return &rule;
    }
    return nullptr;
}

// Characters (first, last; 1-based) that each answer piece of the REBT checklists contributes,
// by piece number 1..8 and checklist ("REBT_2002", "REBT_1973", "REBT_1975"); {0, 0} = none.
struct CharRange {
    int first, last;
};
// Row is the piece number minus one, column the rule's rebtColumn; piece 2 of REBT_1973 takes
// characters 2 to 5 of that record's answers.
constexpr CharRange kRebtPieces[8][3] = {
    {{3, 7}, {3, 7}, {3, 7}},   {{2, 7}, {2, 5}, {2, 4}},   {{2, 3}, {2, 2}, {2, 2}}, {{2, 2}, {3, 11}, {3, 8}},
    {{3, 11}, {2, 5}, {2, 3}}, {{2, 5}, {2, 5}, {2, 5}}, {{2, 5}, {2, 2}, {2, 2}}, {{2, 2}, {0, 0}, {0, 0}},
};

// Empty for the {0, 0} entries and when first lies past the end; substr cuts len back to the
// text's end. For answers "XABCDEFG" and range {2, 5} it returns "ABCD".
std::string rebtChars(std::string_view answers, CharRange r) {
    if (r.first <= 0 || static_cast<size_t>(r.first) > answers.size()) return {};
    const size_t from = static_cast<size_t>(r.first - 1);
    const size_t len = static_cast<size_t>(r.last - r.first + 1);
    return std::string(answers.substr(from, len));
}

// Any group other than the two later checklists reads the 2002 record.
const TChecklistRecord& rebtRecord(const TResultsData& d, Codes codes) {
    if (codes == Codes::Rebt73) return d.REBT_73;
    if (codes == Codes::Rebt75) return d.REBT_75;
    return d.REBT_02;
}

// A piece number that does not parse stays 0 and the record is ignored, as is any piece outside 1
// to 8. Piece 1 replaces the summary text; later pieces are appended only once a piece 1 was seen,
// so pieces before it are dropped.
void applyRebt(const TResultsData& d, const KeyRule& rule, AggregationState& state) {
    const TChecklistRecord& rec = rebtRecord(d, rule.codes);
    int piece = 0;
    std::from_chars(rec.Piece.data(), rec.Piece.data() + rec.Piece.size(), piece);
    if (piece < 1 || piece > 8) return;
    const CharRange range = kRebtPieces[piece - 1][rule.rebtColumn];
    if (piece == 1) {
        if (state.rebtStarted) {
            state.stopped = true;  // a second first piece begins another answer text
            return;
        }
        state.rebtStarted = true;
        state.summary.text = rebtChars(rec.Answers, range);
    } else if (state.rebtStarted) {
        state.summary.text += rebtChars(rec.Answers, range);
    }
}

// Only continuity, line and loop records carry a fuse type; every other group counts as having
// fuse data.
bool recordHasFuseData(const TResultsData& d, Codes codes) {
    switch (codes) {
        case Codes::Cont:
            return !noFuseData(d.CONT.FuseType);
        case Codes::Zline:
            return !noFuseData(d.ZLINE.FuseType);
        case Codes::Zloop:
            return !noFuseData(d.ZLOOP.FuseType);
        default:
            return true;
    }
}

bool isNoValue(const TResultValue& v) { return v.Value.empty() || v.Value == kNoValue; }

}  // namespace

// a and b are both read with readComparable. When neither has a number the default result comes
// back; when only one has, that text is returned as given. Otherwise Min takes the smaller and Max
// the larger number, any other mode keeps a, and the winner is written back without its unit.
CompareResult CompareValues(std::string_view a, std::string_view b, SummaryMode mode) {
    const Comparable ca = readComparable(a);
    const Comparable cb = readComparable(b);
    if (!ca.hasNumber && !cb.hasNumber) return {};
    if (!cb.hasNumber) return {std::string(a), Chosen::Str1};
    if (!ca.hasNumber) return {std::string(b), Chosen::Str2};

    const Comparable* winner = &ca;
    // On equal numbers a '<' wins for Min (and '>' for Max); when both carry it, b is checked last
    // and wins. Example: Min of "1.2k" and "<900" gives "<900" with Str2.
    if (mode == SummaryMode::Min) {
        if (ca.number > cb.number) {
            winner = &cb;
        } else if (ca.number == cb.number) {
            if (ca.sign == '<') winner = &ca;
            if (cb.sign == '<') winner = &cb;
        }
    } else if (mode == SummaryMode::Max) {
        if (ca.number < cb.number) {
            winner = &cb;
        } else if (ca.number == cb.number) {
            if (ca.sign == '>') winner = &ca;
            if (cb.sign == '>') winner = &cb;
        }
    }
    return {writeBack(*winner), winner == &ca ? Chosen::Str1 : Chosen::Str2};
}

// Reads the number with the same rules as the comparison, prefix applied: "1,5k" gives 1500, and a
// text without digits gives no value.
std::optional<double> SummaryNumber(std::string_view text) {
    const Comparable c = readComparable(text);
    if (!c.hasNumber) return std::nullopt;
    return c.number;
}

// Same text that MeasurementKeyValue compares: value plus the prefix letter of its unit, empty for
// a missing value.
std::string SummaryValueText(const TResultValue& value, bool insulation) {
    if (isNoValue(value)) return {};
    return value.Value + prefixOfUnit(value.Unit, insulation ? Scale::Insulation : Scale::Plain);
}

// "AutoSEQ" is a summary key although findKey does not know it; AggregateKey only gives it status
// 0 and an empty text.
bool IsSummaryKey(std::string_view key) { return key == "AutoSEQ" || findKey(key) != nullptr; }

// Does nothing once stopped, for an unknown key, for a record of another function group, and for a
// fuse key whose record has no fuse data.
void MeasurementKeyValue(const TResultsData& data, std::string_view key, SummaryMode mode, AggregationState& state) {
    if (state.stopped) return;
    const KeyRule* rule = findKey(key);
    if (!rule || !codeIn(rule->codes, data.FunctionCode)) return;
    if (rule->fuseKey && !recordHasFuseData(data, rule->codes)) return;

    switch (rule->kind) {
        case KeyKind::Value: {
            const ValueList list = rule->values(data);
            for (size_t i = 0; i < list.count; ++i) {
                const TResultValue& v = *list.values[i];
                if (isNoValue(v)) continue;
                const std::string text = v.Value + prefixOfUnit(v.Unit, rule->scale);
                // The new value is a and the summary so far is b. The first value meets an empty
                // summary, which has no number, so it is taken as Str1; with equal numbers and no
                // sign the new value wins too.
                CompareResult r = CompareValues(text, state.summary.text, mode);
                state.summary.text = std::move(r.result);
                // The status follows the value that won, so it always belongs to the record whose
                // text is shown; Z-LINE_Z without a fuse current gets its own status instead.
                if (r.chosen == Chosen::Str1) {
                    state.summary.status = list.status;
                    if (key == "Z-LINE_Z" && isNoValue(data.ZLINE.FUSE_I)) state.summary.status = kSummaryStatusNoFuse;
                }
            }
            break;
        }
        case KeyKind::Setting: {
            // A measurement that lacks the setting contradicts one that has it, whichever of them
            // comes first: the protocol must not show one measurement's value for both.
            const std::string text = rule->setting(data);
            if (state.settingSeen && state.summary.text != text) {
                state.summary.text = text::Text("Conflict_10");
                state.stopped = true;
            } else {
                state.summary.text = text;
                state.settingSeen = true;
            }
            break;
        }
        case KeyKind::Rebt:
            applyRebt(data, *rule, state);
            break;
    }
}

// The status starts at 3, or 0 for "AutoSEQ"; an unknown key, "AutoSEQ" included, returns at once
// with an empty text.
Summary AggregateKey(const core::StructNode& item, std::string_view key, SummaryMode mode, std::string_view variant) {
    AggregationState state;
    state.summary.status = key == "AutoSEQ" ? 0 : 3;
    if (!findKey(key)) return state.summary;

    // One parse buffer for all records: each ParseFunctionRecord overwrites it, so every value is
    // used by MeasurementKeyValue before the next record is parsed.
    auto data = std::make_unique<TResultsData>();
    for (const auto& child : item.children()) {
        const core::TStructItemData& rec = child->data();
        // Only direct children of type Measurement are read; deeper levels are not visited.
        if (rec.Type != core::kind::Measurement) continue;
        for (const std::string& record : rec.FP_String) {
            if (record.empty() || record.front() != 'F') continue;
            ParseFunctionRecord(*data, record, rec.ProtVer, variant);
            MeasurementKeyValue(*data, key, mode, state);
            // A setting conflict or a second first REBT piece ends the walk with the summary as it
            // then stands.
            if (state.stopped) return state.summary;
        }
    }
    return state.summary;
}

// ------------------------------------------------------------------------------------------
// RCD types

namespace {

enum class Wave { None, AC, A, B, BPlus, F };

// Waveform of a symbol code of the RCD test pictures.
Wave waveOfSymbol(int code) {
    switch (code) {
        case 308: case 309: case 318: case 330: case 331:
            return Wave::AC;
        case 310: case 311: case 319: case 332: case 333:
            return Wave::A;
        case 321: case 322: case 323: case 326: case 327:
            return Wave::B;
        default:
            return Wave::None;
    }
}

const char* waveText(Wave w) {
    switch (w) {
        case Wave::AC: return "AC";
        case Wave::A: return "A";
        case Wave::B: return "B";
        case Wave::BPlus: return "B+";
        case Wave::F: return "F";
        case Wave::None: break;
    }
    return "";
}

struct RcdKind {
    Wave wave = Wave::None;
    bool selective = false;
};

// Symbol codes ("S" + three digits, with or without "#") found in a type text.
RcdKind kindFromSymbols(std::string_view text) {
    RcdKind k;
    for (size_t i = 0; i + 3 < text.size(); ++i) {
        if (text[i] != 'S') continue;
        int code = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 4, code);
        if (ec != std::errc() || ptr != text.data() + i + 4) continue;
        if (code == 317) k.selective = true;
        const Wave w = waveOfSymbol(code);
        if (w != Wave::None) k.wave = w;
    }
    return k;
}

// The older records name the type in plain text ("AC", "A", "B+", "B", "F") with "G" or "S".
RcdKind kindFromText(std::string_view text) {
    RcdKind k = kindFromSymbols(text);
    if (k.wave != Wave::None) return k;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t sep = rest.find_first_of(" /;,");
        const std::string_view token = rest.substr(0, sep);
        if (token == "AC") k.wave = Wave::AC;
        else if (token == "A") k.wave = Wave::A;
        else if (token == "B+") k.wave = Wave::BPlus;
        else if (token == "B") k.wave = Wave::B;
        else if (token == "F") k.wave = Wave::F;
        else if (token == "S") k.selective = true;
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
    }
    return k;
}

}  // namespace

// Function codes "6" and "106" may name the type in plain text; others are read from symbols only.
// The text has three forms: for REBT a catalogue text then " / " and the waveform; for the older
// codes the waveform with " / S" or " / G"; for the rest the waveform with " / S" when selective.
// Empty when no waveform is found.
std::string RcdTypeText(const TFunct_RCD& rcd, std::string_view code, bool rebt) {
    const bool older = code == "6" || code == "106";
    const RcdKind k = older ? kindFromText(rcd.RcdType) : kindFromSymbols(rcd.RcdType);
    if (k.wave == Wave::None) return {};
    if (rebt) return text::Text(k.selective ? "Selective_10" : "General_10") + " / " + waveText(k.wave);
    if (older) return std::string(waveText(k.wave)) + (k.selective ? " / S" : " / G");
    return std::string(waveText(k.wave)) + (k.selective ? " / S" : "");
}

// Both sides go through kindFromText, so "A / G" and "#S310" match: both read as waveform A, not
// selective.
bool RcdTypeMatches(std::string_view a, std::string_view b) {
    const RcdKind ka = kindFromText(a);
    const RcdKind kb = kindFromText(b);
    return ka.wave == kb.wave && ka.selective == kb.selective;
}

// ------------------------------------------------------------------------------------------
// Combined summaries

namespace {
// Aggregates each key on its own, then folds the texts with the same comparison, starting from an
// empty text so the first key with a number is taken. The keys' statuses are not kept.
std::string combine(const core::StructNode& item, std::initializer_list<std::string_view> keys, SummaryMode mode,
                    std::string_view variant) {
    std::string acc;
    for (std::string_view key : keys) {
        acc = CompareValues(AggregateKey(item, key, mode, variant).text, acc, mode).result;
    }
    return acc;
}

// A conflict text when both keys have a setting and they differ; otherwise whichever one is set,
// or the no-value marker when neither is.
std::string fuseField(const core::StructNode& item, std::string_view lineKey, std::string_view loopKey,
                      std::string_view variant) {
    const std::string line = AggregateKey(item, lineKey, SummaryMode::Non, variant).text;
    const std::string loop = AggregateKey(item, loopKey, SummaryMode::Non, variant).text;
    if (!line.empty() && !loop.empty() && line != loop) return text::Text("Conflict_10");
    if (!line.empty()) return line;
    if (!loop.empty()) return loop;
    return std::string(kNoValue);
}
}  // namespace

// The highest resistance over all continuity keys, with and without the protective-conductor
// sub-function.
std::string ContinuitySummary(const core::StructNode& item, std::string_view variant) {
    return combine(item, {"CONT_Rpl", "CONT_Rmi", "CONT_R", "CONT_Loop", "CONT_Rpl_LPE", "CONT_Rmi_LPE", "CONT_R_LPE"},
                   SummaryMode::Max, variant);
}

// The lowest insulation resistance; every ISO key writes its value with the megaohm-based prefix,
// so the texts compare on one scale.
std::string InsulationSummary(const core::StructNode& item, std::string_view variant) {
    return combine(item, {"ISO_Rnpe", "ISO_Rlpe", "ISO_Rln", "ISO_R"}, SummaryMode::Min, variant);
}

// Highest loop impedance and lowest short-circuit current; when only one exists the other side
// stays empty, e.g. " / 120".
std::string LoopSummary(const core::StructNode& item, std::string_view variant) {
    const std::string z = AggregateKey(item, "Z-LOOP_Z", SummaryMode::Max, variant).text;
    const std::string isc = AggregateKey(item, "Z-LOOP_Isc", SummaryMode::Min, variant).text;
    if (z.empty() && isc.empty()) return {};
    return z + " / " + isc;
}

// Highest line impedance, lowest short-circuit current and highest voltage drop, in that order.
LineSummary LineSummaryOf(const core::StructNode& item, std::string_view variant) {
    return {AggregateKey(item, "Z-LINE_Z", SummaryMode::Max, variant).text,
            AggregateKey(item, "Z-LINE_Isc", SummaryMode::Min, variant).text,
            AggregateKey(item, "Z-LINE_dU", SummaryMode::Max, variant).text};
}

// Fuse type, rated current and trip time, each taken from the line and loop tests together, as
// fuseField decides.
FuseSummary FuseSummaryOf(const core::StructNode& item, std::string_view variant) {
    return {fuseField(item, "Line_ArtChr8", "Loop_ArtChr8", variant), fuseField(item, "Line_In9", "Loop_In9", variant),
            fuseField(item, "Line_AusZ10", "Loop_AusZ10", variant)};
}

}  // namespace kor::results
