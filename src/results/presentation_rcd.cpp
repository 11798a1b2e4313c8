// RCD results: the heading by sub-function group and the trip times, each labelled with the
// picture of its test waveform (type, test current multiple and start polarity).

#include <array>
#include <string>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

enum class RcdGroup { TripTime, TripCurrent, Auto, ContactVoltage };

// Maps a sub-function number to its result group: 1 and 10 to 12 are trip current, 2 and 13 to 15
// are auto, 3 to 6 are contact voltage, and every other number (0, 7 to 9, 16 and up) falls
// through to trip time. For example, 14 gives Auto.
RcdGroup groupOf(uint8_t sub) {
    if (sub == 1 || (sub >= 10 && sub <= 12)) return RcdGroup::TripCurrent;
    if (sub == 2 || (sub >= 13 && sub <= 15)) return RcdGroup::Auto;
    if (sub >= 3 && sub <= 6) return RcdGroup::ContactVoltage;
    return RcdGroup::TripTime;
}

// Numbers 4 to 15 come in runs of three that name L1, L2 and L3 against PE. Each of the groups
// contact voltage, trip time, trip current and auto therefore has a per-conductor variant. Every
// other number gets an empty suffix, so the heading is left unchanged.
std::string_view conductorSuffix(uint8_t sub) {
    switch (sub) {
        case 4:
        case 7:
        case 10:
        case 13:
            return " L1/PE";
        case 5:
        case 8:
        case 11:
        case 14:
            return " L2/PE";
        case 6:
        case 9:
        case 12:
        case 15:
            return " L3/PE";
        default:
            return {};
    }
}

// The order of these values matters because the underlying value indexes the rows of kTimeSymbols
// and kRampSymbols. Unknown must stay 0 so that it picks the rows that carry no symbol.
enum class Wave : uint8_t { Unknown, AC, A, B };
// This is a plain enum so it can index the inner arrays directly. kMultipleCount is both the array
// size and the value multipleOf returns when no multiple is named.
enum Multiple : uint8_t { kHalf, kOne, kTwo, kFive, kMultipleCount };

struct WaveCode {
    int code;
    Wave wave;
    bool phase180;  // for B: the negative half-wave
};

// Every waveform symbol an RCD type text may hold, with what it says about the test.
constexpr std::array kWaveCodes{
    WaveCode{300, Wave::AC, false}, WaveCode{301, Wave::AC, true},  WaveCode{302, Wave::A, false},
    WaveCode{303, Wave::A, true},   WaveCode{304, Wave::AC, false}, WaveCode{305, Wave::AC, true},
    WaveCode{306, Wave::A, false},  WaveCode{307, Wave::A, true},   WaveCode{308, Wave::AC, false},
    WaveCode{309, Wave::AC, true},  WaveCode{310, Wave::A, false},  WaveCode{311, Wave::A, true},
    WaveCode{312, Wave::AC, false}, WaveCode{313, Wave::AC, true},  WaveCode{314, Wave::A, false},
    WaveCode{315, Wave::A, true},   WaveCode{318, Wave::AC, false}, WaveCode{319, Wave::A, false},
    WaveCode{321, Wave::B, true},   WaveCode{322, Wave::B, false},  WaveCode{323, Wave::B, false},
    WaveCode{324, Wave::B, false},  WaveCode{325, Wave::B, true},   WaveCode{326, Wave::B, false},
    WaveCode{327, Wave::B, true},   WaveCode{328, Wave::B, false},  WaveCode{329, Wave::B, true},
    WaveCode{330, Wave::AC, false}, WaveCode{331, Wave::AC, true},  WaveCode{332, Wave::A, false},
    WaveCode{333, Wave::A, true},   WaveCode{356, Wave::AC, false}, WaveCode{357, Wave::AC, true},
    WaveCode{358, Wave::A, false},  WaveCode{359, Wave::A, true},   WaveCode{360, Wave::B, false},
    WaveCode{361, Wave::B, true},   WaveCode{375, Wave::AC, false}, WaveCode{376, Wave::AC, true},
    WaveCode{377, Wave::A, false},  WaveCode{378, Wave::A, true},   WaveCode{379, Wave::B, true},
    WaveCode{380, Wave::B, false},
};

// Trip-time symbols by waveform, multiple and polarity ({0°, 180°}; B: {positive, negative}).
using PolarityPair = std::array<std::string_view, 2>;
// Indexed as [wave][multiple][polarity]. The Unknown row is value-initialised to empty views, and
// timeLabel treats an empty view as the signal to use kTimeFallback.
constexpr std::array<std::array<PolarityPair, kMultipleCount>, 4> kTimeSymbols{{
    {},  // unknown waveform: no symbol
    {{{"#S304", "#S305"}, {"#S308", "#S309"}, {"#S356", "#S357"}, {"#S312", "#S313"}}},
    {{{"#S306", "#S307"}, {"#S310", "#S311"}, {"#S358", "#S359"}, {"#S314", "#S315"}}},
    {{{"#S324", "#S325"}, {"#S326", "#S327"}, {"#S360", "#S361"}, {"#S328", "#S329"}}},
}};
// Plain labels when the type text names no waveform.
constexpr std::array<PolarityPair, kMultipleCount> kTimeFallback{{
    {" x 1/2 0\u00B0", " x 1/2 180\u00B0"},
    {" x 1 0\u00B0", " x 1 180\u00B0"},
    {" x 2 0\u00B0", " x 2 180\u00B0"},
    {" x 5 0\u00B0", " x 5 180\u00B0"},
}};
// Trip-current (ramp) symbols by waveform.
constexpr std::array<PolarityPair, 4> kRampSymbols{{
    {" 0\u00B0", " 180\u00B0"},
    {"#S375", "#S376"},
    {"#S377", "#S378"},
    {"#S380", "#S379"},
}};

// The defaults (Unknown, 0°) are what waveOf returns when the type text has no recognised code.
struct RcdWave {
    Wave wave = Wave::Unknown;
    bool phase180 = false;
};

// The first waveform symbol of the type text ("#S316#S330" or "S317S321 ...").
RcdWave waveOf(std::string_view type) {
    // The bound i + 3 < size guarantees three characters after each 'S'. A leading '#' is never
    // tested, so both "#S316" and "S316" match.
    for (size_t i = 0; i + 3 < type.size(); ++i) {
        if (type[i] != 'S') continue;
        int code = 0;
        bool digits = true;
        for (size_t k = i + 1; k < i + 4; ++k) {
            if (type[k] < '0' || type[k] > '9') digits = false;
            // Non-digits still feed the sum here, but the digits flag throws the result away
            // before it is looked up.
            code = code * 10 + (type[k] - '0');
        }
        if (!digits) continue;
        // Codes absent from kWaveCodes are skipped and the scan moves on. In "#S316#S330", 316 is
        // not listed, so the next code, 330, is used and gives AC at 0°.
        for (const WaveCode& w : kWaveCodes) {
            if (w.code == code) return {w.wave, w.phase180};
        }
    }
    return {};
}

// "x1/2", "x 1", "X5" ...; kMultipleCount when the text names none of the four.
Multiple multipleOf(std::string_view text) {
    // Only plain spaces are dropped and only 'X' is folded, so "X 1/2" becomes "x1/2" and gives
    // kHalf. Tabs or other letters make the match fail and return kMultipleCount.
    std::string compact;
    for (const char c : text) {
        if (c != ' ') compact += c == 'X' ? 'x' : c;
    }
    if (compact == "x1/2" || compact == "x0.5" || compact == "x0,5" || compact == "x\u00BD") return kHalf;
    if (compact == "x1") return kOne;
    if (compact == "x2") return kTwo;
    if (compact == "x5") return kFive;
    return kMultipleCount;
}

std::string timeLabel(Wave wave, Multiple multiple, bool phase180) {
    // Without a multiple no polarity can be shown, so the label is just "t: ".
    if (multiple == kMultipleCount) return "t: ";
    const std::string_view symbol = kTimeSymbols[static_cast<size_t>(wave)][multiple][phase180 ? 1 : 0];
    // A recognised waveform gives a symbol, for example A, kTwo, 180° gives "t#S359: ". Unknown
    // falls back to text, for example kOne at 0° gives "t x 1 0°: ".
    const std::string_view mark = symbol.empty() ? kTimeFallback[multiple][phase180 ? 1 : 0] : symbol;
    return "t" + std::string(mark) + ": ";
}

std::string rampLabel(Wave wave, bool phase180) {
    // With an Unknown wave this uses row 0 and gives "I#S320 0°: " or "I#S320 180°: ".
    return "I#S320" + std::string(kRampSymbols[static_cast<size_t>(wave)][phase180 ? 1 : 0]) + ": ";
}

struct AutoTime {
    Multiple multiple;
    bool phase180;
    // Pointer to the TFunct_RCD field that holds this multiple and polarity, so one loop can walk
    // all eight times.
    TResultValue TFunct_RCD::*member;
    bool onlyWhenPresent;  // the x 2 pair exists only in the newer record layout
};

// The array order is the print order: each multiple from x½ to x5, with 0° before 180°.
constexpr std::array kAutoTimes{
    AutoTime{kHalf, false, &TFunct_RCD::t12_0, false}, AutoTime{kHalf, true, &TFunct_RCD::t12_180, false},
    AutoTime{kOne, false, &TFunct_RCD::t1_0, false},   AutoTime{kOne, true, &TFunct_RCD::t1_180, false},
    AutoTime{kTwo, false, &TFunct_RCD::t2_0, true},    AutoTime{kTwo, true, &TFunct_RCD::t2_180, true},
    AutoTime{kFive, false, &TFunct_RCD::t5_0, false},  AutoTime{kFive, true, &TFunct_RCD::t5_180, false},
};

}  // namespace

std::string rcdHeading(uint8_t subFunction, LineWriter& w) {
    std::string heading;
    switch (groupOf(subFunction)) {
        case RcdGroup::TripTime:
            heading = w.cat("Funct_RCD-t");
            break;
        case RcdGroup::TripCurrent:
            // For example, sub-function 11 gives the catalogue text for "Funct_RCD-I", then "
            // #S320", then " L2/PE".
            heading = w.cat("Funct_RCD-I") + " #S320";
            break;
        case RcdGroup::Auto:
            heading = w.cat("Funct_RCD-Auto");
            break;
        case RcdGroup::ContactVoltage:
            heading = w.cat("Funct_RCD-Uc");
            break;
    }
    heading += conductorSuffix(subFunction);
    return heading;
}

void presentRcdBody(const TFunct_RCD& r, LineWriter& w) {
    const RcdGroup group = groupOf(r.SubFunction);
    // The waveform is parsed once from RcdType and shared by the time and ramp labels of the
    // trip-time and auto groups.
    const RcdWave wave = waveOf(r.RcdType);
    switch (group) {
        case RcdGroup::TripTime:
            // The multiple comes from the RcdMult text. If that text names none of the four
            // multiples, the label drops to "t: ".
            w.main(timeLabel(wave.wave, multipleOf(r.RcdMult), wave.phase180), r.t);
            w.secondary("Uc: ", r.Uc);
            break;
        case RcdGroup::TripCurrent:
            w.main("I: ", r.I);
            w.secondary("Uci: ", r.Uci);
            w.secondary("t: ", r.t);
            w.secondary("Uc: ", r.Uc);
            break;
        case RcdGroup::Auto:
            for (const AutoTime& t : kAutoTimes) {
                const TResultValue& v = r.*t.member;
                // Only the x2 pair may be skipped, and only when its value is empty. The other six
                // times print even when empty.
                if (t.onlyWhenPresent && v.Value.empty()) continue;
                w.main(timeLabel(wave.wave, t.multiple, t.phase180), v);
            }
            w.main(rampLabel(wave.wave, false), r.Id_0);
            w.main(rampLabel(wave.wave, true), r.Id_180);
            w.optionalSecondary("Uc: ", r.Uc);
            break;
        case RcdGroup::ContactVoltage:
            // The split Uc1/Uc2 pair is shown when either of them holds a value; otherwise the
            // single Uc is shown. The resistance lines below follow the same rule.
            if (!r.Uc1.Value.empty() || !r.Uc2.Value.empty()) {
                w.main("Uc1: ", r.Uc1);
                w.main("Uc2: ", r.Uc2);
            } else {
                w.main("Uc: ", r.Uc);
            }
            if (!r.Rl1.Value.empty() || !r.Rl2.Value.empty()) {
                w.secondary("Rl1: ", r.Rl1);
                w.secondary("Rl2: ", r.Rl2);
            } else {
                w.secondary("Rl: ", r.Rl);
            }
            w.secondary("Rmax: ", r.Rmax);
            break;
    }
    // Idn, the type and Ulim close the body for every group.
    w.secondary("Idn: ", r.Idn);
    if (!r.RcdType.empty()) w.text(kSecondaryPrefix, w.label("Quant_type"), r.RcdType);
    // The multiple text is printed only for trip time, the one group whose label is read from
    // RcdMult.
    if (group == RcdGroup::TripTime && !r.RcdMult.empty()) {
        w.text(kSecondaryPrefix, w.label("Quant_mult"), r.RcdMult);
    }
    w.secondary("Ulim: ", r.Ulim);
}

}  // namespace kor::results
