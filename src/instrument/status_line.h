#pragma once
// The instrument's status line "SER" + code: an empty code or "0" means done, "99" memory full,
// any other code an error number.

#include <optional>
#include <string_view>

namespace kor::instrument {

inline constexpr std::string_view kMemoryFullCode = "99";

// The code after "SER"; nullopt for a line that is no status line.
inline std::optional<std::string_view> StatusCodeOf(std::string_view line) {
    if (!line.starts_with("SER")) return std::nullopt;
    return line.substr(3);
}

// A status line that reports an error (or a full memory).
inline bool IsErrorStatus(std::string_view line) {
    const std::optional<std::string_view> code = StatusCodeOf(line);
    return code && !code->empty() && *code != "0";
}

}  // namespace kor::instrument
