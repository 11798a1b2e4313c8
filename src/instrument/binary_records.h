#pragma once
// The binary measurement records of the older instruments, turned into the function records
// ("F;" lines) the result parser reads.
//
// Dialect E record: bytes 0-5 the level-1/2/3 numbers (16 bits each, high byte first), byte 6 the
// function byte, then entries: a kind character ("M" limit, "P" parameter, "R" result), a value
// identifier byte, a unit byte and the value as text ended by a zero byte. A machine-tester record
// may go on after a zero byte with "G" and graph data.
//
// Dialect C record (QT 233): 21 bytes with the memory location, the function, a BCD date and three
// BCD values with unit codes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kor::instrument {

struct DecodedRecord {
    std::string text;        // the function record, "F;" + code + ";" + fields each followed by ";"
    std::string name;        // the measurement's display name
    int code = 0;            // unified function code, 0 when the function is unknown
    bool corrupted = false;  // something in the record could not be decoded; text holds what could
};

// The level numbers (L1, L2, L3) from bytes 0-5; zeros when the record is shorter.
std::array<int, 3> RecordLevels(std::string_view record);

// An installation-tester record (QT 205, 205H, 202, 231/231B). The protocol code of the instrument
// picks between the continuity codes of the two families (20, 26: 103; 24, 25: 125).
DecodedRecord DecodeInstallationRecord(std::string_view record, int protocolCode);

// A machine-tester record (QT 214, 215, 229, 230). Errors are written into the result text
// ("Function Fail", "Sub Function Fail", "CodePosit Fail", "Unit Fail", "Quantity Fail FC: … QC: …").
DecodedRecord DecodeMachineRecord(std::string_view record);

// The record text and the graph text of a machine-tester record whose graph block has been
// appended: the record ends with the zero byte before "G" (it closes the last value); the graph runs from the fifth
// character after them to two characters before the end, cut before "*#". No graph: empty.
struct MachineRecordParts {
    std::string_view record;
    std::string_view graph;
    bool hasGraph = false;
};
MachineRecordParts SplitMachineRecord(std::string_view received);
// True when the record, from its sixth byte on, announces graph data (a zero byte and "G").
bool AnnouncesGraph(std::string_view record);

// ---- dialect C ---------------------------------------------------------------------------------

inline constexpr std::size_t kRecordSizeC = 21;

struct DecodedRecordC {
    DecodedRecord decoded;
    int location = 0;          // memory location, the level-1 number of its node
    std::string date;          // "dd.mm.yy"
    bool endOfMemory = false;  // erased memory: no record here or after it
};
DecodedRecordC DecodeMachineRecordC(std::string_view record);

// One three-byte value of a dialect C record as text with its unit ("12.34A", "*****kV",
// "____MOhm", ">1.999MOhm"); "-" for no value. corrupted is set for digits that are no BCD.
std::string DecodeValueC(std::string_view threeBytes, bool& corrupted);

}  // namespace kor::instrument
