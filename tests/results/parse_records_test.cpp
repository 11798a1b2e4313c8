// One realistic record per function code and sub-function, parsed and read back member by member.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "results/function_record_parser.h"
#include "results/function_table.h"
#include "results/record_view.h"
#include "text/catalogue.h"

namespace kor::results {
namespace {

// Expected member: "value|unit" for value members, the number or the text otherwise.
using Expect = std::pair<std::string, std::string>;

// One record and the members it should fill. protVer defaults to 1 and variant to empty, and only
// the cases that depend on them set them.
struct Case {
    // Records are moved in, because kCases is built once from long string literals.
    Case(std::string r, std::vector<Expect> e, int pv = 1, std::string v = {})
        : record(std::move(r)), expect(std::move(e)), protVer(pv), variant(std::move(v)) {}
    // The raw record: "F", the function code, then fields separated by ';', with a trailing ';'.
    // The same function code can lead to different members, depending on its second field and on
    // protVer and variant.
    std::string record;
    // Only the listed members are checked, and the others are ignored, so a case may name a
    // subset. A member name can differ from the raw field order, and a Status or SubFunction need
    // not equal its raw field. For example, "F;52;10;..." yields SubFunction 3, while
    // "F;55;1;2;..." yields Status 1.
    std::vector<Expect> expect;
    // The protocol version changes how fields map to members. The same "F;54;3;..." layout fills
    // t1, t5 and t12 with protocol 1 and leaves t2 empty ("|s"). With protocol 2 it reads a longer
    // record as the pairs t1, t2, t5 and t12.
    int protVer;
    // The variant changes the sub-function mapping. "F;52;16;..." with "OMBRIX" yields SubFunction
    // 10, and "F;53;13;..." yields 9, while the unvaried "F;52;10;..." yields 3.
    std::string variant;
};

// Renders a member the way Expect writes it. Numbers and texts compare as bare strings, and values
// as "value|unit" even when the unit is empty, as in "16|".
std::string render(const MemberView& m) {
    switch (m.kind) {
        // Numbers go through std::to_string, so a status or sub-function such as 1 must compare as
        // "1".
        case MemberView::Kind::Number:
            return std::to_string(m.number);
        case MemberView::Kind::Text:
            return m.value;
        // The unit prefix may stay in the value or move into the unit, depending on the member.
        // Idn "30m" renders as "30|mA" in function 54 but as "30m|A" in function 42.
        case MemberView::Kind::Value:
            return m.value + "|" + m.unit;
    }
    // Every Kind returns inside the switch, and this return only gives the function a value on
    // every path.
    return {};
}

// Units that include ohms are written as this symbol code, so expectations read "|" + O or "|M" +
// O.
const std::string O = "#S258";  // ohm

// clang-format off
const std::vector<Case> kCases = {
    // ---- current instruments -----------------------------------------------------------------
    {"F;40;2;0;1.00;0.35;", {{"Mode", "1"}, {"Status", "0"}, {"Lim", "1.00|" + O}, {"R", "0.35|" + O}}},
    {"F;41;0;2;200;250;231;229;1;", {{"Status", "1"}, {"LoLim", "200|V"}, {"HiLim", "250|V"}, {"U", "231|V"},
                                     {"Uac", "229|V"}, {"System", "1"}}},
    {"F;42;0;0;30m;#S316#S300;50;0.45;2.1;", {{"Status", "0"}, {"Idn", "30m|A"}, {"RcdType", "#S316#S300"},
                                              {"Ub", "50|V"}, {"Zs", "0.45|" + O}, {"Uc", "2.1|V"}}},
    {"F;51;0;0;1;0;230;229;-;50.0;", {{"Status", "0"}, {"System", "1"}, {"PhaseMode", "0"}, {"Uln", "230|V"},
                                      {"Ulpe", "229|V"}, {"Unpe", "-|V"}, {"f", "50.0|Hz"}, {"U12", "|V"}}},
    {"F;51;0;1;2;2;400;-5;231;49.9;", {{"Status", "5"}, {"System", "2"}, {"PhaseMode", "2"}, {"U12", "400|V"},
                                       {"U1pe", "-|V"}, {"U2pe", "231|V"}, {"Uln", "|V"}, {"f", "49.9|Hz"}}},
    {"F;52;10;0;B;16;0.4s;230;0.52;442;1.2k;450;3.0;",
     {{"SubFunction", "3"}, {"FuseType", "B"}, {"FUSE_I", "16|"}, {"FUSE_t", "0.4|s"}, {"IscLim", "230|A"},
      {"ZLim", "|" + O}, {"Z", "0.52|" + O}, {"Isc", "442|A"}, {"Isc038", "1.2|kA"}, {"Isc076", "450|A"},
      {"Isc115", "3.0|A"}, {"dU", "|"}}},
    {"F;52;16;0;C;10;5;0.80;0.61;377;4.0%;1.2%;0.55;",
     {{"SubFunction", "10"}, {"ZLim", "0.80|" + O}, {"IscLim", "|A"}, {"Z", "0.61|" + O}, {"dU_lim", "4.0|%"},
      {"dU", "1.2|%"}, {"Z_ref", "0.55|" + O}, {"Isc038", "|A"}}, 1, "OMBRIX"},
    {"F;52;1;2;B;16;0.4;230;0.61;377;4.0%;4.2%;0.55;", {{"SubFunction", "17"}, {"Status", "1"}, {"dU", "4.2|%"}}},
    {"F;53;1;2;B;16;0.4;230;1.85;124;1.80;0.21;",
     {{"SubFunction", "3"}, {"Status", "1"}, {"FuseType", "B"}, {"IscLim", "230|A"}, {"Z", "1.85|" + O},
      {"Isc", "124|A"}, {"R", "1.80|" + O}, {"Xl", "0.21|" + O}, {"Z1", "|" + O}}},
    {"F;53;13;0;C;10;5;1.10;0.95;242;0.90;0.10;",
     {{"SubFunction", "9"}, {"ZLim", "1.10|" + O}, {"Z", "0.95|" + O}, {"Isc", "242|A"}}, 1, "OMBRIX"},
    // RCD: trip time, trip current, automatic sequence (protocol versions 1 and 2), contact voltage
    {"F;54;1;0;30m;#S316#S300;x1;50;25.3m;1.2;1.3;",
     {{"SubFunction", "0"}, {"Idn", "30|mA"}, {"RcdType", "#S316#S300"}, {"RcdMult", "x1"}, {"Ulim", "50|V"},
      {"t", "25.3|ms"}, {"Uc", "1.3|V"}}},
    {"F;54;2;0;30m;#S318;50;21m;1.0;30m;1.1;",
     {{"SubFunction", "1"}, {"Ulim", "50|V"}, {"I", "21|mA"}, {"Uci", "1.0|V"}, {"t", "30|ms"}, {"Uc", "1.1|V"}}},
    {"F;54;3;0;30m;#S319;50;12m;14m;20m;21m;8m;9m;22m;23m;1.1;",
     {{"SubFunction", "2"}, {"t1_0", "12|ms"}, {"t1_180", "14|ms"}, {"t5_0", "20|ms"}, {"t5_180", "21|ms"},
      {"t12_0", "8|ms"}, {"t12_180", "9|ms"}, {"Id_0", "22|mA"}, {"Id_180", "23|mA"}, {"Uc", "1.1|V"},
      {"t2_0", "|s"}}},
    {"F;54;3;0;30m;#S319;50;12m;14m;30m;31m;8m;9m;150m;160m;22m;23m;1.1;",
     {{"t1_0", "12|ms"}, {"t1_180", "14|ms"}, {"t2_0", "30|ms"}, {"t2_180", "31|ms"}, {"t5_0", "8|ms"},
      {"t5_180", "9|ms"}, {"t12_0", "150|ms"}, {"t12_180", "160|ms"}, {"Id_0", "22|mA"}, {"Id_180", "23|mA"},
      {"Uc", "1.1|V"}}, 2},
    {"F;54;4;0;30m;#S300;50;2.3;76;1660;",
     {{"SubFunction", "3"}, {"Ulim", "50|V"}, {"Uc", "2.3|V"}, {"Rl", "76|" + O}, {"Rmax", "1660|" + O}}},
    {"F;54;12;2;30m;#S300;50;52.1;1.2k;1660;", {{"SubFunction", "6"}, {"Status", "1"}, {"Uc", "52.1|V"},
                                               {"Rl", "1.2k|" + O}}},
    {"F;55;2;0;500;1.0M;>999M;512;", {{"SubFunction", "11"}, {"Status", "0"}, {"Uiso", "500|V"},
                                      {"Lim", "1.0|M" + O}, {"Rln", ">999|M" + O}, {"UmRln", "512|V"}}},
    {"F;55;1;2;500;1.0M;0.45M;510;1.1;2.3;0.50M;",
     {{"SubFunction", "10"}, {"Status", "1"}, {"Rlpe", "0.45|M" + O}, {"UmRlpe", "510|V"}, {"PI", "1.1|"},
      {"DAR", "2.3|"}, {"R60", "0.50M|" + O}}},
    {"F;55;9;0;250;-;12.5G;260;", {{"SubFunction", "15"}, {"Lim", "-|" + O}, {"R", "12.5|G" + O}, {"UmR", "260|V"}}},
    {"F;55;6;0;1000;1.0M;>2G;1020;", {{"SubFunction", "25"}, {"Rln", ">2|G" + O}}},
    {"F;56;1;0;1.00;0.12;0.12;0.13;", {{"SubFunction", "1"}, {"Lim", "1.00|" + O}, {"R", "0.12|" + O},
                                       {"Rplus", "0.12|" + O}, {"Rminus", "0.13|" + O}}},
    {"F;56;0;3;-;0.52;", {{"SubFunction", "0"}, {"Status", "2"}, {"Lim", "-|" + O}, {"R", "0.52|" + O}}},
    {"F;57;0;0;;200;12.3;1.2k;850;", {{"SubFunction", "0"}, {"Lim", "200|" + O}, {"R", "12.3|" + O},
                                      {"Rc", "1.2|k" + O}, {"Rp", "850|" + O}}},
    {"F;57;3;0;;2.0;125;;;", {{"SubFunction", "3"}, {"Dist", "2.0|"}, {"ro", "125|"}, {"Lim", "|" + O}}},
    {"F;58;0;0;-;350m;", {{"SubFunction", "0"}, {"Ilim", "-|A"}, {"I", "350|mA"}}},
    {"F;58;4;0;1.2;350m;", {{"SubFunction", "1"}, {"I1", "1.2|A"}, {"I2", "350|mA"}}},
    {"F;61;3;0;0.50;0.31;0.30;0.32;", {{"SubFunction", "4"}, {"Lim", "0.50|" + O}, {"rn", "0.31|" + O},
                                       {"Rplus", "0.30|" + O}, {"Rminus", "0.32|" + O}}},
    {"F;61;7;0;-;0.61;", {{"SubFunction", "6"}, {"Lim", "-|" + O}, {"R1RN", "0.61|" + O}}},
    {"F;62;5;0;2.00;0.62;0.61;0.63;", {{"SubFunction", "3"}, {"Lim", "2.00|" + O}, {"R1R2", "0.62|" + O}}},
    {"F;62;6;0;2.00;0.42;0.41;0.43;", {{"SubFunction", "4"}, {"R2", "0.42|" + O}, {"Rminus", "0.43|" + O}}},
    {"F;63;0;0;0.30;0.31;0.52;0.15;0.21;0.31;0.52;",
     {{"r1", "0.30|" + O}, {"rn", "0.31|" + O}, {"r2", "0.52|" + O}, {"r1rn4", "0.15|" + O},
      {"r1r24", "0.21|" + O}, {"R1RN", "0.31|" + O}, {"R1R2", "0.52|" + O}}},
    {"F;64;1;0;1.00;0.40;0.45;0.41;0.12;", {{"Switch", "0"}, {"Lim", "1.00|" + O}, {"Rln", "0.40|" + O},
                                            {"Rlpe", "0.45|" + O}, {"Rnpe", "0.41|" + O}, {"Rpe", "0.12|" + O}}},
    {"F;65;1;0;2.30k;2.35k;0.40k;0.98;2.1;15.3;",
     {{"SubFunction", "0"}, {"P", "2.30k|W"}, {"S", "2.35k|VA"}, {"Q", "0.40k|Var"}, {"PF", "0.98|"},
      {"THD_U", "2.1|"}, {"THD_I", "15.3|A"}}},
    {"F;65;2;0;2.30k;12.5k;0.1k;01:30:00;", {{"SubFunction", "1"}, {"P", "2.30k|W"}, {"Eplus", "12.5k|Wh"},
                                            {"Eminus", "0.1k|Wh"}, {"Time", "01:30:00"}}},
    {"F;65;3;0;2.1;15.3;3;230;2.1;0.5m;5.0;1.2;0.3;",
     {{"SubFunction", "2"}, {"THD_U", "2.1|"}, {"HarmCount", "3"}, {"Uh0", "230|V"}, {"Uh1", "2.1|V"},
      {"Uh2", "0.5|mV"}, {"Ih0", "5.0|A"}, {"Ih1", "1.2|A"}, {"Ih2", "0.3|A"}}},
    {"F;65;6;0;230;5.0;2;325;-325;7.1;-7.1;",
     {{"SubFunction", "3"}, {"Uef", "230|V"}, {"Ief", "5.0|A"}, {"ScopeCount", "2"}, {"ScU0", "325|V"},
      {"ScU1", "-325|V"}, {"ScI0", "7.1|A"}, {"ScI1", "-7.1|A"}}},
    // PV: module, environment, Uoc/Isc, inverter, I-U characteristic
    {"F;66;1;0;36.5;8.20;299;35.1;7.90;277;300;280;1.0;-6.7;15.4;14.4;950;45.2;SM-300;2;1;1;1;300;36.5;8.20;"
     "44.8;8.75;500;20;1;45;0.45m;-0.32;-0.40;0.30;",
     {{"SubFunction", "0"}, {"Ustc", "36.5|V"}, {"Pmeas", "277|W"}, {"Eta_meas", "14.4|%"}, {"Irr", "950|W/m2"},
      {"T", "45.2|°C"}, {"Module", "SM-300"}, {"TestStd", "2"}, {"MeasState", "1"}, {"Pmax", "300|W"},
      {"ModSer", "20|"}, {"alfa", "0.45|mA/°C"}, {"beta", "-0.32|V/°C"}, {"Rs", "0.30|" + O}}},
    {"F;66;2;0;850;31.5;", {{"SubFunction", "1"}, {"Irr", "850|W/m2"}, {"T", "31.5|°C"}}},
    {"F;66;3;0;44.8;8.75;43.9;8.40;910;25.0;", {{"SubFunction", "2"}, {"Uoc_stc", "44.8|V"}, {"Isc_stc", "8.75|A"},
                                                {"Uoc_meas", "43.9|V"}, {"Isc_meas", "8.40|A"}}},
    {"F;66;4;0;2;620;9.8;6.07k;230;8.9;2.04k;0.1k;2.05k;231;8.8;2.02k;0.1k;2.03k;232;8.9;2.05k;0.1k;2.06k;"
     "6.11k;0.3k;6.14k;97.3;",
     {{"SubFunction", "3"}, {"InvPhases", "2"}, {"Udc", "620|V"}, {"Pdc", "6.07k|W"}, {"Uac1", "230|V"},
      {"Sac2", "2.03k|VA"}, {"Qac3", "0.1k|Var"}, {"Ptot", "6.11k|W"}, {"Eta_inv", "97.3|%"}}},
    {"F;66;5;0;44.8;8.75;36.5;8.20;299;43.9;8.40;35.0;7.90;276;950;45.2;9.0;50;300;9.0;50;300;2;0;8.40;0;8.75;0;0;"
     "35.0;7.90;36.5;8.20;276;299;",
     {{"SubFunction", "4"}, {"Uoc_stc", "44.8|V"}, {"Pmpp_meas", "276|W"}, {"Irr", "950|W/m2"},
      {"Graph.Count", "2"}, {"Graph.Imeas", "8.40|A"}, {"Graph.Umeas", "43.9|V"}, {"Graph.Pmeas", "276|W"},
      {"Graph.Istc", "8.75|A"}, {"Graph.Ustc", "44.8|V"}, {"Graph.Pstc", "299|W"}, {"Graph.ImaxMeas", "9.0|A"},
      {"Graph.PmaxStc", "300|W"}, {"Point0.Imeas", "8.40|A"}, {"Point0.Istc", "8.75|A"},
      {"Point1.Umeas", "35.0|V"}, {"Point1.Ustc", "36.5|V"}, {"Point1.Pstc", "299|W"}}},
    {"F;67;1;0;230;5.1;12;1.15k;0.24k;C;1.17k;0.98;0.99;0;12;2.1;15.3;231;5.0;11;1.13k;0.22k;L;1.15k;0.98;0.99;"
     "0;11;2.0;15.1;50.0;0.5;1.0;2.28k;0.46k;C;2.32k;0.98;0.99;",
     {{"Phases", "0"}, {"U1", "230|V"}, {"PhiUI1", "12|°"}, {"QKind1", "C"}, {"ThdI1", "15.3|%"}, {"U2", "231|V"},
      {"QKind2", "L"}, {"f", "50.0|Hz"}, {"PhiII12", "1.0|°"}, {"QKindTot", "C"}, {"DPFtot", "0.99|"}}},
    {"F;67;2;0;400;5.1;12;2.0k;0.4k;L;2.1k;0.98;2.1;15.3;401;5.2;13;2.1k;0.4k;L;2.1k;0.97;2.2;15.4;399;5.0;11;"
     "2.0k;0.4k;L;2.0k;0.98;2.0;15.0;50.0;120;120;120;6.1k;1.2k;L;6.2k;0.98;",
     {{"Phases", "1"}, {"U1", "400|V"}, {"ThdI1", "15.3|%"}, {"U2", "401|V"}, {"U3", "399|V"},
      {"ThdI3", "15.0|%"}, {"f", "50.0|Hz"}, {"PhiUU31", "120|°"}, {"Ptot", "6.1k|W"}, {"QKindTot", "L"},
      {"PFtot", "0.98|"}}},
    {"F;68;0;0;3.5m;1.2m;1.3m;", {{"Lim", "3.5m|A"}, {"Isc1", "1.2|mA"}, {"Isc2", "1.3|mA"}}},
    {"F;69;0;0;1;100k;95k;1.2m;98k;1.3m;", {{"LimKind", "2"}, {"LimR", "100|k" + O}, {"LimI", "|A"},
                                            {"R1", "95|k" + O}, {"I0", "1.2|mA"}, {"R2", "98|k" + O},
                                            {"I2", "1.3|mA"}}},
    {"F;69;0;2;2;3.5m;95k;1.2m;98k;1.3m;", {{"Status", "1"}, {"LimKind", "1"}, {"LimI", "3.5|mA"}}},
    {"F;71;0;0;;10;10;9.8;-;50;12.5;12.6;", {{"Iflt", "10|A"}, {"Iset", "10|A"}, {"Igen", "9.8|A"},
                                            {"Rinp", "-|" + O}, {"Ulim", "50|V"}, {"U", "12.5|V"}, {"Um", "12.6|V"}}},
    {"F;72;0;2;;10;10;#S272#S272#S272;1.0k;50;62.5;62.6;",
     {{"Status", "1"}, {"Igen", "#S272#S272#S272|A"}, {"Rinp", "1.0k|" + O}, {"U", "62.5|V"}}},
    {"F;73;4;0;;10.0;3.5;120;350;", {{"SubFunction", "4"}, {"Lim", "10.0|" + O}, {"R", "3.5|" + O},
                                     {"Rc", "120|" + O}, {"Rp", "350|" + O}}},
    {"F;73;3;0;;2.0;95k;1.2k;1.1k;", {{"SubFunction", "3"}, {"Dist", "2.0|"}, {"ro", "95|k"}, {"Rc", "1.2|k" + O}}},
    {"F;80;0;0;;1.234m;2.5m;10;10m;10;600;;;1.233m;1.235m;21.5;20.0;Cu;",
     {{"Mode", "0"}, {"R", "1.234m|" + O}, {"U", "2.5m|V"}, {"I", "10|A"}, {"Rrng", "10m|" + O}, {"Iset", "10|A"},
      {"tdur", "600|"}, {"Rplus", "1.233m|" + O}, {"Rminus", "1.235m|" + O}, {"Amb", "21.5|°C"}, {"Ref", "20.0|°C"},
      {"Kind", "Cu"}}},
    {"F;80;2;4;1.234m;1.233m;1.235m;10;10;", {{"Mode", "4"}, {"Status", "9"}, {"R", "1.234m|" + O},
                                             {"Rminus", "1.235m|" + O}, {"Iset", "10|A"}}},
    {"F;81;0;5;230.1;50.0;", {{"Status", "10"}, {"U", "230.1|V"}, {"f", "50.0|Hz"}}},
    // ---- insulation testers and measuring-transformer testers ---------------------------------
    {"F;201;0;0;230;50.0;12.03.24;10:15;", {{"Status", "0"}, {"U", "230|V"}, {"f", "50.0|Hz"},
                                           {"Date", "12.03.24"}, {"Time", "10:15"}}},
    {"F;202;0;1;12.5G;1000;80n;1.2n;15G;10G;1000;60;12.03.24;10:20;",
     {{"Status", "0"}, {"R", "12.5G|" + O}, {"U", "1000|V"}, {"I", "80n|A"}, {"C", "1.2n|F"}, {"Rmax", "15G|" + O},
      {"Rmin", "10G|" + O}, {"Un", "1000|V"}, {"tm", "60|s"}, {"Date", "12.03.24"}, {"Time", "10:20"}}},
    {"F;204;0;0;12.5G;1000;80n;1.2n;1000;600;1.4;2.1;0.01;30s;60s;10m;8.1G;10.2G;17.3G;12.03.24;10:30;",
     {{"Status", "3"}, {"DAR", "1.4|"}, {"PI", "2.1|"}, {"DD", "0.01|"}, {"Time1", "30s"}, {"Time3", "10m"},
      {"t1", "8.1|G" + O}, {"t2", "10.2|G" + O}, {"t3", "17.3|G" + O}, {"Date", "12.03.24"}, {"Time", "10:30"}}},
    {"F;206;0;2;12.5G;5000;0.4u;1.2n;1m;10G;1000;2m;11G;2000;3m;12G;3000;4m;12G;4000;5m;12.5G;5000;5000;300;"
     "12.03.24;10:45;",
     {{"Status", "1"}, {"Time1", "1m"}, {"R1", "10G|" + O}, {"U1", "1000|V"}, {"Time5", "5m"}, {"R5", "12.5G|" + O},
      {"U5", "5000|V"}, {"Un", "5000|V"}, {"tm", "300|s"}, {"Date", "12.03.24"}, {"Time", "10:45"}}},
    {"F;207;0;3;2500;1.2m;500;2500;5m;100;60;120;12.03.24;11:00;",
     {{"Status", "2"}, {"U", "2500|V"}, {"I", "1.2m|A"}, {"Un_start", "500|V"}, {"Un_stop", "2500|V"},
      {"Itrigg", "5m|A"}, {"Tstep", "100|s"}, {"Tend", "60|s"}, {"tm", "120|s"}, {"Time", "11:00"}}},
    {"F;301;1.2m;2000;2000;5m;", {{"I", "1.2m|"}, {"U", "2000|"}, {"Un", "2000|"}, {"Imax", "5m|"}}},
    {"F;302;0.5;1.0;", {{"dU", "0.5|"}, {"dUmax", "1.0|"}}},
    {"F;303;12.3m;50m;", {{"R", "12.3m|"}, {"Rmax", "50m|"}}},
    {"F;304;>200M;", {{"Rmin", ">200M|"}}},
    {"F;305;42m;TN;", {{"t", "42m|"}, {"Syst", "TN|"}}},
    // ---- older family and coded results ------------------------------------------------------
    {"F;1;0;0;1;255;0;230;229;1;50.0;", {{"Status", "0"}, {"System", "1"}, {"PhaseMode", "0"}, {"Uln", "230|V"},
                                         {"Ulpe", "229|V"}, {"Unpe", "1|V"}, {"f", "50.0|Hz"}}},
    {"F;101;0;1;2;0;1;400;231;-;50.0;", {{"Status", "1"}, {"System", "2"}, {"PhaseMode", "1"}, {"U12", "400|V"},
                                         {"U1pe", "231|V"}, {"U2pe", "-|V"}}},
    {"F;2;0;0;500;1.0M;1;;2;>999M;510;", {{"Uiso", "500|V"}, {"Lim", "1.0|M" + O}, {"System", "1"},
                                          {"SubFunction", "11"}, {"Rln", ">999|M" + O}, {"UmRln", "510|V"}}},
    {"F;102;0;2;250;0.5M;1;;1;0.3M;255;", {{"Status", "2"}, {"SubFunction", "10"}, {"Rlpe", "0.3|M" + O},
                                           {"UmRlpe", "255|V"}}},
    {"F;3;0;0;0.45;2.00;1;", {{"SubFunction", "0"}, {"R", "0.45|" + O}, {"Lim", "2.00|" + O}, {"System", "1"}}},
    {"F;3;1;1;0.12;1.00;0.12;0.13;1;", {{"SubFunction", "1"}, {"Status", "1"}, {"Rplus", "0.12|" + O},
                                        {"Rminus", "0.13|" + O}, {"System", "1"}}},
    {"F;103;4;0;1.45;1.67;B;16;230;1;", {{"SubFunction", "4"}, {"R5", "1.45|" + O}, {"FuseType", "B"},
                                         {"FuseI", "16|A"}, {"FuseU", "230|V"}, {"System", "1"}}},
    {"F;3;5;0;0.21;1.00;0.20;0.22;C;10k;0.9;1;", {{"SubFunction", "5"}, {"FuseType", "C"}, {"FuseI", "10|kA"},
                                                  {"R5", "0.9|" + O}, {"System", "1"}}},
    {"F;4;10;0;B;16;0.4s;230;0.52;442;0.50;0.12;1;1;", {{"SubFunction", "3"}, {"FUSE_t", "0.4|s"},
                                                        {"IscLim", "230|A"}, {"Z", "0.52|" + O}, {"Xl", "0.12|" + O},
                                                        {"System", "1"}, {"RefFlag", "1"}}},
    {"F;104;99;0;gG;63;5;1.2k;0.12;1.9k;0.11;0.05;2.1k;1.8k;1.9k;3.6k;3.1k;3.2k;2.7k;",
     {{"SubFunction", "16"}, {"IscLim", "1.2|kA"}, {"IscMaxLN", "2.1|kA"}, {"IscMin2ph", "2.7|kA"}}},
    {"F;104;3;0;B;16;0.4;230;3.2%;442;0.50;0.12;1;0;", {{"SubFunction", "17"}, {"dU", "3.2|%"}, {"Z", "|" + O}}},
    {"F;5;0;0;1;B;16;0.4;230;1.85;124;1.80;0.21;0;5.1k;4.8k;50;",
     {{"SubFunction", "0"}, {"System", "1"}, {"FuseType", "B"}, {"FUSE_I", "16|"}, {"Z", "1.85|" + O},
      {"R", "1.80|" + O}, {"RcdFlag", "0"}, {"IscMaxLPE", "5.1|kA"}, {"Ub", "50|V"}}},
    {"F;105;9;0;1;30;1660;50;230;1.85;124;130;128;1;", {{"SubFunction", "12"}, {"RcdI", "30|mA"},
                                                        {"Rlim", "1660|" + O}, {"Uc", "50|V"}, {"Isc1", "130|A"},
                                                        {"Isc2", "128|A"}, {"RcdFlag", "1"}}},
    {"F;6;0;0;1;30m;#S300;x1;25.3m;1.2;1.3;", {{"SubFunction", "0"}, {"System", "1"}, {"Idn", "30|mA"},
                                                  {"RcdType", "#S300"}, {"RcdMult", "x1"}, {"t", "25.3|ms"},
                                                  {"Uc", "1.3|V"}}},
    {"F;106;2;0;1;30m;#S302;;12m;14m;20m;21m;8m;9m;22m;23m;1.1;",
     {{"SubFunction", "2"}, {"t1_180", "12|ms"}, {"t5_0", "14|ms"}, {"t12_0", "21|ms"}, {"Id_0", "9|mA"},
      {"Uc", "23m|V"}}, 2},
    {"F;8;0;0;200;;12.3;1.2k;850;1;", {{"SubFunction", "0"}, {"Lim", "200|" + O}, {"Re", "12.3|" + O},
                                       {"Rc", "1.2|k" + O}, {"Rp", "850|" + O}, {"System", "1"}}},
    {"F;108;3;0;2.0;;95k;1.2k;1.1k;1;", {{"SubFunction", "3"}, {"Dist", "2.0|"}, {"ro", "95|k"},
                                         {"Rc", "1.2|k" + O}}},
    {"F;9;0;0;1.0;350m;1;", {{"Ilim", "1.0|A"}, {"I", "350|mA"}, {"System", "1"}}},
    {"F;109;0;2;1.0;1.2;2;", {{"Status", "2"}, {"Ilim", "1.0|A"}, {"I", "1.2|A"}, {"System", "2"}}},
    {"F;13;0;1;300;250;5;", {{"Status", "1"}, {"Elim", "300|lux"}, {"E", "250|lux"}, {"System", "5"}}},
    {"F;113;0;0;300;512;1;", {{"Elim", "300|lux"}, {"E", "512|lux"}, {"System", "1"}}},
    {"F;14;0;0;2;100k;1.2m;1.3m;95k;98k;1;", {{"LimKind", "2"}, {"LimR", "100|k" + O}, {"I0", "1.2|mA"},
                                              {"R2", "98|k" + O}, {"System", "1"}}},
    {"F;114;0;0;1;3.5m;1.2m;1.3m;95k;98k;255;", {{"LimKind", "1"}, {"LimI", "3.5|mA"}, {"LimR", "|" + O},
                                                  {"System", "6"}}},
    {"F;15;0;0;3.5m;1.2m;1.3m;;3;", {{"Isc2", "1.3|mA"}, {"System", "3"}}},
    {"F;115;0;0;3.5m;1.2m;1.3m;;1;", {{"Lim", "3.5m|A"}, {"Isc1", "1.2|mA"}, {"Isc2", "1.3|mA"}, {"System", "1"}}},
    {"F;16;0;0;0120;", {{"SubFunction", "5"}, {"Answer1", "0120"}, {"Answer6", ""}}},
    {"F;16;11;0;21;", {{"SubFunction", "6"}, {"Answer6", "21"}}},
    {"F;17;0;0;200;0.12;0.12;0.13;2.00;1;", {{"SubFunction", "1"}, {"Itest", "200|mA"}, {"R", "0.12|" + O},
                                             {"Lim", "2.00|" + O}, {"System", "1"}}},
    {"F;17;4;0;B;0.35;0.35;0.36;2.5;16;1.1;1;", {{"SubFunction", "4"}, {"FuseType", "B"}, {"Cross", "2.5|mm2"},
                                                 {"FuseI", "16|A"}, {"RLim", "1.1|" + O}, {"System", "1"}}},
    {"F;18;1;0;2;1.0M;350M;510;1;", {{"ConnMode", "1"}, {"SubFunction", "11"}, {"Lim", "1.0|M" + O},
                                     {"Rln", "350|M" + O}, {"UmRln", "510|V"}, {"System", "1"}}},
    {"F;19;1;0;0.25;2;1;", {{"SubFunction", "1"}, {"R", "0.25|" + O}, {"Result", "2"}, {"System", "1"}}},
    {"F;19;4;0;230;1;", {{"SubFunction", "4"}, {"U", "230|V"}, {"System", "1"}}},
    {"F;20;2;0;0.30;1;1;0.5;0.5;0.5;", {{"SubFunction", "2"}, {"R", "0.30|" + O}, {"Switch", "1"},
                                        {"System", "1"}, {"Rnpe_lim", "0.5|" + O}}},
    {"F;21;0;0;1;RCD;2.5;1.5;;;0.85;0.92;", {{"SubFunction", "0"}, {"ProtKind", "RCD"}, {"Cross1", "2.5|mm2"},
                                             {"Cross2", "1.5|mm2"}, {"Z1", "0.85|" + O}, {"Z2", "0.92|" + O}}},
    {"F;21;1;0;1;B;2.5;16;;;1.35;", {{"ProtKind", "FUSE"}, {"FuseType", "B"}, {"FuseI", "16|A"},
                                     {"Z", "1.35|" + O}}},
    {"F;22;0;0;A12345;1;", {{"Status", "0"}, {"Answers", "A12345"}, {"Piece", "1"}}},
    {"F;23;0;1;1111;2;", {{"Status", "1"}, {"Answers", "1111"}, {"Piece", "2"}}},
    {"F;24;0;0;12;1;", {{"Answers", "12"}}},
    {"F;25;0;255;0.30;0.31;0.52;0.61;0.82;1;", {{"Status", "3"}, {"r1", "0.30|" + O}, {"R1RN", "0.61|" + O},
                                                {"R1R2", "0.82|" + O}, {"System", "1"}}},
    // 125: the continuity of the dialect E converter (resistance, side readings, R+, R-, System, limit).
    {"F;125;4;0;0.52;0.50;0.51;0.52;0.53;1;2.00;", {{"R1RN", "0.52|" + O}, {"r1", "0.50|" + O},
                                                    {"Rplus", "0.52|" + O}, {"Rminus", "0.53|" + O},
                                                    {"System", "1"}, {"Lim", "2.00|" + O}}},
    {"F;26;0;0;0.25;1;", {{"R", "0.25|" + O}, {"System", "1"}}},
    {"F;27;1;0;1;2.00;0.62;1;", {{"SubFunction", "1"}, {"Kind", "Universal"}, {"Itest", "|mA"},
                                 {"Lim", "2.00|" + O}, {"R1R2", "0.62|" + O}, {"System", "1"}}},
    {"F;127;2;0;200;2.00;0.42;0.41;0.43;", {{"SubFunction", "2"}, {"Itest", "200|mA"}, {"Kind", "Plug"},
                                            {"R3", "0.42|" + O}, {"Rplus", "0.41|" + O}, {"Rminus", "0.43|" + O}}},
    {"F;28;0;0;200;250;1m;231;229;1;", {{"LoLim", "200|V"}, {"HiLim", "250|V"}, {"It", "1|mA"}, {"U", "231|V"},
                                        {"System", "1"}}},
    {"F;29;0;0;12.3;1;", {{"Re", "12.3|" + O}, {"System", "1"}}},
    {"F;30;0;0;0121;1;", {{"Answers", "0121"}, {"Piece", "1"}}},
    {"F;31;0;0;01;3;", {{"Answers", "01"}, {"Piece", "3"}}},
    {"F;32;0;0;2;1;", {{"Answers", "2"}}},
    {"F;33;0;0;AC;12.5;50;1;", {{"Kind", "AC"}, {"Ut", "12.5|V"}, {"Ulim", "50|V"}, {"System", "1"}}},
    {"F;35;0;0;1.00;0.35;657;0.33;0.10;1;", {{"Lim", "1.00|" + O}, {"Z", "0.35|" + O}, {"Isc", "657|A"},
                                             {"Xl", "0.10|" + O}, {"System", "1"}}},
    {"F;36;0;0;1230;1;", {{"Answers", "1230"}, {"Piece", "1"}}},
    {"F;37;0;0;0;1;", {{"Answers", "0"}}},
    {"F;38;0;0;1;1;", {{"Answers", "1"}}},
    {"F;39;0;2;2;1;", {{"Status", "2"}, {"Answers", "2"}}},
    {"F;116;0;0;12.5G;1000;13.1G;2.1;1.4;1000;1;", {{"R", "12.5G|" + O}, {"UmR", "1000|V"}, {"R60", "13.1G|" + O},
                                                    {"PI", "2.1|"}, {"DAR", "1.4|"}, {"Uiso", "1000|V"},
                                                    {"System", "1"}}},
};
// clang-format on

class ParseRecordsTest : public ::testing::Test {
protected:
    // A fresh catalogue with just these two unit entries is installed for each test.
    void SetUp() override {
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        catalogue->loadFromText("[Language]\nUnit_A=A\nUnit_V=V\n");
        kor::text::setCurrentCatalogue(catalogue);
    }
    // Clearing the current catalogue keeps later tests from seeing this one.
    void TearDown() override { kor::text::setCurrentCatalogue(nullptr); }
};

// One TResultsData is reused for every case. Each parse must therefore set FunctionCode and the
// members itself; a value left over from an earlier case would only be caught if that case's
// expectations name it.
TEST_F(ParseRecordsTest, EveryCaseFillsItsMembers) {
    TResultsData data;
    for (const Case& c : kCases) {
        // The trace adds the record to every failure below, because the loop runs all cases inside
        // one test.
        SCOPED_TRACE(c.record);
        // The flag is reset before each parse. A true after parsing would mean the parser did not
        // treat this record's function code as known.
        data.NewFunctionFound = false;
        ParseFunctionRecord(data, c.record, c.protVer, c.variant);
        EXPECT_FALSE(data.NewFunctionFound);
        // The code runs from index 2 up to the next ';'. For "F;125;4;..." that is substr(2, 5 -
        // 2), which gives "125".
        const std::string code = c.record.substr(2, c.record.find(';', 2) - 2);
        EXPECT_EQ(data.FunctionCode, code);
        std::map<std::string, std::string> members;
        // Members are keyed by name. If DescribeRecord listed a name twice, the map would keep the
        // last one rendered.
        for (const MemberView& m : DescribeRecord(data, code)) members[m.name] = render(m);
        for (const auto& [name, expected] : c.expect) {
            // ASSERT leaves the whole test at the first missing member, so the cases after it are
            // not checked in that run.
            ASSERT_TRUE(members.contains(name)) << name;
            EXPECT_EQ(members[name], expected) << name;
        }
    }
}

// Every FunctionTable entry needs at least one case in kCases. A case whose code is not in the
// table is caught instead by the NewFunctionFound check above.
TEST_F(ParseRecordsTest, EveryFunctionCodeHasACase) {
    std::set<std::string> covered;
    // The same code extraction as in the parse test, so both tests agree on what counts as a
    // record's code.
    for (const Case& c : kCases) covered.insert(c.record.substr(2, c.record.find(';', 2) - 2));
    // The code is turned into std::string for the lookup, and the failure message names the
    // missing code.
    for (const FunctionInfo& f : FunctionTable()) EXPECT_TRUE(covered.contains(std::string(f.code))) << f.code;
}

}  // namespace
}  // namespace kor::results
