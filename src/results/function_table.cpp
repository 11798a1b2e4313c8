/*
 * Maps a function code's text to its row in kFunctions, which names the record the code fills,
 * whether the parser sets that record's default units, and the handler that reads each field. A
 * lookup array built at compile time turns a code number into a row index, so FindFunction only
 * has to check and convert the text before one array read. FunctionTable and RecordNameForCode are
 * thin views over the same table.
 */
#include "results/function_table.h"

#include <array>

#include "results/field_layout.h"

namespace kor::results {
namespace {

using namespace detail;
using enum RecordId;

// One row per function code: its record, whether it sets default units, and its field layout.
// Codes 1 to 39 come from the older instrument family, 101 to 127 from the converter of coded
// results; both share the records of the current codes.
// clang-format off
constexpr FunctionInfo kFunctions[] = {
    {"1", VOLT, true, &fieldsVoltOlder},
    {"2", ISO, true, &fieldsIsoOlder},
    {"3", CONT, true, &fieldsContOlder},
    {"4", ZLINE, true, &fieldsZlineOlder},
    {"5", ZLOOP, true, &fieldsZloopOlder},
    {"6", RCD, true, &fieldsRcdOlder},
    {"8", EARTH, true, &fieldsEarthOlder},
    {"9", CURRENT, true, &fieldsCurrentOlder},
    {"13", SENSOR, true, &fieldsSensorOlder},
    {"14", IMD, true, &fieldsImdOlder},
    {"15", ISFL, true, &fieldsIsflOlder},
    {"16", VISUAL, false, &fieldsVisual16},
    {"17", ERTCONT, true, &fieldsErtCont17},
    {"18", ISO, true, &fieldsIso18},
    {"19", POLAR, true, &fieldsPolar19},
    {"20", CorrCONN, true, &fieldsCorrConn20},
    {"21", FOLTLOOP, true, &fieldsFoltLoop21},
    {"22", FULSCHED, false, &fieldsFulSched22},
    {"23", DOMSCHED, false, &fieldsDomSched23},
    {"24", FUNCTION, false, &fieldsFunction24},
    {"25", RING, true, &fieldsRingOlder},
    {"26", POLAR, true, &fieldsPolar26},
    {"27", CONTAT, true, &fieldsContatOlder},
    {"28", VARISTOR, true, &fieldsVaristor28},
    {"29", LOOP_Re, true, &fieldsLoopRe29},
    {"30", REBT_02, false, &fieldsRebt02},
    {"31", REBT_73, false, &fieldsRebt73},
    {"32", REBT_75, false, &fieldsRebt75},
    {"33", TCH_VOLT, true, &fieldsTchVolt33},
    {"35", INC_NEUTR, true, &fieldsIncNeutr35},
    {"36", VISUAL_DCR, false, &fieldsVisualDcr36},
    {"37", VISUAL_DPR, false, &fieldsVisualDpr37},
    {"38", VISUAL_ICR, false, &fieldsVisualIcr38},
    {"39", VISUAL_IPR, false, &fieldsVisualIpr39},
    {"40", RPE, true, &fieldsRpe40},
    {"41", VARISTOR, true, &fieldsVaristor41},
    {"42", Zs, true, &fieldsZs42},
    {"51", VOLT, true, &fieldsVolt51},
    {"52", ZLINE, true, &fieldsZline52},
    {"53", ZLOOP, true, &fieldsZloop53},
    {"54", RCD, true, &fieldsRcd54},
    {"55", ISO, true, &fieldsIso55},
    {"56", CONT, true, &fieldsCont56},
    {"57", EARTH, true, &fieldsEarth57},
    {"58", CURRENT, true, &fieldsCurrent58},
    {"61", RING, true, &fieldsRing61},
    {"62", CONTAT, true, &fieldsContat62},
    {"63", RING, true, &fieldsRing63},
    {"64", SOCKET, true, &fieldsSocket64},
    {"65", POWER, true, &fieldsPower65},
    {"66", SOLAR, true, &fieldsSolar66},
    {"67", UIf, true, &fieldsUIf67},
    {"68", ISFL, true, &fieldsIsfl68},
    {"69", IMD, true, &fieldsImd69},
    {"71", CONTVOLT, true, &fieldsContVolt71},
    {"72", STEPVOLT, true, &fieldsStepVolt72},
    {"73", EARTH, true, &fieldsEarth73},
    {"80", RES_MICRO, true, &fieldsResMicro80},
    {"81", VOLT_MICRO, true, &fieldsVoltMicro81},
    {"101", VOLT, true, &fieldsVoltOlder},
    {"102", ISO, true, &fieldsIsoOlder},
    {"103", CONT, true, &fieldsContOlder},
    {"104", ZLINE, true, &fieldsZlineOlder},
    {"105", ZLOOP, true, &fieldsZloopOlder},
    {"106", RCD, true, &fieldsRcdOlder},
    {"108", EARTH, true, &fieldsEarthOlder},
    {"109", CURRENT, true, &fieldsCurrentOlder},
    {"113", SENSOR, true, &fieldsSensorOlder},
    {"114", IMD, true, &fieldsImdOlder},
    {"115", ISFL, true, &fieldsIsflOlder},
    {"116", ISO, true, &fieldsIso116},
    {"125", RING, true, &fieldsContinuity125},
    {"127", CONTAT, true, &fieldsContatOlder},
    {"201", VOLT_TO, true, &fieldsVoltTo201},
    {"202", ISO_TO, true, &fieldsIsoTo202},
    {"204", DIAGN_TO, true, &fieldsDiagnTo204},
    {"206", STEPV_TO, true, &fieldsStepvTo206},
    {"207", WITHST_TO, true, &fieldsWithstTo207},
    {"301", HV_MT, false, &fieldsHvMt301},
    {"302", dU_MT, false, &fieldsDuMt302},
    {"303", R10A_MT, false, &fieldsR10aMt303},
    {"304", MOhm_MT, false, &fieldsMohmMt304},
    {"305", dt_MT, false, &fieldsDtMt305},
};
// clang-format on

constexpr int kMaxCode = 305;

// Code number -> row, for codes written without a leading zero.
constexpr std::array<int16_t, kMaxCode + 1> kRowByCode = [] {
    // The array has kMaxCode + 1 slots so that code 305 indexes the last one. The -1 fill marks
    // numbers that have no row, such as 7, 10 or 34.
    std::array<int16_t, kMaxCode + 1> rows{};
    rows.fill(-1);
    for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
        int n = 0;
        // Converts the code text to its number digit by digit, e.g. "106" gives 1, then 10, then
        // 106. This relies on every code in kFunctions being plain digits.
        for (char c : kFunctions[i].code) n = n * 10 + (c - '0');
        // If a code appeared twice in kFunctions, the later row would overwrite the earlier one
        // here.
        rows[static_cast<std::size_t>(n)] = static_cast<int16_t>(i);
    }
    return rows;
}();

}  // namespace

const FunctionInfo* FindFunction(std::string_view code) {
    // Leading zeros are rejected, so "054" or "0" are not found and each code has one spelling.
    // Empty text and text longer than three characters are turned away before parsing, which keeps
    // n at or below 999.
    if (code.empty() || code.size() > 3 || code.front() == '0') return nullptr;
    int n = 0;
    for (char c : code) {
        // Any non-digit, e.g. "5a" or "-1", yields nullptr.
        if (c < '0' || c > '9') return nullptr;
        n = n * 10 + (c - '0');
    }
    // Keeps the index inside kRowByCode: "999" parses to 999, which is above 305, so nullptr is
    // returned.
    if (n > kMaxCode) return nullptr;
    const int row = kRowByCode[static_cast<std::size_t>(n)];
    // A gap such as "7" finds -1 and returns nullptr. Otherwise the pointer refers into the static
    // table, so callers may keep it.
    return row < 0 ? nullptr : &kFunctions[row];
}

std::span<const FunctionInfo> FunctionTable() {
    // The span covers the whole static array in its written order, from code 1 up to code 305.
    return kFunctions;
}

std::string_view RecordNameForCode(std::string_view code) {
    const FunctionInfo* info = FindFunction(code);
    // An unknown code gives an empty view rather than a null pointer.
    return info == nullptr ? std::string_view() : RecordName(info->record);
}

}  // namespace kor::results
