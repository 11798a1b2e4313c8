#pragma once
// A PV module type as the PV testers keep it: eighteen data-sheet values and the transfer text
// that marks the module as complete. The checks and defaults of the private database workbook
// live here, apart from the reading of the workbook itself.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kor::pv {

inline constexpr size_t kModuleValues = 18;
inline constexpr size_t kInstrumentModules = 20;

struct TPV_Modul {
    // Value n of the data sheet is Values[n - 1]; value 1 is the module's name.
    std::array<std::string, kModuleValues> Values;
    // Empty for a module that was rejected (it is then left out of every list).
    std::string Transfer;

    const std::string& name() const { return Values[0]; }
    const std::string& value(size_t n) const { return Values[n - 1]; }
    std::string& value(size_t n) { return Values[n - 1]; }
    bool operator==(const TPV_Modul&) const = default;
};

// The cell texts of one workbook row, columns 1 to 18 (an empty text for an empty cell).
using ModuleRow = std::array<std::string, kModuleValues>;

// A number of a module value: "," and "." both decimal separators, blanks around it allowed;
// nullopt for an empty or unreadable text.
std::optional<double> ModuleNumber(std::string_view text);
// "%.2f" of the value, as the workbook's values 4 to 8 are kept.
std::string TwoDecimals(double value);
// The shortest general form with at most seven significant digits ("4.25", "-0.14").
std::string GeneralSeven(double value);

// Applies the checks and defaults of the private database to one row. nullopt when a
// rejecting check fails (values 4 to 8 empty, unreadable or out of range).
std::optional<TPV_Modul> ModuleFromRow(const ModuleRow& row);

// A module record as the instrument sends it: "M;" name ";" value 4 ";" (skipped) ";" value 9
// ";" value 5 ";" value 6 ";" value 8 ";" value 7 ";" value 10 and one more character ";"
// value 11 ";" value 12 ";" value 13 ... ";!". nullopt when the first field is not exactly "M".
// The record text becomes the module's transfer text.
std::optional<TPV_Modul> ModuleFromInstrumentRecord(std::string_view record);

// The line that writes the module into the instrument: "M;" then values 1, 4, the constant 12,
// 9, 5, 6, 8, 7, value 10 / 1000 with six decimals, 11, 12 and 13, each closed by ";". A ";" or a
// control character in a value would break the line: they are sent as "," and blank.
std::string InstrumentModuleLine(const TPV_Modul& module);

// Value 10 as the instrument takes it: divided by 1000, fixed with six decimals and a decimal
// point ("210" -> "0.210000"); a text that is no number is passed on unchanged.
std::string ModuleCurrentText(std::string_view value10);

}  // namespace kor::pv
