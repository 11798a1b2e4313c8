// Result lines of the power analysis (code 65), the PV functions (66) and the power quality
// tables (67): fixed-width columns in the monospaced result font with their graph frames, and
// the data lines the result table draws as charts.

#include <array>
#include <string>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

// Value and unit are joined with no separator between them.
std::string joined(const TResultValue& v) {
    return v.Value + v.Unit;
}

void appendPadded(std::string& line, const TResultValue& v, int width) {
    line += PadColumn(joined(v), width);
}

// ---- code 65 ----------------------------------------------------------------------------------

std::string leftPadded(int number, size_t width) {
    // Right-aligns the number within width. A longer number is kept whole, so (7, 2) gives " 7"
    // and (123, 2) gives "123".
    std::string text = std::to_string(number);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

template <class Point>
void dataLine(std::string_view prefix, const std::vector<Point>& points, TResultValue Point::*member, LineWriter& w) {
    std::string line(prefix);
    for (const Point& p : points) {
        line += (p.*member).Value;
        line += ';';
    }
    w.raw(std::move(line));
}

void presentPower(const TFunct_POWER& r, LineWriter& w) {
    // Sub-function 1 is energy, 2 is harmonics and 3 is scope. Every other value, 0 included,
    // prints the general power summary.
    switch (r.SubFunction) {
        case 1:
            w.heading({w.cat("Funct_ENERGY")}, r.Status);
            w.main("E+: ", r.Eplus);
            w.main("E-: ", r.Eminus);
            w.secondary("P: ", r.P);
            w.text(kSecondaryPrefix, "Time: ", r.Time);
            break;
        case 2: {
            w.heading({w.cat("Funct_HARMONICS")}, r.Status);
            w.main("THD_U: ", r.THD_U);
            w.main("THD_I: ", r.THD_I);
            w.raw("X#PR#L3 h    Uh    Ih");
            // The order shown is the point's index in Harmonics, so the first point is labelled 0.
            int h = 0;
            for (const THarmonic_Piont& p : r.Harmonics) {
                // Order is padded to 2 and Uh to 7, and Ih is written last with no padding.
                w.raw({kSecondaryPrefix, leftPadded(h++, 2), "  ", PadColumn(joined(p.Uh), 7), p.Ih.Value, p.Ih.Unit});
            }
            // This fixed frame line follows the table rows and comes before the two chart data
            // lines.
            w.raw("X#PG5,4.2,23,4.2;9,3.4,9,16.2;");
            dataLine("X#PU", r.Harmonics, &THarmonic_Piont::Uh, w);
            dataLine("X#PI", r.Harmonics, &THarmonic_Piont::Ih, w);
            break;
        }
        case 3:
            w.heading({w.cat("Funct_SCOPE")}, r.Status);
            w.main("Uef: ", r.Uef);
            w.main("Ief: ", r.Ief);
            dataLine("X#PW", r.Scope, &TScope_Piont::Uh, w);
            dataLine("X#PY", r.Scope, &TScope_Piont::Ih, w);
            // Repeats the effective values without units, each ended by ';'.
            w.raw({"X#PQ", r.Uef.Value, ";", r.Ief.Value, ";"});
            break;
        default:
            w.heading({w.cat("Funct_POWER")}, r.Status);
            w.main("P: ", r.P);
            w.secondary("S: ", r.S);
            w.secondary("Q: ", r.Q);
            w.secondary("PF: ", r.PF);
            w.secondary("THD_U: ", r.THD_U);
            w.secondary("THD_I: ", r.THD_I);
            break;
    }
}

// ---- code 66 ----------------------------------------------------------------------------------

struct PairRow {
    // The label carries its own trailing spaces, which place the first column. Changing them
    // shifts the row against its heading and frame.
    std::string_view label;
    TResultValue TFunct_SOLAR::*stc;
    TResultValue TFunct_SOLAR::*meas;
};

// The rows arrive as a pointer and a count so that tables of different lengths can share this
// code. Output is the heading, then one line per row (label, then STC and measured, each padded to
// width), then the frame line.
void pairTable(const TFunct_SOLAR& r, std::string_view heading, const PairRow* rows, size_t count, int width,
               std::string_view frame, LineWriter& w) {
    w.raw(std::string(heading));
    for (size_t i = 0; i < count; ++i) {
        std::string line(rows[i].label);
        appendPadded(line, r.*rows[i].stc, width);
        appendPadded(line, r.*rows[i].meas, width);
        w.raw(std::move(line));
    }
    w.raw(std::string(frame));
}

constexpr std::array kPanelRows{
    PairRow{"X#PR#L2U    ", &TFunct_SOLAR::Ustc, &TFunct_SOLAR::Umeas},
    PairRow{"X#PR#L2I    ", &TFunct_SOLAR::Istc, &TFunct_SOLAR::Imeas},
    PairRow{"X#PR#L2P    ", &TFunct_SOLAR::Pstc, &TFunct_SOLAR::Pmeas},
    PairRow{"X#PR#L2Pm  ", &TFunct_SOLAR::Pm_stc, &TFunct_SOLAR::Pm_meas},
    PairRow{"X#PR#L2Pt  ", &TFunct_SOLAR::Pt_stc, &TFunct_SOLAR::Pt_meas},
    PairRow{"X#PR#L2#S276   ", &TFunct_SOLAR::Eta_stc, &TFunct_SOLAR::Eta_meas},
};

constexpr std::array kUocIscRows{
    PairRow{"X#PR#L2Uoc  ", &TFunct_SOLAR::Uoc_stc, &TFunct_SOLAR::Uoc_meas},
    PairRow{"X#PR#L2Isc  ", &TFunct_SOLAR::Isc_stc, &TFunct_SOLAR::Isc_meas},
};

// These labels carry one more space than kUocIscRows because the sub-function 4 heading they sit
// under is one character wider.
constexpr std::array kCurveRows{
    PairRow{"X#PR#L2Uoc   ", &TFunct_SOLAR::Uoc_stc, &TFunct_SOLAR::Uoc_meas},
    PairRow{"X#PR#L2Isc   ", &TFunct_SOLAR::Isc_stc, &TFunct_SOLAR::Isc_meas},
    PairRow{"X#PR#L2Umpp  ", &TFunct_SOLAR::Umpp_stc, &TFunct_SOLAR::Umpp_meas},
    PairRow{"X#PR#L2Impp  ", &TFunct_SOLAR::Impp_stc, &TFunct_SOLAR::Impp_meas},
    PairRow{"X#PR#L2Pmpp  ", &TFunct_SOLAR::Pmpp_stc, &TFunct_SOLAR::Pmpp_meas},
};

struct PhaseRow {
    std::string_view label;
    TResultValue TFunct_SOLAR::*phase1;
    TResultValue TFunct_SOLAR::*phase2;
    TResultValue TFunct_SOLAR::*phase3;
    // When total is null, the line at 462 appends nothing after phase 3.
    TResultValue TFunct_SOLAR::*total;  // null: no total for this quantity
};

constexpr std::array kInverterPhaseRows{
    PhaseRow{"X#PR#L2U   ", &TFunct_SOLAR::Uac1, &TFunct_SOLAR::Uac2, &TFunct_SOLAR::Uac3, nullptr},
    PhaseRow{"X#PR#L2I   ", &TFunct_SOLAR::Iac1, &TFunct_SOLAR::Iac2, &TFunct_SOLAR::Iac3, nullptr},
    PhaseRow{"X#PR#L2P   ", &TFunct_SOLAR::Pac1, &TFunct_SOLAR::Pac2, &TFunct_SOLAR::Pac3, &TFunct_SOLAR::Ptot},
    PhaseRow{"X#PR#L2Q   ", &TFunct_SOLAR::Qac1, &TFunct_SOLAR::Qac2, &TFunct_SOLAR::Qac3, &TFunct_SOLAR::Qtot},
    PhaseRow{"X#PR#L2S   ", &TFunct_SOLAR::Sac1, &TFunct_SOLAR::Sac2, &TFunct_SOLAR::Sac3, &TFunct_SOLAR::Stot},
};

std::string_view measuringState(std::string_view state) {
    // Any state other than "1", "2" or "3", empty included, shows " -  ".
    if (state == "1") return "MEAS.";
    if (state == "2") return "MANUAL";
    if (state == "3") return "SYNCH.";
    return " -  ";
}

std::string_view testStandard(std::string_view code) {
    // Unknown codes return an empty view, which leaves the right-hand cell of that settings row
    // blank. The sensor mapping below does the same.
    if (code == "1") return "CEI_82_25";
    if (code == "2") return "IEC_60891";
    return {};
}

std::string_view irradianceSensor(std::string_view code) {
    if (code == "1") return "Mono";
    if (code == "2") return "Poly";
    if (code == "3") return "Pyran.";
    if (code == "4") return "PV Cell";
    return {};
}

void environmentLines(const TFunct_SOLAR& r, LineWriter& w) {
    // Irradiance is padded to 12 so the measuring state lines up after it. The temperature label
    // reads "cell" only when TempSensor is "1" and "amb" otherwise.
    w.raw({kSecondaryPrefix, " Irr: ", PadColumn(joined(r.Irr), 12), measuringState(r.MeasState)});
    w.raw({kSecondaryPrefix, " T", r.TempSensor == "1" ? "cell: " : "amb: ", r.T.Value, r.T.Unit});
}

// Module parameters on the left, measurement settings on the right.
void settingsLines(const TFunct_SOLAR& r, LineWriter& w) {
    // Only the left column is padded. The right column is written as is after it.
    constexpr int kLeftWidth = 26;
    const std::string sensor = w.cat(r.TempSensor == "1" ? "Tcell_15" : "Tamb_15");
    auto row = [&](std::string_view leftLabel, const std::string& left, std::string_view rightLabel,
                   std::string_view right) {
        // Label and value are joined first, so their combined length is what gets padded to 26.
        w.raw({kSecondaryPrefix, PadColumn(std::string(leftLabel) + left, kLeftWidth), rightLabel, right});
    };
    w.raw({kSecondaryPrefix, PadColumn("Module settings: ", kLeftWidth), "Measurement settings: "});
    row(" Module: ", r.Module, " Test std: ", testStandard(r.TestStd));
    row(" Pmax: ", joined(r.Pmax), " Irr. sens.: ", irradianceSensor(r.IrrSensor));
    row(" Umpp: ", joined(r.Umpp), " Irr. min.: ", joined(r.IrrMin));
    row(" Impp: ", joined(r.Impp), " T. sensor: ", sensor);
    row(" Uoc: ", joined(r.Uoc), " Mod.Ser.: ", joined(r.ModSer));
    row(" Isc: ", joined(r.Isc), " Mod.Par.: ", joined(r.ModPar));
    w.secondary(" NOCT: ", r.NOCT);
    w.secondary(" alfa: ", r.alfa);
    w.secondary(" beta: ", r.beta);
    w.secondary(" gamma: ", r.gamma);
    w.secondary(" Rs: ", r.Rs);
}

// "X#PM" (standard conditions) and "X#PK" (measured): the current and voltage axis maxima, the
// reported current and voltage checked against them, then voltage and current of every point.
void curveLines(const TGraphData_Solar& g, LineWriter& w) {
    std::string stc = "X#PM" + g.ImaxStc.Value + ";" + g.UmaxStc.Value + ";" + g.Istc.Value + ";" + g.Ustc.Value + ";";
    std::string meas =
        "X#PK" + g.ImaxMeas.Value + ";" + g.UmaxMeas.Value + ";" + g.Imeas.Value + ";" + g.Umeas.Value + ";";
    for (const TGraph_Piont& p : g.Points) {
        stc += p.Ustc.Value + ";" + p.Istc.Value + ";";
        meas += p.Umeas.Value + ";" + p.Imeas.Value + ";";
    }
    w.raw(std::move(stc));
    w.raw(std::move(meas));
}

bool hasValue(const TResultValue& v) {
    // Empty values and values isDash accepts both count as absent.
    return !v.Value.empty() && !isDash(v);
}

// A three-phase inverter is told by the values of its second and third phase.
bool isThreePhase(const TFunct_SOLAR& r) {
    // Any one of the six second- or third-phase values is enough to choose the three-phase layout.
    return hasValue(r.Uac2) || hasValue(r.Uac3) || hasValue(r.Iac2) || hasValue(r.Iac3) || hasValue(r.Pac2) ||
           hasValue(r.Pac3);
}

void presentInverter(const TFunct_SOLAR& r, LineWriter& w) {
    const bool threePhase = isThreePhase(r);
    const TResultValue none;
    w.raw("X#PR#L2     DC        AC");
    w.raw({"X#PR#L2U   ", PadColumn(joined(r.Udc), 10), PadColumn(joined(threePhase ? none : r.Uac1), 10)});
    w.raw({"X#PR#L2I   ", PadColumn(joined(r.Idc), 10), PadColumn(joined(threePhase ? none : r.Iac1), 10)});
    w.raw({"X#PR#L2P   ", PadColumn(joined(r.Pdc), 10), PadColumn(joined(threePhase ? r.Ptot : r.Pac1), 10)});
    w.raw("X#PG3,2.2,24,2.2;6,1.4,6,5.2;");
    w.main("#S276: ", r.Eta_inv);
    // A single-phase inverter stops here, after the efficiency line.
    if (!threePhase) return;
    // two empty lines keep the phase table where its frame expects it
    w.raw(std::string(kMainPrefix));
    w.raw(std::string(kMainPrefix));
    w.raw("X#PR#L2    PHASE 1    PHASE 2    PHASE 3    Total");
    for (const PhaseRow& row : kInverterPhaseRows) {
        std::string line(row.label);
        appendPadded(line, r.*row.phase1, 11);
        appendPadded(line, r.*row.phase2, 11);
        appendPadded(line, r.*row.phase3, 11);
        if (row.total != nullptr) line += joined(r.*row.total);
        w.raw(std::move(line));
    }
    w.raw("X#PG3,9.2,48,9.2;6,8.2,6,14.2;");
}

void presentSolar(const TFunct_SOLAR& r, LineWriter& w) {
    static constexpr std::array<std::string_view, 5> kHeadings{"Funct_PANEL", "Funct_ENV", "Funct_UoIsc",
                                                               "Funct_INVERT", "Funct_UI"};
    // Sub-functions 5 and above are clamped to 0. For example, 7 prints the "Funct_PANEL" heading
    // and the panel table through the default branch.
    const size_t sub = r.SubFunction < kHeadings.size() ? r.SubFunction : 0;
    w.heading({w.cat(kHeadings[sub])}, r.Status);
    switch (sub) {
        case 1:
            environmentLines(r, w);
            break;
        case 2:
            pairTable(r, "X#PR#L2      STC       MEAS", kUocIscRows.data(), kUocIscRows.size(), 10,
                      "X#PG3,2.2,25,2.2;7,1.4,7,4.2;", w);
            environmentLines(r, w);
            settingsLines(r, w);
            break;
        case 3:
            presentInverter(r, w);
            break;
        case 4:
            pairTable(r, "X#PR#L2       STC       MEAS", kCurveRows.data(), kCurveRows.size(), 10,
                      "X#PG3,2.2,26,2.2;8,1.4,8,7.2;", w);
            curveLines(r.Graph, w);
            environmentLines(r, w);
            settingsLines(r, w);
            break;
        default:
            pairTable(r, "X#PR#L2     STC        MEAS", kPanelRows.data(), kPanelRows.size(), 11,
                      "X#PG3,2.2,25,2.2;6,1.4,6,8.2;", w);
            environmentLines(r, w);
            settingsLines(r, w);
            break;
    }
}

// ---- code 67 ----------------------------------------------------------------------------------

struct ChannelRow {
    std::string_view label;
    TResultValue TFunct_UIf::*channel1;
    TResultValue TFunct_UIf::*channel2;
    TResultValue TFunct_UIf::*channel3;
    // When set, each cell gets the sign from that channel's QKind appended.
    bool reactive;  // followed by the capacitive / inductive sign of the channel
};

constexpr std::array kChannelRows{
    ChannelRow{"X#PR#L2 U     ", &TFunct_UIf::U1, &TFunct_UIf::U2, &TFunct_UIf::U3, false},
    ChannelRow{"X#PR#L2 I     ", &TFunct_UIf::I1, &TFunct_UIf::I2, &TFunct_UIf::I3, false},
    ChannelRow{"X#PR#L2#S275u-i   ", &TFunct_UIf::PhiUI1, &TFunct_UIf::PhiUI2, &TFunct_UIf::PhiUI3, false},
    ChannelRow{"X#PR#L2 P     ", &TFunct_UIf::P1, &TFunct_UIf::P2, &TFunct_UIf::P3, false},
    ChannelRow{"X#PR#L2 Q     ", &TFunct_UIf::Q1, &TFunct_UIf::Q2, &TFunct_UIf::Q3, true},
    ChannelRow{"X#PR#L2 S     ", &TFunct_UIf::S1, &TFunct_UIf::S2, &TFunct_UIf::S3, false},
    ChannelRow{"X#PR#L2 PF    ", &TFunct_UIf::PF1, &TFunct_UIf::PF2, &TFunct_UIf::PF3, false},
    ChannelRow{"X#PR#L2DPF    ", &TFunct_UIf::DPF1, &TFunct_UIf::DPF2, &TFunct_UIf::DPF3, false},
};

// The third member is null, but these rows are only drawn with two channels, so it is never read.
constexpr std::array kSinglePhaseAngleRows{
    ChannelRow{"X#PR#L2 #S275u    ", &TFunct_UIf::PhiU1, &TFunct_UIf::PhiU2, nullptr, false},
    ChannelRow{"X#PR#L2 #S275i    ", &TFunct_UIf::PhiI1, &TFunct_UIf::PhiI2, nullptr, false},
};

constexpr std::array kDistortionRows{
    ChannelRow{"X#PR#L2thdU   ", &TFunct_UIf::ThdU1, &TFunct_UIf::ThdU2, &TFunct_UIf::ThdU3, false},
    ChannelRow{"X#PR#L2thdI   ", &TFunct_UIf::ThdI1, &TFunct_UIf::ThdI2, &TFunct_UIf::ThdI3, false},
};

std::string_view reactiveSign(std::string_view kind) {
    // "C" and "L" map to their symbols; any other kind adds nothing.
    if (kind == "C") return "#S370";
    if (kind == "L") return "#S371";
    return {};
}

std::string channelCell(const TResultValue& v, std::string_view reactive, int width) {
    // The sign is appended before padding, so it counts toward the cell width.
    return PadColumn(joined(v) + std::string(reactive), width);
}

// Walks the first channels entries. QKind1 to QKind3 line up with channel1 to channel3 by index,
// so each channel's reactive sign matches its own value.
void channelRow(const TFunct_UIf& r, const ChannelRow& row, int channels, int width, LineWriter& w) {
    const std::array<TResultValue TFunct_UIf::*, 3> members{row.channel1, row.channel2, row.channel3};
    const std::array<const std::string*, 3> kinds{&r.QKind1, &r.QKind2, &r.QKind3};
    std::string line(row.label);
    for (int c = 0; c < channels; ++c) {
        // A null member adds no cell, so any later cells would move one column left.
        if (members[static_cast<size_t>(c)] == nullptr) continue;
        const std::string_view sign = row.reactive ? reactiveSign(*kinds[static_cast<size_t>(c)]) : "";
        line += channelCell(r.*members[static_cast<size_t>(c)], sign, width);
    }
    w.raw(std::move(line));
}

void presentPowerQuality(const TFunct_UIf& r, LineWriter& w) {
    // Only Phases equal to 1 selects the three-phase L12/L23/L31 layout. Every other value prints
    // the two-channel layout, and the heading shows "3" or "2" to match.
    const bool three = r.Phases == 1;
    w.heading({w.cat("Funct_UIf"), three ? "  3 " : "  2 ", w.cat("Phase_15")}, r.Status);
    if (!three) {
        // The two-channel table uses 12-character cells; the three-phase table uses 10.
        constexpr int kWidth = 12;
        w.raw("X#PR#L2       L1          L2");
        for (const ChannelRow& row : kChannelRows) channelRow(r, row, 2, kWidth, w);
        for (const ChannelRow& row : kSinglePhaseAngleRows) channelRow(r, row, 2, kWidth, w);
        for (const ChannelRow& row : kDistortionRows) channelRow(r, row, 2, kWidth, w);
        w.raw({"X#PR#L2f:     ", joined(r.f)});
        w.raw({"X#PR#L2#S275u-u:  ", joined(r.PhiUU12)});
        w.raw({"X#PR#L2#S275i-i:  ", joined(r.PhiII12)});
        w.raw("X#PG3,2.2,27,2.2;8,1.4,8,16.2;");
        return;
    }
    constexpr int kWidth = 10;
    w.raw("X#PR#L2       L12       L23       L31");
    // the three-phase analysis reports no displacement power factor per channel
    for (const ChannelRow& row : kChannelRows) {
        // The DPF row is recognised by comparing its first member pointer with &TFunct_UIf::DPF1.
        // If that entry's first member changes, this filter stops matching.
        if (row.channel1 != &TFunct_UIf::DPF1) channelRow(r, row, 3, kWidth, w);
    }
    for (const ChannelRow& row : kDistortionRows) channelRow(r, row, 3, kWidth, w);
    w.raw({"X#PR#L2f:      ", joined(r.f)});
    const std::string total = w.cat("Total_4") + ":   ";
    w.raw({"X#PR#L2P", total, joined(r.Ptot)});
    // Only the Q total gets a reactive sign, read from QKindTot.
    w.raw({"X#PR#L2Q", total, joined(r.Qtot), reactiveSign(r.QKindTot)});
    w.raw({"X#PR#L2S", total, joined(r.Stot)});
    w.raw({"X#PR#L2PF", total, joined(r.PFtot)});
    w.raw("X#PG3,2.2,37,2.2;8,1.4,8,10.2;");
}

}  // namespace

void presentTables(int code, const TResultsData& data, LineWriter& w) {
    // These are independent checks. Any code other than 65, 66 or 67 writes nothing.
    if (code == 65) presentPower(data.POWER, w);
    if (code == 66) presentSolar(data.SOLAR, w);
    if (code == 67) presentPowerQuality(data.UIf, w);
}

}  // namespace kor::results
