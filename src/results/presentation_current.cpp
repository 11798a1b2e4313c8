// Result lines of the current instrument codes 40 to 81 (tables of 65 to 67 and the
// checklists have files of their own).

#include <array>
#include <string>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

// Compared with PresentationContext::variant. OMBRIX shows an impedance limit instead of a
// short-circuit current limit, and PELS adds the percentage short-circuit currents of line
// impedance.
constexpr std::string_view kOmbrix = "OMBRIX";
constexpr std::string_view kPels = "PELS";

// Indexed by an insulation sub-function from 10 to 23, less 10; for example, sub-function 13 gives
// " N/E".
constexpr std::array<std::string_view, 14> kIsoSuffixes{
    " L/E",   " L/N",   " L/L",   " N/E",  " L1/N",  " L2/N",  " L3/N",
    " L1/PE", " L2/PE", " L3/PE", " N/PE", " L1/L2", " L1/L3", " L2/L3",
};

constexpr std::array<std::string_view, 6> kLineSuffixes{" L1/N", " L2/N", " L3/N", " L1/L2", " L1/L3", " L2/L3"};

// Sub-functions 10 to 15 and 17 of line impedance are voltage-drop records. Sub-function 17 gets "
// dU" but no conductor suffix.
bool isVoltageDrop(uint8_t sub) {
    return (sub >= 10 && sub <= 15) || sub == 17;
}

// Sub-functions 3 to 8 and 10 to 15 share the six suffixes in the same order, so 5 and 12 both
// give " L3/N". Other values give none.
std::string_view lineSuffix(uint8_t sub) {
    if (sub >= 3 && sub <= 8) return kLineSuffixes[sub - 3];
    if (sub >= 10 && sub <= 15) return kLineSuffixes[sub - 10];
    return {};
}

// Loop sub-functions 6 to 8 and 9 to 11 both map onto the three phases; for example, 10 gives "
// L2/PE".
std::string_view loopSuffix(uint8_t sub) {
    switch (sub) {
        case 6:
        case 9:
            return " L1/PE";
        case 7:
        case 10:
            return " L2/PE";
        case 8:
        case 11:
            return " L3/PE";
        default:
            return {};
    }
}

// Only one of the two limits is shown, chosen by the firmware variant.
void impedanceLimit(const TResultValue& iscLim, const TResultValue& zLim, std::string_view variant, LineWriter& w) {
    if (variant == kOmbrix) {
        w.secondary("Z_lim: ", zLim);
    } else {
        w.secondary(w.label("Quant_Isc_lim"), iscLim);
    }
}

void presentRpe(const TFunct_RPE& r, LineWriter& w) {
    w.heading({r.Mode == 1 ? "Rpe(rcd):" : "Rpe:"}, r.Status);
    w.main("R: ", r.R);
    w.limit(r.Lim);
}

void presentZs(const TFunct_Zs& r, LineWriter& w) {
    w.heading({"Zs:"}, r.Status);
    w.main("Zs: ", r.Zs);
    w.main("Uc: ", r.Uc);
    w.secondary("Idn: ", r.Idn);
    w.text(kSecondaryPrefix, w.label("Quant_type"), r.RcdType);
    w.limit(r.Ub);
}

void presentContinuity(const TFunct_CONT& r, LineWriter& w) {
    // Sub-function 1 gets the low-ohm heading and the optional R+ / R- readings; any other
    // sub-function shows R and the limit only.
    w.heading({w.cat(r.SubFunction == 1 ? "Funct_R-LowOhm" : "Funct_CONT")}, r.Status);
    w.main("R: ", r.R);
    if (r.SubFunction == 1) {
        w.optionalSecondary("R+: ", r.Rplus);
        w.optionalSecondary("R-: ", r.Rminus);
    }
    w.limit(r.Lim);
}

void presentEarth(const TFunct_EARTH& r, LineWriter& w) {
    std::string method;
    // A sub-function outside 1 to 4 leaves the heading without a method text.
    switch (r.SubFunction) {
        case 1:
            method = "#K341";
            break;
        case 2:
            method = "#K342";
            break;
        case 3:
            method = "#S274";
            break;
        case 4:
            method = w.cat("Funct_4WIRE");
            break;
        default:
            break;
    }
    w.heading({"#K308: ", method}, r.Status);
    // Sub-function 3 reports a specific resistance: it shows ro and the distance in place of R and
    // the limit.
    const bool specific = r.SubFunction == 3;
    if (specific) {
        w.main("#S274: ", r.ro);
    } else {
        w.main("R: ", r.R);
    }
    // the two-clamp method measures no auxiliary electrode resistances
    if (r.SubFunction != 2) {
        w.secondary("Rc: ", r.Rc);
        w.secondary("Rp: ", r.Rp);
    }
    if (specific) {
        w.secondary(w.label("text597"), r.Dist);
    } else {
        w.limit(r.Lim);
    }
}

void presentCurrent(const TFunct_CURRENT& r, LineWriter& w) {
    // Sub-function 1 reads two clamps and shows no limit; any other value shows one current with
    // its limit.
    const bool clampPair = r.SubFunction == 1;
    w.heading({"#K309", clampPair ? "  C1,C2" : "  C1"}, r.Status);
    if (clampPair) {
        w.main("I1: ", r.I1);
        w.main("I2: ", r.I2);
    } else {
        w.main("I: ", r.I);
        w.limit(r.Ilim);
    }
}

void presentRing61(const TFunct_RING& r, LineWriter& w) {
    // Pairs the heading suffix with the label and field of the main reading.
    struct Conductor {
        std::string_view suffix;
        std::string_view label;
        TResultValue TFunct_RING::*member;
    };
    static constexpr std::array kConductors{
        Conductor{" r1", "r1: ", &TFunct_RING::r1},
        Conductor{" rn", "rn: ", &TFunct_RING::rn},
        Conductor{" r2", "r2: ", &TFunct_RING::r2},
        Conductor{" R1+RN", "R1+RN: ", &TFunct_RING::R1RN},
    };
    // Sub-functions 3 to 6 select r1, rn, r2 and R1+RN in that order (5 gives r2); any other value
    // falls back to r1.
    const Conductor& c = kConductors[r.SubFunction >= 3 && r.SubFunction <= 6 ? r.SubFunction - 3 : 0];
    w.heading({w.cat("Funct_CONT"), c.suffix}, r.Status);
    w.main(c.label, r.*c.member);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
}

void presentProtectiveConductor(const TFunct_CONTAT& r, LineWriter& w) {
    // Sub-function 3 shows R1+R2; every other value shows R2.
    const bool r1r2 = r.SubFunction == 3;
    w.heading({w.cat("Funct_CONT"), r1r2 ? " R1+R2" : " R2"}, r.Status);
    w.main(r1r2 ? "R1+R2: " : "R2: ", r1r2 ? r.R1R2 : r.R2);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
}

void presentRing63(const TFunct_RING& r, LineWriter& w) {
    w.heading({"#K525"}, r.Status);
    w.main("r1: ", r.r1);
    w.main("rN: ", r.rn);
    w.main("r2: ", r.r2);
    w.main("R1+RN: ", r.R1RN);
    w.main("R1+R2: ", r.R1R2);
    w.main("(r1+rN)/4: ", r.r1rn4);
    w.main("(r1+r2)/4: ", r.r1r24);
}

void presentSocket(const TFunct_SOCKET& r, LineWriter& w) {
    w.heading({w.cat("Funct_SOCKET")}, r.Status);
    w.main("Rln: ", r.Rln);
    w.main("Rlpe: ", r.Rlpe);
    w.main("Rnpe: ", r.Rnpe);
    w.main("Rpe: ", r.Rpe);
    // Only switch values 0 and 1 produce a line; any other value leaves the switch state out.
    if (r.Switch == 0) w.raw({kSecondaryPrefix, "Limits: ", "Socket switch OFF"});
    if (r.Switch == 1) w.raw({kSecondaryPrefix, "Limits: ", "Socket switch ON"});
    w.limit(r.Lim);
}

// Shared by codes 71 and 72, whose records hold the same readings under different record types.
void presentStepVoltage(std::string_view headingKey, const TResultValue& u, const TResultValue& um,
                        const TResultValue& iset, const TResultValue& igen, const TResultValue& iflt,
                        const TResultValue& rinp, const TResultValue& ulim, uint8_t status, LineWriter& w) {
    w.heading({w.cat(headingKey)}, status);
    w.main("U: ", u);
    w.main("Um: ", um);
    // Igen is shown unless it holds the empty mark, in which case the set current Iset is shown
    // instead.
    if (isEmptyMark(igen.Value)) {
        w.secondary("Iset: ", iset);
    } else {
        w.secondary("Igen: ", igen);
    }
    w.secondary("Iflt: ", iflt);
    w.secondary("Rinp: ", rinp);
    w.secondary("Ulim: ", ulim);
}

void presentEarth73(const TFunct_EARTH& r, LineWriter& w) {
    const bool specific = r.SubFunction == 3;
    // Sub-function 4 has its own heading, and sub-function 3 appends the specific-resistance text
    // code to the earth heading.
    if (r.SubFunction == 4) {
        w.heading({w.cat("Funct_EARTH_RE")}, r.Status);
    } else {
        w.heading({w.cat("Funct_EARTH"), specific ? " #S274" : ""}, r.Status);
    }
    if (specific) {
        w.main("#S274: ", r.ro);
    } else {
        w.main("R: ", r.R);
    }
    w.secondary("Rc: ", r.Rc);
    w.secondary("Rp: ", r.Rp);
    if (specific) {
        w.secondary("Dist: ", r.Dist);
    } else {
        w.limit(r.Lim);
    }
}

// Mode 0 is the single measurement with every reading; modes 1 to 4 are the repeated
// measurements (single, auto, inductive, continuous) with the essential readings only.
void presentMicroOhm(const TFunct_RES_MICRO& r, LineWriter& w) {
    w.heading({w.cat("Funct_RESIST")}, r.Status);
    if (r.Mode == 0) {
        w.main("Rx: ", r.R);
        w.optionalMain("R+: ", r.Rplus);
        w.optionalMain("R-: ", r.Rminus);
        w.optionalMain("Ux: ", r.U);
        w.main("Ix: ", r.I);
        w.optionalMain("Amb: ", r.Amb);
        w.optionalMain("Ref: ", r.Ref);
        w.secondary(w.label("Range_15"), r.Rrng);
        w.secondary(w.label("text560"), r.Iset);
        w.optionalSecondary(w.label("Duration_15"), r.tdur);
        if (!r.Kind.empty()) w.text(kSecondaryPrefix, w.label("Mode_10"), r.Kind);
        return;
    }
    w.main("Rx: ", r.R);
    // Mode 3 shows no R+ / R- readings.
    if (r.Mode != 3) {
        w.optionalMain("R+: ", r.Rplus);
        w.optionalMain("R-: ", r.Rminus);
    }
    w.main("Ix: ", r.I);
    w.secondary(w.label("text560"), r.Iset);
    // Indexed by Mode. Slot 0 is never read here, because mode 0 returned above, and a mode of 5
    // or more writes no mode line.
    static constexpr std::array<std::string_view, 5> kModeKeys{"", "Single_10", "text595", "Induct_10", "Contin_10"};
    if (r.Mode < kModeKeys.size()) {
        w.text(kSecondaryPrefix, w.label("Mode_10"), w.cat(kModeKeys[r.Mode]));
    }
}

}  // namespace

// Also used by code 28 of the older family, which appends a test current after these lines.
void presentVaristor(std::string_view heading, const TFunct_VARISTOR& r, LineWriter& w) {
    w.heading({heading}, r.Status);
    w.main("U: ", r.U);
    w.main("Uac: ", r.Uac);
    w.secondary("Lo lim: ", r.LoLim);
    w.secondary("Hi lim: ", r.HiLim);
    w.system(r.System);
}

void presentVoltage(const TFunct_VOLT& r, bool older, LineWriter& w) {
    // an IT system has no neutral: the instrument then reports the voltages between the phases
    const bool it = r.System == 2;
    // The same three fields are read whatever PhaseMode is; only the labels change, so in
    // phase-to-phase modes the first reading is labelled U12 or U21.
    const TResultValue& first = it ? r.U12 : r.Uln;
    const TResultValue& second = it ? r.U1pe : r.Ulpe;
    const TResultValue& third = it ? r.U2pe : r.Unpe;
    // The current family (older false) returns without a system line, while the older family
    // always reaches w.system.
    if (!older) {
        if (r.PhaseMode == 0) {
            w.main(it ? "U12: " : "Uln: ", first);
            w.main(it ? "U1pe: " : "Ulpe: ", second);
            w.main(it ? "U2pe: " : "Unpe: ", third);
            w.main("f: ", r.f);
        } else {
            w.main("U12: ", first);
            w.main("U13: ", second);
            w.main("U23: ", third);
            w.main("f: ", r.f);
            // PhaseMode 1 is written as rotation 1.2.3, and any other non-zero mode as 3.2.1.
            w.raw(r.PhaseMode == 1 ? "X#PR#L2#S257: 1.2.3" : "X#PR#L2#S257: 3.2.1");
        }
        return;
    }
    // Older modes 1 and 2 write only a rotation line with no voltages, and mode 3 labels
    // phase-to-phase readings. Any other mode reads like mode 0.
    switch (r.PhaseMode) {
        case 1:
            w.raw("X#PR#L2Ph: 1.2.3");
            break;
        case 2:
            w.raw("X#PR#L2Ph: 2.1.3");
            break;
        case 3:
            w.main("U21: ", first);
            w.main("U31: ", second);
            w.main("U32: ", third);
            w.main("f: ", r.f);
            break;
        default:
            w.main(it ? "U21: " : "Uln: ", first);
            w.main(it ? "U1pe: " : "Ulpe: ", second);
            w.main(it ? "U2pe: " : "Unpe: ", third);
            w.main("f: ", r.f);
            break;
    }
    w.system(r.System);
}

void presentLineImpedance(int code, const TFunct_ZLINE& r, std::string_view variant, LineWriter& w) {
    if (!isVoltageDrop(r.SubFunction)) {
        w.main("Z: ", r.Z);
        w.secondary(w.label("Quant_Isc"), r.Isc);
        // Code 52 leaves out the R / Xl split, the list of short-circuit currents and the system
        // line; the older codes 4 and 104 show them when present.
        if (code != 52) {
            w.optionalSecondary("R: ", r.R);
            w.optionalSecondary("Xl: ", r.Xl);
        }
        w.fuse(r.FuseType, r.FUSE_I, r.FUSE_t);
        impedanceLimit(r.IscLim, r.ZLim, variant, w);
        if (variant == kPels) {
            w.optionalSecondary("Isc(0.38%): ", r.Isc038);
            w.optionalSecondary("Isc(0.76%): ", r.Isc076);
            w.optionalSecondary("Isc(1.15%): ", r.Isc115);
        }
    } else {
        // A voltage-drop record shows dU as its main reading, with fuse data and limit first and
        // impedance values as secondary lines after them.
        w.main("dU: ", r.dU);
        w.fuse(r.FuseType, r.FUSE_I, r.FUSE_t);
        w.secondary("dU_lim: ", r.dU_lim);
        w.secondary(w.label("Quant_Isc"), r.Isc);
        w.secondary("Z: ", r.Z);
        w.secondary("Zref: ", r.Z_ref);
    }
    if (code == 52) return;
    w.optionalSecondary("IscMaxLN: ", r.IscMaxLN);
    w.optionalSecondary("IscMinLN: ", r.IscMinLN);
    w.optionalSecondary("IscStd: ", r.IscStd);
    w.optionalSecondary("IscMax3ph: ", r.IscMax3ph);
    w.optionalSecondary("IscMin3ph: ", r.IscMin3ph);
    w.optionalSecondary("IscMax2ph: ", r.IscMax2ph);
    w.optionalSecondary("IscMin2ph: ", r.IscMin2ph);
    w.system(r.System);
}

void presentLoopImpedance(int code, const TFunct_ZLOOP& r, std::string_view variant, LineWriter& w) {
    w.main("Z: ", r.Z);
    w.optionalMain("Z1: ", r.Z1);
    w.optionalMain("Z2: ", r.Z2);
    w.secondary(w.label("Quant_Isc"), r.Isc);
    w.optionalSecondary("Isc1: ", r.Isc1);
    w.optionalSecondary("Isc2: ", r.Isc2);
    // Code 53 likewise omits R / Xl and everything after the limit, which the older codes 5 and
    // 105 show.
    if (code != 53) {
        w.optionalSecondary("R: ", r.R);
        w.optionalSecondary("Xl: ", r.Xl);
    }
    w.fuse(r.FuseType, r.FUSE_I, r.FUSE_t);
    impedanceLimit(r.IscLim, r.ZLim, variant, w);
    if (code == 53) return;
    w.optionalSecondary("IscMaxLPE: ", r.IscMaxLPE);
    w.optionalSecondary("IscMinLPE: ", r.IscMinLPE);
    w.optionalSecondary("IscStd: ", r.IscStd);
    w.optionalSecondary("Ub: ", r.Ub);
    w.optionalSecondary("Idn: ", r.RcdI);
    w.optionalSecondary("Rlim: ", r.Rlim);
    w.optionalSecondary("Uc: ", r.Uc);
    w.system(r.System);
}

void presentInsulation(int code, const TFunct_ISO& r, LineWriter& w) {
    // Defaults to the L/N pair. Sub-functions 10, 12 and 13 select their own pair and 14 to 23 the
    // general R, while any other value, such as 11, keeps L/N.
    const TResultValue* resistance = &r.Rln;
    const TResultValue* voltage = &r.UmRln;
    switch (r.SubFunction) {
        case 10:
            resistance = &r.Rlpe;
            voltage = &r.UmRlpe;
            break;
        case 12:
            resistance = &r.R1R2;
            voltage = &r.UmR1R2;
            break;
        case 13:
            resistance = &r.Rnpe;
            voltage = &r.UmRnpe;
            break;
        default:
            if (r.SubFunction >= 14 && r.SubFunction <= 23) {
                resistance = &r.R;
                voltage = &r.UmR;
            }
            break;
    }
    // The resistance and its measuring voltage share one main line: "R: " value unit, then "  Um:
    // " value unit.
    w.raw({kMainPrefix, "R: ", resistance->Value, resistance->Unit, "  Um: ", voltage->Value, voltage->Unit});
    // Code 55 skips the phase-pair readings and the system line; the older codes 2, 18 and 102
    // show them.
    if (code != 55) {
        w.optionalMain("R12: ", r.R1R2);
        w.optionalMain("R13: ", r.R1R3);
        w.optionalMain("R23: ", r.R2R3);
    }
    w.value(kLimitPrefix, "Uiso: ", r.Uiso);
    w.limit(r.Lim);
    // DAR, PI and R60 are written as level-2 limit lines, each only when present.
    w.optionalValue("X#PL#L2", "DAR: ", r.DAR);
    w.optionalValue("X#PL#L2", "PI: ", r.PI);
    w.optionalValue("X#PL#L2", "R60: ", r.R60);
    if (code != 55) w.system(r.System);
}

// Sub-functions 24 to 26 use their own catalogue key without a suffix, while 10 to 23 append a
// conductor suffix (11 gives " L/N").
std::string insulationHeading(const TFunct_ISO& r, LineWriter& w) {
    std::string_view key = "Funct_R-ISO";
    if (r.SubFunction == 24) key = "Funct_ISO_PV";
    if (r.SubFunction == 25) key = "Funct_ISO_PLS";
    if (r.SubFunction == 26) key = "Funct_ISO_MNS";
    std::string heading = w.cat(key);
    if (r.SubFunction >= 10 && r.SubFunction <= 23) heading += kIsoSuffixes[r.SubFunction - 10];
    return heading;
}

void presentImd(const TFunct_IMD& r, LineWriter& w) {
    w.main("R1: ", r.R1);
    w.main("R2: ", r.R2);
    w.main("I1: ", r.I0);
    w.main("I2: ", r.I2);
    // LimKind 1 shows the current limit and 2 the resistance limit; any other value shows no
    // limit.
    if (r.LimKind == 1) w.limit(r.LimI);
    if (r.LimKind == 2) w.limit(r.LimR);
    w.system(r.System);
}

void presentIsfl(const TFunct_ISFL& r, LineWriter& w) {
    w.main("Isc1: ", r.Isc1);
    w.main("Isc2: ", r.Isc2);
    w.limit(r.Lim);
    w.system(r.System);
}

// Dispatches a current-family code to its layout, writing the heading either here or inside the
// called function. Codes without a case add nothing.
void presentCurrentFamily(int code, const TResultsData& data, const PresentationContext& context, LineWriter& w) {
    switch (code) {
        case 40:
            presentRpe(data.RPE, w);
            break;
        case 41:
            presentVaristor("#K528: ", data.VARISTOR, w);
            break;
        case 42:
            presentZs(data.Zs, w);
            break;
        case 51:
            // The voltage heading takes kNoMarker in place of a record status.
            w.heading({w.cat("Funct_VOLT")}, kNoMarker);
            presentVoltage(data.VOLT, false, w);
            break;
        case 52: {
            const TFunct_ZLINE& r = data.ZLINE;
            w.heading({"#K304", isVoltageDrop(r.SubFunction) ? " dU" : "", lineSuffix(r.SubFunction)}, r.Status);
            presentLineImpedance(code, r, context.variant, w);
            break;
        }
        case 53: {
            const TFunct_ZLOOP& r = data.ZLOOP;
            // Sub-functions 6 to 11 are headed as loop impedance with an RCD.
            const bool rcd = r.SubFunction >= 6 && r.SubFunction <= 11;
            w.heading({rcd ? "Zs(rcd)" : "#K305", loopSuffix(r.SubFunction)}, r.Status);
            presentLoopImpedance(code, r, context.variant, w);
            break;
        }
        case 54:
            // rcdHeading and presentRcdBody are shared with the older codes 6 and 106, which also
            // add a system line.
            w.heading({rcdHeading(data.RCD.SubFunction, w)}, data.RCD.Status);
            presentRcdBody(data.RCD, w);
            break;
        case 55:
            w.heading({insulationHeading(data.ISO, w)}, data.ISO.Status);
            presentInsulation(code, data.ISO, w);
            break;
        case 56:
            presentContinuity(data.CONT, w);
            break;
        case 57:
            presentEarth(data.EARTH, w);
            break;
        case 58:
            presentCurrent(data.CURRENT, w);
            break;
        case 61:
            presentRing61(data.RING, w);
            break;
        case 62:
            presentProtectiveConductor(data.CONTAT, w);
            break;
        case 63:
            presentRing63(data.RING, w);
            break;
        case 64:
            presentSocket(data.SOCKET, w);
            break;
        case 68:
            w.heading({"#K315"}, data.ISFL.Status);
            presentIsfl(data.ISFL, w);
            break;
        case 69:
            w.heading({"#K314"}, data.IMD.Status);
            presentImd(data.IMD, w);
            break;
        case 71: {
            const TFunct_CONTVOLT& r = data.CONTVOLT;
            presentStepVoltage("Funct_CONTVOLT", r.U, r.Um, r.Iset, r.Igen, r.Iflt, r.Rinp, r.Ulim, r.Status, w);
            break;
        }
        case 72: {
            const TFunct_STEPVOLT& r = data.STEPVOLT;
            presentStepVoltage("Funct_STEPVOLT", r.U, r.Um, r.Iset, r.Igen, r.Iflt, r.Rinp, r.Ulim, r.Status, w);
            break;
        }
        case 73:
            presentEarth73(data.EARTH, w);
            break;
        case 80:
            presentMicroOhm(data.RES_MICRO, w);
            break;
        case 81:
            w.heading({w.cat("Funct_VOLT")}, data.VOLT_MICRO.Status);
            w.main("U: ", data.VOLT_MICRO.U);
            w.main("f: ", data.VOLT_MICRO.f);
            break;
        default:
            break;
    }
}

}  // namespace kor::results
