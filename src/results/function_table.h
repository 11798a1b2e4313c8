#pragma once
// The function table: which record every function code fills and how its fields are read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "results/results_data.h"

namespace kor::results {

// The records of TResultsData, in their order there.
enum class RecordId : uint8_t {
    VOLT,
    ISO,
    CONT,
    ZLINE,
    ZLOOP,
    RCD,
    EARTH,
    CURRENT,
    SENSOR,
    IMD,
    ISFL,
    VISUAL,
    ERTCONT,
    POLAR,
    CorrCONN,
    FOLTLOOP,
    FULSCHED,
    DOMSCHED,
    FUNCTION,
    RING,
    CONTAT,
    VARISTOR,
    LOOP_Re,
    REBT_02,
    REBT_73,
    REBT_75,
    TCH_VOLT,
    INC_NEUTR,
    VISUAL_DCR,
    VISUAL_DPR,
    VISUAL_ICR,
    VISUAL_IPR,
    RPE,
    Zs,
    SOCKET,
    POWER,
    SOLAR,
    UIf,
    VOLT_TO,
    ISO_TO,
    DIAGN_TO,
    STEPV_TO,
    WITHST_TO,
    HV_MT,
    dU_MT,
    R10A_MT,
    MOhm_MT,
    dt_MT,
    CONTVOLT,
    STEPVOLT,
    RES_MICRO,
    VOLT_MICRO,
    Count
};
static_assert(static_cast<int>(RecordId::Count) <= 64, "TResultsData::FilledRecords holds one bit per record");

// One field of a function record as the field handler of its code receives it.
struct FieldInput {
    int field = 0;               // 3 for the field after the code, 4, 5 ...
    std::string_view text;       // the field without its terminating ";"
    int protVer = 1;             // record protocol version of the measurement item
    std::string_view variant;    // firmware variant of the project's instrument ("OMBRIX", "PELS" ...)
    std::size_t restLength = 0;  // characters of the record after this field (bounds point lists)
};

// Stores one field into the code's record (or sets TResultsData::NewFunctionFound).
using FieldHandler = void (*)(TResultsData&, const FieldInput&);

struct FunctionInfo {
    std::string_view code;  // decimal text as the instrument writes it
    RecordId record;
    bool setsUnits;  // false: the code leaves the units as they are
    FieldHandler handler;
};

// The row of a code, compared as text ("051" is not "51"); nullptr for an unknown code.
const FunctionInfo* FindFunction(std::string_view code);
// Every row, in ascending code order.
std::span<const FunctionInfo> FunctionTable();
// "TFunct_VOLT", ... for a record; the record of a code, empty for an unknown code.
std::string_view RecordName(RecordId record);
std::string_view RecordNameForCode(std::string_view code);

}  // namespace kor::results
