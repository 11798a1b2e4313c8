#pragma once
// The parse buffer: one record per measuring function, filled from one function record line
// ("F;code;sub;status;values...;") by ParseFunctionRecord (function_record_parser.h).
//
// Every record starts with a block of four one-byte enumerations (unused bytes are named
// SpareN and stay 0), then its measured values (TResultValue: value text + unit text), then
// a few text or integer members. Values stay text exactly as the instrument sent them; a
// decimal prefix letter the instrument appended is moved in front of the unit ("1.23k" with
// unit "#S258" becomes "1.23" and "k#S258"). "#S258" is the markup symbol for the ohm sign.
//
// Enumeration values used throughout:
//   Status  0 passed, 1 failed, 2 failed (second verdict), 5 neither pass nor fail,
//           6 no verdict (also the value after clearing), 9 HIGH, 10 LOW;
//           3, 4 and 7 only from the older codes and from the summaries.
//   System  0 not set, 1 TN/TT, 2 IT, 3 reduced low voltage 55 V, 4 reduced low voltage 63 V,
//           5 PP 230 V, 6 not applicable.
//
// The buffer is written only by the parser; consumers parse the record they need and then
// read. (The parser clears only the records it filled before, tracked in FilledRecords.)

#include <cstdint>
#include <string>
#include <vector>

namespace kor::results {

// One measured quantity.
struct TResultValue {
    std::string Value;
    std::string Unit;

    bool operator==(const TResultValue&) const = default;
};

inline constexpr uint8_t kStatusPassed = 0;
inline constexpr uint8_t kStatusFailed = 1;
inline constexpr uint8_t kStatusFailed2 = 2;
inline constexpr uint8_t kStatusNeutral = 5;
inline constexpr uint8_t kStatusNone = 6;
inline constexpr uint8_t kStatusHigh = 9;
inline constexpr uint8_t kStatusLow = 10;

// ---------------------------------------------------------------------------------------------
// Graph points

// One harmonic (code 65, harmonics): default units "V" and "A".
struct THarmonic_Piont {
    TResultValue Uh;
    TResultValue Ih;
};

// One scope sample (code 65, scope): same shape as a harmonic.
struct TScope_Piont {
    TResultValue Uh;
    TResultValue Ih;
};

// One point of a PV I-U characteristic (code 66, sub-function 4), measured and at STC.
struct TGraph_Piont {
    TResultValue Umeas;
    TResultValue Imeas;
    TResultValue Ustc;
    TResultValue Istc;
    TResultValue Pmeas;
    TResultValue Pstc;
};

// The PV characteristic of one I-U measurement as the graphs use it: the points in stored
// order, the six axis maxima sent with them and the six reported values checked against the
// maxima (Isc, Uoc and Pmpp, measured and at STC, copied from the record).
struct TGraphData_Solar {
    std::string Count;  // the point count text as received ("0" when not a number)
    std::vector<TGraph_Piont> Points;
    TResultValue ImaxMeas, UmaxMeas, PmaxMeas, ImaxStc, UmaxStc, PmaxStc;
    TResultValue Imeas, Umeas, Pmeas, Istc, Ustc, Pstc;
};

// ---------------------------------------------------------------------------------------------
// Function records, in the order they stand in TResultsData.

struct TFunct_VOLT {  // codes 1, 101, 51
    uint8_t Status = kStatusNone, System = 0, PhaseMode = 0, Spare4 = 0;
    TResultValue Uln, Ulpe, Unpe, U12, U1pe, U2pe, f;
};

struct TFunct_ISO {  // codes 2, 102, 18, 55, 116
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, ConnMode = 0;
    TResultValue Rln, Rlpe, Rnpe, R, R1R2, R1R3, R2R3;
    TResultValue UmRln, UmRlpe, UmRnpe, UmR, UmR1R2, UmR1R3, UmR2R3;  // measured test voltage of each R
    TResultValue Uiso;                                                // nominal test voltage
    TResultValue Lim;
    TResultValue DAR, PI;
    TResultValue R60;
};

struct TFunct_CONT {  // codes 3, 103, 56
    uint8_t SubFunction = 0, Status = kStatusNone, System = 0, Spare4 = 0;
    std::string FuseType;
    TResultValue R, Rplus, Rminus, Lim, R4, R5;
    TResultValue FuseI, FuseU;  // default units: catalogue texts "Unit_A", "Unit_V"
    TResultValue R8, R9, R10, R11;
};

struct TFunct_ZLINE {  // codes 4, 104, 52
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, Spare4 = 0;
    TResultValue Z, Isc, R, Xl;
    std::string FuseType;
    TResultValue FUSE_I, FUSE_t, IscLim, ZLim;
    TResultValue IscMaxLN, IscMinLN, IscStd, IscMax3ph, IscMin3ph, IscMax2ph, IscMin2ph;
    int RefFlag = 0;
    TResultValue dU_lim, dU, Z_ref, Isc038, Isc076, Isc115;
};

struct TFunct_ZLOOP {  // codes 5, 105, 53
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, Spare4 = 0;
    TResultValue Z, Isc, Z1, Isc1, Z2, Isc2, R, Xl;
    std::string FuseType;
    TResultValue FUSE_I, FUSE_t, IscLim, ZLim, IscMaxLPE, IscMinLPE, IscStd, Ub;
    int RcdFlag = 0;
    TResultValue RcdI, Rlim, Uc;
};

// Sub-function groups of the RCD record (codes 6, 106, 54):
// t group 0, 7..9; I group 1, 10..12; Auto group 2, 13..15; Uc group 3..6.
// Ulim holds the contact-voltage limit; Ub and Rlim are kept for the record layout and are
// filled by no current field layout.
struct TFunct_RCD {
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, Spare4 = 0;
    TResultValue I, Uc, t, Uc1, Uc2, Uci, UcX;
    TResultValue t12_0, t12_180, t1_0, t1_180, t5_0, t5_180, t2_0, t2_180;
    TResultValue Id_0, Id_180;
    TResultValue Rl, Rl1, Rl2, Rmax;
    TResultValue Idn;
    std::string RcdType, RcdMult;
    TResultValue Ulim, Ub, Rlim;
};

struct TFunct_EARTH {  // codes 8, 108, 57, 73
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, Spare4 = 0;
    TResultValue R, Re, Rc, Rp, Lim, ro, Dist;
};

struct TFunct_CURRENT {  // codes 9, 109, 58
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, Spare4 = 0;
    TResultValue I, Ilim, I1, I2;
};

struct TFunct_SENSOR {  // codes 13, 113
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue E, Elim;
};

struct TFunct_IMD {  // codes 14, 114, 69
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue R1, R2, I0, I2;
    int LimKind = 0;  // 0 none, 1 current limit (LimI), 2 resistance limit (LimR)
    TResultValue LimI, LimR;
};

struct TFunct_ISFL {  // codes 15, 115, 68
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue Isc1, Isc2, Lim;
};

struct TFunct_VISUAL {  // code 16: the answers of inspection groups 1 to 6
    uint8_t SubFunction = 0, Status = kStatusNone, Spare3 = 0, Spare4 = 0;
    std::string Answer1, Answer2, Answer3, Answer4, Answer5, Answer6;
};

struct TFunct_ERTCONT {  // code 17
    uint8_t SubFunction = 0, Status = kStatusNone, System = 0, Spare4 = 0;
    TResultValue R, Rplus, Rminus, Lim, Itest;
    std::string FuseType;
    TResultValue Cross, FuseI, RLim;
};

struct TFunct_POLAR {  // codes 19, 26
    uint8_t SubFunction = 0, System = 0, Status = kStatusNone, Spare4 = 0;
    TResultValue R, U;
    int Result = 0;  // 0 to 3
};

struct TFunct_CorrCONN {  // code 20
    uint8_t SubFunction = 0, System = 0, Status = kStatusNone, Spare4 = 0;
    TResultValue R, Rln, Rlpe, Rnpe, Rln_lim, Rlpe_lim, Rnpe_lim;
    int Switch = 0;  // 0 to 3
};

struct TFunct_FOLTLOOP {  // code 21
    uint8_t Status = kStatusNone, System = 0, SubFunction = 0, Spare4 = 0;
    TResultValue Z, R, Z1, Z2;
    std::string ProtKind, FuseType;  // "RCD" / "FUSE"; "Fuse", "B", "C", "D", "-"
    TResultValue Cross1, Cross2, FuseI, Rphe_lim, FuseT, Zphe_lim;
};

// Checklists: one character per checklist item in Answers; long answer texts arrive in
// pieces, Piece is the piece number ("1" for the first).
struct TChecklistRecord {
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    std::string Answers;
    std::string Piece;
};
struct TFunct_FULSCHED : TChecklistRecord {};  // code 22
struct TFunct_DOMSCHED : TChecklistRecord {};  // code 23
struct TFunct_FUNCTION : TChecklistRecord {};  // code 24

struct TFunct_RING {  // codes 25, 125, 61, 63
    uint8_t SubFunction = 0, System = 0, Status = kStatusNone, Spare4 = 0;
    TResultValue r1, rn, r2, R1RN, R1R2, r1rn4, r1r24;
    std::string Kind;
    TResultValue Rplus, Rminus, Lim, R1RNmax;
};

struct TFunct_CONTAT {  // codes 27, 127, 62
    uint8_t SubFunction = 0, System = 0, Status = kStatusNone, Spare4 = 0;
    TResultValue R2, R1R2, R3, Rplus, Rminus, Lim, Itest;
    std::string Kind;  // "Universal" or "Plug"
};

struct TFunct_VARISTOR {  // codes 28, 41
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue U, Uac, LoLim, HiLim, It;
};

struct TFunct_LOOP_Re {  // code 29
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue Re;
};

struct TFunct_REBT_02 : TChecklistRecord {};  // code 30
struct TFunct_REBT_73 : TChecklistRecord {};  // code 31
struct TFunct_REBT_75 : TChecklistRecord {};  // code 32

struct TFunct_TCH_VOLT {  // code 33 (its layout carries a System field too)
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue Ut, Ulim;
    std::string Kind;
};

struct TFunct_INC_NEUTR {  // code 35
    uint8_t Status = kStatusNone, System = 0, Spare3 = 0, Spare4 = 0;
    TResultValue Z, Isc, R, Xl, Lim;
};

struct TFunct_VISUAL_DCR : TChecklistRecord {};  // code 36
struct TFunct_VISUAL_DPR : TChecklistRecord {};  // code 37
struct TFunct_VISUAL_ICR : TChecklistRecord {};  // code 38
struct TFunct_VISUAL_IPR : TChecklistRecord {};  // code 39

struct TFunct_RPE {  // code 40; Mode 0 plain, 1 "(rcd)"
    uint8_t Mode = 0, Spare2 = 0, Status = kStatusNone, Spare4 = 0;
    TResultValue Lim, R;
};

struct TFunct_Zs {  // code 42; Ub holds the contact-voltage limit (Ulim) of the record
    uint8_t Spare1 = 0, Status = kStatusNone, Spare3 = 0, Spare4 = 0;
    TResultValue Ub, Zs, Idn;
    std::string RcdType;
    TResultValue Uc;
};

struct TFunct_SOCKET {  // code 64; Switch 0 off, 1 on, 2 none
    uint8_t Switch = 0, Status = kStatusNone, Spare3 = 0, Spare4 = 0;
    TResultValue Rln, Rlpe, Rnpe, Rpe, Lim;
};

// Code 65. SubFunction 0 power, 1 energy, 2 harmonics, 3 scope.
struct TFunct_POWER {
    uint8_t SubFunction = 0, Status = kStatusNone, Spare3 = 0, Spare4 = 0;
    TResultValue P, S, Q, PF, THD_U, THD_I, Eplus, Eminus;
    std::string Time;
    TResultValue Uef, Ief;
    std::string HarmCount;  // "0" when the received count is not a number
    std::vector<THarmonic_Piont> Harmonics;
    std::string ScopeCount;
    std::vector<TScope_Piont> Scope;
};

// Code 66, the PV functions. SubFunction 0 PV module (panel), 1 environment, 2 Uoc/Isc,
// 3 inverter, 4 I-U characteristic. InvPhases 0, 1 or 2 as sent by the inverter test.
// Field positions per sub-function: function_record_parser.cpp (layout of code 66).
struct TFunct_SOLAR {
    uint8_t SubFunction = 0, Status = kStatusNone, InvPhases = 0, Spare4 = 0;
    // PV module table: U, I, P, Pm (nominal), Pt (tolerance) and efficiency, STC and measured
    TResultValue Ustc, Istc, Pstc, Umeas, Imeas, Pmeas;
    TResultValue Pm_stc, Pm_meas, Pt_stc, Pt_meas, Eta_stc, Eta_meas;
    // environment
    TResultValue Irr, T;
    // module parameters (module settings of the instrument)
    TResultValue Pmax, Umpp, Impp, Uoc, Isc, IrrMin, ModSer, ModPar, NOCT, alfa, beta, gamma, Rs;
    // Uoc / Isc test
    TResultValue Uoc_stc, Isc_stc, Uoc_meas, Isc_meas;
    // I-U characteristic: maximum power point
    TResultValue Umpp_stc, Impp_stc, Pmpp_stc, Umpp_meas, Impp_meas, Pmpp_meas;
    // inverter: DC side, AC side per phase, totals and efficiency
    TResultValue Udc, Idc, Pdc;
    TResultValue Uac1, Iac1, Pac1, Qac1, Sac1;
    TResultValue Uac2, Iac2, Pac2, Qac2, Sac2;
    TResultValue Uac3, Iac3, Pac3, Qac3, Sac3;
    TResultValue Ptot, Qtot, Stot, Eta_inv;
    // settings texts
    std::string Module;      // module name
    std::string TestStd;     // "1" CEI 82-25, "2" IEC 60891
    std::string IrrSensor;   // "1" mono, "2" poly, "3" pyranometer, "4" PV cell
    std::string TempSensor;  // "0" ambient, "1" cell
    std::string MeasState;   // "0" none, "1" measured, "2" manual, "3" synchronised
    TGraphData_Solar Graph;  // sub-function 4 only
};

// Code 67, power analysis. Phases 0 single-phase (two channels L1, L2), 1 three-phase
// (channels L12, L23, L31). QKindN is the reactive character of channel N ("C" / "L" as
// received). Field positions per mode: function_record_parser.cpp (layout of code 67).
struct TFunct_UIf {
    uint8_t Phases = 0, Status = kStatusNone, Spare3 = 0, Spare4 = 0;
    TResultValue U1, I1, PhiUI1, P1, Q1, S1, PF1, DPF1, PhiU1, PhiI1, ThdU1, ThdI1;
    TResultValue U2, I2, PhiUI2, P2, Q2, S2, PF2, DPF2, PhiU2, PhiI2, ThdU2, ThdI2;
    TResultValue U3, I3, PhiUI3, P3, Q3, S3, PF3, DPF3, PhiU3, PhiI3, ThdU3, ThdI3;
    TResultValue f;
    TResultValue PhiUU12, PhiUU23, PhiUU31, PhiII12;
    TResultValue Ptot, Qtot, Stot, PFtot, DPFtot;
    std::string QKind1, QKind2, QKind3, QKindTot;
};

// Codes 201 to 207 (insulation testers). Date and Time are the record's own date and time.
struct TFunct_VOLT_TO {  // code 201
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue U, f;
    std::string Date, Time;
};

struct TFunct_ISO_TO {  // code 202
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue R, U, I, C, Rmax, Rmin, Un, tm;
    std::string Date, Time;
};

// Code 204: Time1..Time3 are the times of the timed readings, t1..t3 the resistances at them.
struct TFunct_DIAGN_TO {
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue R, U, I, C, Un, tm, DAR, PI, DD;
    std::string Time1, Time2, Time3;
    TResultValue t1, t2, t3;
    std::string Date, Time;
};

// Code 206: five steps, each with its time, resistance and voltage.
struct TFunct_STEPV_TO {
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue R, U, I, C;
    std::string Time1;
    TResultValue R1, U1;
    std::string Time2;
    TResultValue R2, U2;
    std::string Time3;
    TResultValue R3, U3;
    std::string Time4;
    TResultValue R4, U4;
    std::string Time5;
    TResultValue R5, U5;
    TResultValue Un, tm;
    std::string Date, Time;
};

struct TFunct_WITHST_TO {  // code 207
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue U, I, Un_start, Un_stop, Itrigg, Tstep, Tend, tm;
    std::string Date, Time;
};

// Codes 301 to 305: no enumerations; the fields from field 3 on fill the values in order.
struct TFunct_HV_MT {  // code 301
    uint8_t Spare1 = 0, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue I, U, Un, Imax;
};
struct TFunct_dU_MT {  // code 302
    uint8_t Spare1 = 0, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue dU, dUmax;
};
struct TFunct_R10A_MT {  // code 303
    uint8_t Spare1 = 0, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue R, Rmax;
};
struct TFunct_MOhm_MT {  // code 304
    uint8_t Spare1 = 0, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue Rmin;
};
struct TFunct_dt_MT {  // code 305
    uint8_t Spare1 = 0, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue t, Syst;
};

struct TFunct_CONTVOLT {  // code 71
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue U, Um, Iset, Igen, Iflt, Rinp, Ulim;
};
struct TFunct_STEPVOLT {  // code 72
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue U, Um, Iset, Igen, Iflt, Rinp, Ulim;
};

// Code 80. Mode 0 single, 1..4 as mapped from the instrument's mode field.
struct TFunct_RES_MICRO {
    uint8_t Mode = 0, Status = kStatusNone, Spare3 = 0, Spare4 = 0;
    TResultValue R, Rplus, Rminus, U, I, Iset, Rrng, tdur, Amb, Ref;
    std::string Kind;
};

struct TFunct_VOLT_MICRO {  // code 81
    uint8_t Status = kStatusNone, Spare2 = 0, Spare3 = 0, Spare4 = 0;
    TResultValue U, f;
};

// ---------------------------------------------------------------------------------------------

// The parse buffer of a project window.
struct TResultsData {
    std::string FunctionCode;  // code text of the last parsed record (also an unknown one)

    TFunct_VOLT VOLT;
    TFunct_ISO ISO;
    TFunct_CONT CONT;
    TFunct_ZLINE ZLINE;
    TFunct_ZLOOP ZLOOP;
    TFunct_RCD RCD;
    TFunct_EARTH EARTH;
    TFunct_CURRENT CURRENT;
    TFunct_SENSOR SENSOR;
    TFunct_IMD IMD;
    TFunct_ISFL ISFL;
    TFunct_VISUAL VISUAL;
    TFunct_ERTCONT ERTCONT;
    TFunct_POLAR POLAR;
    TFunct_CorrCONN CorrCONN;
    TFunct_FOLTLOOP FOLTLOOP;
    TFunct_FULSCHED FULSCHED;
    TFunct_DOMSCHED DOMSCHED;
    TFunct_FUNCTION FUNCTION;
    TFunct_RING RING;
    TFunct_CONTAT CONTAT;
    TFunct_VARISTOR VARISTOR;
    TFunct_LOOP_Re LOOP_Re;
    TFunct_REBT_02 REBT_02;
    TFunct_REBT_73 REBT_73;
    TFunct_REBT_75 REBT_75;
    TFunct_TCH_VOLT TCH_VOLT;
    TFunct_INC_NEUTR INC_NEUTR;
    TFunct_VISUAL_DCR VISUAL_DCR;
    TFunct_VISUAL_DPR VISUAL_DPR;
    TFunct_VISUAL_ICR VISUAL_ICR;
    TFunct_VISUAL_IPR VISUAL_IPR;
    TFunct_RPE RPE;
    TFunct_Zs Zs;
    TFunct_SOCKET SOCKET;
    TFunct_POWER POWER;
    TFunct_SOLAR SOLAR;
    TFunct_UIf UIf;
    TFunct_VOLT_TO VOLT_TO;
    TFunct_ISO_TO ISO_TO;
    TFunct_DIAGN_TO DIAGN_TO;
    TFunct_STEPV_TO STEPV_TO;
    TFunct_WITHST_TO WITHST_TO;
    TFunct_HV_MT HV_MT;
    TFunct_dU_MT dU_MT;
    TFunct_R10A_MT R10A_MT;
    TFunct_MOhm_MT MOhm_MT;
    TFunct_dt_MT dt_MT;
    TFunct_CONTVOLT CONTVOLT;
    TFunct_STEPVOLT STEPVOLT;
    TFunct_RES_MICRO RES_MICRO;
    TFunct_VOLT_MICRO VOLT_MICRO;

    // Set by the parser when a record holds an unknown code, an unknown enumeration text or a
    // field its code does not use. Never cleared by the parser; whoever reports it clears it.
    bool NewFunctionFound = false;

    // Bit n set: record n (RecordId order of function_table.h) holds values of an earlier
    // parse and is emptied by the next ClearResultValues.
    uint64_t FilledRecords = 0;
};

}  // namespace kor::results
