#pragma once
// The PV module record: the eighteen values of a module type (value 1 is its name) and its
// transfer text, as the module catalogue keeps them and the PV testers exchange them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kor::pv {

inline constexpr int kModuleValueCount = 18;

struct TPV_Modul {
    std::array<std::string, kModuleValueCount> values;  // values[0] is value 1, the name
    std::string transferText;

    // Value n, 1 .. 18.
    const std::string& value(int n) const { return values[static_cast<std::size_t>(n - 1)]; }
    std::string& value(int n) { return values[static_cast<std::size_t>(n - 1)]; }
};

// A module record received from the instrument ("M;name;v4;-;v9;v5;v6;v8;v7;v10+unit;v11;v12;v13"
// up to ";!"). Nullopt when its first field is not exactly "M". The record is its transfer text.
std::optional<TPV_Modul> ParseInstrumentModule(std::string_view record);

// The line that writes the module into the instrument: "M;" then values 1, 4, the constant 12,
// 9, 5, 6, 8, 7, value 10 / 1000 with six decimals, 11, 12 and 13, each closed by ";". A ";" or a
// control character in a value would break the line: they are sent as "," and blank.
std::string InstrumentModuleLine(const TPV_Modul& module);

// Value 10 as the instrument takes it: divided by 1000, fixed with six decimals and a decimal
// point ("210" -> "0.210000"); a text that is no number is passed on unchanged.
std::string ModuleCurrentText(std::string_view value10);

}  // namespace kor::pv
