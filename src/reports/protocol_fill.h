#pragma once
// Filling the inspection protocol from the structure and the stored measurements.

#include <string>
#include <string_view>

#include "core/installation_lists.h"
#include "core/instrument_identity.h"
#include "core/settings.h"
#include "core/tree.h"
#include "reports/protocol_data.h"

namespace kor::reports {

// The start of a result text that carries no value (the "no fuse data" placeholder).
inline constexpr std::string_view kNoValueText = "#S272#S272#S272";

// Two result texts of one protocol column: both present and different give the text of
// "Conflict_10", equal or single ones that text, none an empty text. A text beginning with
// kNoValueText counts as absent.
std::string mergeProtocolTexts(std::string_view a, std::string_view b);

// One circuit row of the item (a board's own row or a circuit), from its measurements and,
// for the RCD type, the item's settings: the insulation test voltage fills "U Prüf", the RCD
// type of the measurements (else of the settings) "RCD Typ".
TFuseRCD_PrVal_DE circuitRow(const core::StructNode& item, std::string_view variant);

// The row with the columns whose value came from a measurement the instrument failed (bit c
// for column c).
struct MeasuredCircuit {
    TFuseRCD_PrVal_DE row;
    uint32_t failedColumns = 0;
};
MeasuredCircuit measuredCircuit(const core::StructNode& item, std::string_view variant);
// The columns of a stored row that show a failed measurement: failed in the item's
// measurements and still holding the measured text (a typed value carries no mark).
uint32_t failedCircuitColumns(const core::StructNode& item, const TFuseRCD_PrVal_DE& row, std::string_view variant);

// Sheet 1 "Erdungswiderstand": the largest earthing resistance ("ERTH") of the earthing
// items below the object, empty without one.
inline constexpr int kEarthingBox = 21;
std::string objectEarthing(const core::StructNode& object, std::string_view variant);

struct FillContext {
    const core::TInstrumentData* instrument = nullptr;  // model code and serial number (texts 11, 12)
    const core::InstallationLists* lists = nullptr;     // sheet-3 row and column labels
    const core::Settings* remembered = nullptr;         // "Load last used contents": null when off
};

enum class FillMode { Create, Update };

// Fills one item's protocol data. Create: clears the item's fields and fills objects and
// boards completely; Update: only rebuilds a board's circuit rows.
void fillItem(core::StructNode& item, FillMode mode, const FillContext& context);
// Rebuilds a board's circuit rows: text 34 takes the item name; the board and every circuit
// whose nearest board it is get one row each, in tree order, and their protocol flag.
void rebuildCircuitRows(core::StructNode& board, std::string_view variant);
// Create mode over the object's items of kind Object, Block, Fuse, RCD and Connection.
void fillObject(core::StructNode& object, const FillContext& context);

// Remembered values ("LoadTexts"): the last typed contents of some boxes, stored per control
// name ("reEditBoxDE_P1_5", "cbChBoxDE_P1_12").
std::string boxControlName(int sheet, int box);
std::string checkControlName(int sheet, int box);
// Whether typing into a box stores its text as remembered value.
bool isRememberedBox(int sheet, int box);
// Loads whatever is stored for the sheets of an object (sheet 1) or a board (sheets 2, 3).
void loadRemembered(TProtocolData_DE& data, int32_t itemKind, const core::Settings& settings);

}  // namespace kor::reports
