// Result lines of the older instrument family (codes 1 to 39) and of the converted coded
// results (101 to 127). They share the records of the current codes; their headings are the
// older text codes with a parameter text code, and their side values follow record order.

#include <array>
#include <string>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

// The parameter text code of an older heading, by an enumeration value (empty past the end).
template <size_t N>
std::string_view parameter(const std::array<std::string_view, N>& codes, int value) {
    // A negative or out-of-range value gives an empty view, so the heading has no parameter;
    // kIsoConductors has four entries, so value 4 adds nothing.
    return value >= 0 && static_cast<size_t>(value) < N ? codes[static_cast<size_t>(value)] : std::string_view{};
}

constexpr std::array<std::string_view, 4> kIsoConductors{" #K320", " #K321", " #K322", " #K323"};
constexpr std::array<std::string_view, 3> kIsoConnections{" #K572", " #K573", " #K574"};
constexpr std::array<std::string_view, 6> kContinuityModes{" #K589", " #K590", " #K591", " #K592", " #K593", " #K594"};
// Slot 0 is empty here and in kEarthMethods, so sub-function 0 adds no parameter.
constexpr std::array<std::string_view, 3> kLineModes{"", " #K343", " #K344"};
constexpr std::array<std::string_view, 5> kEarthConnectionModes{" #K550", " #K551", " #K552", " #K553", " #K554"};
constexpr std::array<std::string_view, 4> kEarthMethods{"", " #K341", " #K342", " #S274"};
constexpr std::array<std::string_view, 4> kPolarityModes{" #K555", " #K556", " #K557", " #K558"};
// Written as a main line of its own in code 19, not appended to a heading, so these have no
// leading blank.
constexpr std::array<std::string_view, 4> kPolarityResults{"#K575", "#K576", "#K577", "#K340"};

// Sub-function 1 or 10 to 12, sub-function 2 or 13 to 15, and 3 to 6 select three groups. Every
// other value, including 0 and 7 to 9, falls to the last text code.
std::string_view rcdGroupParameter(uint8_t sub) {
    if (sub == 1 || (sub >= 10 && sub <= 12)) return " #K336";
    if (sub == 2 || (sub >= 13 && sub <= 15)) return " #K337";
    if (sub >= 3 && sub <= 6) return " #K338";
    return " #K335";
}

void voltage(int code, const TFunct_VOLT& r, LineWriter& w) {
    // Phase modes 1 and 2 get a rotation heading.
    const bool rotation = r.PhaseMode == 1 || r.PhaseMode == 2;
    // Code 1 writes text codes directly, while code 101 looks up a catalogue key.
    if (code == 1) {
        w.heading({rotation ? "#K301 #K345 #S257" : "#K301/PHASE SEQ."}, r.Status);
    } else {
        w.heading({w.cat(rotation ? "Funct_PHASEROT" : "Funct_VOLT")}, r.Status);
    }
    presentVoltage(r, true, w);
}

void insulation(int code, const TFunct_ISO& r, LineWriter& w) {
    // Code 2 names the conductor pair by SubFunction, code 18 the connection by ConnMode, and 102
    // uses the current family's insulation heading.
    switch (code) {
        case 2:
            w.heading({"#K302: ", parameter(kIsoConductors, r.SubFunction)}, r.Status);
            break;
        case 18:
            w.heading({"#K318: ", parameter(kIsoConnections, r.ConnMode)}, r.Status);
            break;
        default:
            w.heading({insulationHeading(r, w)}, r.Status);
            break;
    }
    // The code passed is never 55, so phase-pair readings (when present) and the system line are
    // always shown.
    presentInsulation(code, r, w);
}

// Code 116 always shows the general R reading with its Um, whatever the sub-function, and orders
// R60 before DAR and PI as limit lines.
void diagnostic(const TFunct_ISO& r, LineWriter& w) {
    w.heading({w.cat("Funct_R_DIAGN")}, r.Status);
    w.raw({kMainPrefix, "R: ", r.R.Value, r.R.Unit, "  Um: ", r.UmR.Value, r.UmR.Unit});
    w.value(kLimitPrefix, "Uiso: ", r.Uiso);
    w.optionalValue(kLimitPrefix, "R60: ", r.R60);
    w.optionalValue(kLimitPrefix, "DAR: ", r.DAR);
    w.optionalValue(kLimitPrefix, "PI: ", r.PI);
    w.system(r.System);
}

// Unlike code 56, R+ / R- are shown for any sub-function whenever they are present.
void continuity(int code, const TFunct_CONT& r, LineWriter& w) {
    if (code == 3) {
        w.heading({"#K303: ", parameter(kContinuityModes, r.SubFunction)}, r.Status);
    } else {
        w.heading({w.cat(r.SubFunction == 1 ? "Funct_R-LowOhm" : "Funct_CONT")}, r.Status);
    }
    w.main("R: ", r.R);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
    w.optionalSecondary("RPEcal: ", r.R4);
    w.optionalSecondary("RPE_lim: ", r.R5);
    // The fuse type and current appear only when hasFuse accepts the fuse type text.
    if (hasFuse(r.FuseType)) {
        w.text(kLimitPrefix, w.label("text582"), r.FuseType);
        w.optionalValue(kLimitPrefix, "Fuse_I: ", r.FuseI);
    }
    w.system(r.System);
}

void lineImpedance(int code, const TFunct_ZLINE& r, std::string_view variant, LineWriter& w) {
    if (code == 4) {
        w.heading({"#K304", parameter(kLineModes, r.SubFunction)}, r.Status);
    } else {
        // Sub-function 2 is headed as line resistance, and every other value as line impedance.
        w.heading({w.cat(r.SubFunction == 2 ? "Funct_R-LINE" : "Funct_Z-LINE")}, r.Status);
    }
    presentLineImpedance(code, r, variant, w);
}

void loopImpedance(int code, const TFunct_ZLOOP& r, std::string_view variant, LineWriter& w) {
    // Here sub-function 12 also counts as an RCD loop, while code 53 takes 6 to 11.
    const bool rcd = r.SubFunction >= 6 && r.SubFunction <= 12;
    if (code == 5) {
        std::string_view mode;
        // Code 5 adds a parameter only for sub-functions 1 and 12.
        if (r.SubFunction == 1) mode = " #K326";
        if (r.SubFunction == 12) mode = " #K325";
        w.heading({"#K305", mode}, r.Status);
    } else if (rcd) {
        w.heading({w.cat("Funct_ZsRCD")}, r.Status);
    } else {
        w.heading({w.cat(r.SubFunction == 1 ? "Funct_R-LOOP" : "Funct_Z-LOOP")}, r.Status);
    }
    presentLoopImpedance(code, r, variant, w);
}

void rcd(int code, const TFunct_RCD& r, LineWriter& w) {
    if (code == 6) {
        w.heading({"#K538: ", rcdGroupParameter(r.SubFunction)}, r.Status);
    } else {
        w.heading({rcdHeading(r.SubFunction, w)}, r.Status);
    }
    presentRcdBody(r, w);
    // The system line follows the shared RCD body.
    w.system(r.System);
}

void earth(int code, const TFunct_EARTH& r, LineWriter& w) {
    if (code == 8) {
        w.heading({"#K308: ", parameter(kEarthMethods, r.SubFunction)}, r.Status);
    } else {
        w.heading({w.cat("Funct_EARTH")}, r.Status);
    }
    // Every reading is optional, so one layout serves every earth method without branching on
    // sub-function.
    w.optionalMain("R: ", r.R);
    w.optionalMain("Re: ", r.Re);
    w.optionalMain("#S274: ", r.ro);
    w.optionalSecondary("Rc: ", r.Rc);
    w.optionalSecondary("Rp: ", r.Rp);
    w.limit(r.Lim);
    w.optionalSecondary(w.label("text597"), r.Dist);
    w.system(r.System);
}

void current(int code, const TFunct_CURRENT& r, LineWriter& w) {
    w.heading({code == 9 ? std::string("#K309") : w.cat("Funct_CURRENT")}, r.Status);
    w.main("I: ", r.I);
    w.optionalMain("I1: ", r.I1);
    w.optionalMain("I2: ", r.I2);
    w.limit(r.Ilim);
    w.system(r.System);
}

void illuminance(int code, const TFunct_SENSOR& r, LineWriter& w) {
    w.heading({code == 13 ? std::string("#K313") : w.cat("Funct_ILLUM")}, r.Status);
    w.main("E: ", r.E);
    w.limit(r.Elim);
    w.system(r.System);
}

void earthContinuity(const TFunct_ERTCONT& r, LineWriter& w) {
    w.heading({"#K317: ", parameter(kEarthConnectionModes, r.SubFunction)}, r.Status);
    w.main("R: ", r.R);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
    w.optionalSecondary("It: ", r.Itest);
    if (hasFuse(r.FuseType)) {
        w.text(kLimitPrefix, w.label("text582"), r.FuseType);
        w.optionalValue(kLimitPrefix, "Fuse_I: ", r.FuseI);
    }
    w.optionalSecondary("Cross: ", r.Cross);
    w.optionalSecondary("RPE_lim: ", r.RLim);
    w.system(r.System);
}

void polarity(int code, const TFunct_POLAR& r, LineWriter& w) {
    if (code == 19) {
        w.heading({"#K319: ", parameter(kPolarityModes, r.SubFunction)}, r.Status);
    } else {
        w.heading({"#K526"}, r.Status);
    }
    w.optionalMain("R: ", r.R);
    w.optionalMain("U: ", r.U);
    if (code == 19) {
        // A result outside the four entries writes no result line.
        const std::string_view result = parameter(kPolarityResults, r.Result);
        if (!result.empty()) w.raw({kMainPrefix, result});
    }
    w.system(r.System);
}

void connection(const TFunct_CorrCONN& r, LineWriter& w) {
    // Sub-function 3 and above select the second heading text code.
    w.heading({r.SubFunction >= 3 ? "#K549: " : "#K520: "}, r.Status);
    w.optionalMain("R: ", r.R);
    w.optionalMain("Rln: ", r.Rln);
    w.optionalMain("Rlpe: ", r.Rlpe);
    w.optionalMain("Rnpe: ", r.Rnpe);
    w.optionalSecondary("Rln_lim: ", r.Rln_lim);
    w.optionalSecondary("Rlpe_lim: ", r.Rlpe_lim);
    w.optionalSecondary("Rnpe_lim: ", r.Rnpe_lim);
    w.system(r.System);
}

void faultLoop(const TFunct_FOLTLOOP& r, LineWriter& w) {
    // ProtKind is appended to the heading exactly as the record holds it.
    w.heading({"#K521: ", r.ProtKind}, r.Status);
    w.optionalMain("Z: ", r.Z);
    w.optionalMain("R: ", r.R);
    w.optionalMain("Z1: ", r.Z1);
    w.optionalMain("Z2: ", r.Z2);
    // A fuse type of "-" also counts as no fuse here, on top of the hasFuse check.
    if (hasFuse(r.FuseType) && r.FuseType != "-") {
        w.text(kLimitPrefix, w.label("text582"), r.FuseType);
        w.optionalValue(kLimitPrefix, "Fuse_I: ", r.FuseI);
    }
    w.optionalSecondary("Cross: ", r.Cross1);
    w.optionalSecondary("Cross: ", r.Cross2);
    w.optionalSecondary("Rphe_lim: ", r.Rphe_lim);
    w.optionalSecondary("t: ", r.FuseT);
    w.optionalSecondary("Zphe_lim: ", r.Zphe_lim);
    w.system(r.System);
}

// Every ring reading is optional, while code 63 always writes all seven.
void ring(const TFunct_RING& r, LineWriter& w) {
    w.heading({"#K525: "}, r.Status);
    w.optionalMain("r1: ", r.r1);
    w.optionalMain("rN: ", r.rn);
    w.optionalMain("r2: ", r.r2);
    w.optionalMain("R1+RN: ", r.R1RN);
    w.optionalMain("R1+R2: ", r.R1R2);
    w.optionalMain("(r1+rN)/4: ", r.r1rn4);
    w.optionalMain("(r1+r2)/4: ", r.r1r24);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
    w.system(r.System);
}

// Code 125: the continuity of the dialect E converter, its resistance kept in R1RN.
void continuity125(const TFunct_RING& r, LineWriter& w) {
    w.heading({w.cat("Funct_CONT")}, r.Status);
    w.main("R: ", r.R1RN);
    // r1 and rN become secondary lines under the main resistance.
    w.optionalSecondary("r1: ", r.r1);
    w.optionalSecondary("rN: ", r.rn);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
    w.system(r.System);
}

void protectiveConductor(int code, const TFunct_CONTAT& r, LineWriter& w) {
    // Code 27 uses its text code, and 127 uses the continuity catalogue heading.
    w.heading({code == 27 ? std::string("#K527: ") : w.cat("Funct_CONT")}, r.Status);
    w.optionalMain("R2: ", r.R2);
    w.optionalMain("R1+R2: ", r.R1R2);
    w.optionalMain("R3: ", r.R3);
    w.optionalSecondary("R+: ", r.Rplus);
    w.optionalSecondary("R-: ", r.Rminus);
    w.limit(r.Lim);
    w.optionalSecondary("It: ", r.Itest);
    // Kind is written with an empty label, as a bare secondary line.
    if (!r.Kind.empty()) w.text(kSecondaryPrefix, "", r.Kind);
    w.system(r.System);
}

void touchVoltage(const TFunct_TCH_VOLT& r, LineWriter& w) {
    w.heading({"#K533: ", r.Kind}, r.Status);
    // Any Kind other than exactly "DC" is labelled as an AC voltage.
    w.main(r.Kind == "DC" ? "Udc: " : "Uac: ", r.Ut);
    w.limit(r.Ulim);
    w.system(r.System);
}

void neutralImpedance(const TFunct_INC_NEUTR& r, LineWriter& w) {
    w.heading({"#K535"}, r.Status);
    w.main("Z: ", r.Z);
    w.secondary(w.label("Quant_Isc"), r.Isc);
    w.optionalSecondary("R: ", r.R);
    w.optionalSecondary("Xl: ", r.Xl);
    w.limit(r.Lim);
    w.system(r.System);
}

}  // namespace

// Routes an older or converted code to its layout. Pairs such as 3 and 103 share one function that
// picks the heading by code and then shows the same readings, and codes without a case add
// nothing.
void presentOlderFamily(int code, const TResultsData& data, const PresentationContext& context, LineWriter& w) {
    switch (code) {
        case 1:
        case 101:
            voltage(code, data.VOLT, w);
            break;
        case 2:
        case 18:
        case 102:
            insulation(code, data.ISO, w);
            break;
        case 116:
            diagnostic(data.ISO, w);
            break;
        case 3:
        case 103:
            continuity(code, data.CONT, w);
            break;
        case 4:
        case 104:
            lineImpedance(code, data.ZLINE, context.variant, w);
            break;
        case 5:
        case 105:
            loopImpedance(code, data.ZLOOP, context.variant, w);
            break;
        case 6:
        case 106:
            rcd(code, data.RCD, w);
            break;
        case 8:
        case 108:
            earth(code, data.EARTH, w);
            break;
        case 9:
        case 109:
            current(code, data.CURRENT, w);
            break;
        case 13:
        case 113:
            illuminance(code, data.SENSOR, w);
            break;
        case 14:
        case 114:
            // Reuses the current family's IMD and ISFL bodies; only the heading differs between
            // the older and converted code.
            w.heading({code == 14 ? std::string("#K314") : w.cat("Funct_IMD-CHECK")}, data.IMD.Status);
            presentImd(data.IMD, w);
            break;
        case 15:
        case 115:
            w.heading({code == 15 ? std::string("#K315") : w.cat("Funct_ISFL")}, data.ISFL.Status);
            presentIsfl(data.ISFL, w);
            break;
        case 17:
            earthContinuity(data.ERTCONT, w);
            break;
        case 19:
        case 26:
            polarity(code, data.POLAR, w);
            break;
        case 20:
            connection(data.CorrCONN, w);
            break;
        case 21:
            faultLoop(data.FOLTLOOP, w);
            break;
        case 25:
            ring(data.RING, w);
            break;
        case 125:
            continuity125(data.RING, w);
            break;
        case 27:
        case 127:
            protectiveConductor(code, data.CONTAT, w);
            break;
        case 28:
            presentVaristor("#K528: ", data.VARISTOR, w);
            // The test current comes after the system line that presentVaristor writes.
            w.optionalSecondary("It: ", data.VARISTOR.It);
            break;
        case 29:
            w.heading({"#K529: "}, data.LOOP_Re.Status);
            w.main("Re: ", data.LOOP_Re.Re);
            w.system(data.LOOP_Re.System);
            break;
        case 33:
            touchVoltage(data.TCH_VOLT, w);
            break;
        case 35:
            neutralImpedance(data.INC_NEUTR, w);
            break;
        default:
            break;
    }
}

}  // namespace kor::results
