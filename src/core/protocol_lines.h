#pragma once
// Protocol data lines of project files: the value lists of the DE (ZVEH) protocol, the legacy
// general protocol, and the keys of the other national protocols that are read and dropped.
//
// A value list is written as value + ";" + '\x14' for every value, the last one included; a ";"
// inside a value is harmless unless '\x14' follows it, so '\x14' is the one character a value
// cannot keep. Line breaks inside values are stored as '\x11' (LF) and '\x12' (CR).
// Reading takes the file's Windows-1252 line and stores UTF-8 values; writing appends UTF-8
// lines that the writer converts with the rest of the item.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_text.h"
#include "core/item.h"

namespace kor::core::protocol {

inline constexpr char kValueEnd = '\x14';
inline constexpr char kStoredLf = '\x11';
inline constexpr char kStoredCr = '\x12';

// The values of a list line (the text after "Key: "), split at every ";" + '\x14'. A trailing
// value without its terminator is kept: it is what is left of a line cut short.
std::vector<std::string_view> splitValues(std::string_view list);
// A stored value in UTF-8, with '\x11' / '\x12' back to LF / CR.
std::string decodeValue(std::string_view stored, FileEncoding encoding = FileEncoding::Windows1252);
// Appends a text with its line breaks stored as '\x11' / '\x12' and '\x14' dropped.
void appendStoredText(std::string& out, std::string_view value);
// Appends the stored text + ";" + '\x14'.
void appendValue(std::string& out, std::string_view value);

// Which protocols a file version carries, and whether it has a comment section.
struct VersionTraits {
    bool de = false;
    bool general = false;
    bool sina = false;
    bool rebt = false;
    bool ncic = false;
    bool ncicImr3 = false;  // the kind-33 "EditBox_IMR3_P1" line
    bool pv = false;
    bool hd384 = false;
    bool kehe = false;
    bool graphString = false;
    bool comments = false;
};
VersionTraits versionTraits(int version);

// The outcome of offering one item line to the protocol readers.
enum class LineResult {
    NotMine,          // no protocol key of this version: the caller ignores the line
    Taken,            // stored in the item, written back by a save
    TakenNotWritten,  // read into the item (another kind of protocol), but a save leaves it out
    WrongValueCount,  // stored as far as it fits, but the line holds another number of values
    BadNumber,        // a ShowIndex key without a decimal number
    PictureStart      // "Picture": the hexadecimal lines up to "PictureEnd" follow
};

// What a value list held and what its key asks for; set with LineResult::WrongValueCount.
// A line whose separators another program replaced holds one value where there are dozens.
struct ValueCount {
    size_t found = 0;
    size_t expected = 0;
};

// Reads one line of an item block into the item as the file's version asks.
LineResult readProtocolLine(std::string_view line, const VersionTraits& traits, FileEncoding encoding,
                            TStructItemData& item, ValueCount& count);

// Appends the bytes of one line of hexadecimal digit pairs of a "Picture" block.
void appendPictureBytes(std::string_view line, std::vector<uint8_t>& bytes);

// The DE protocol lines of an OBJECT or BLOCK item (nothing for other kinds), each ended by CR LF.
void appendDeLines(std::string& out, int32_t type, const DeProtocolPages& pages);

}  // namespace kor::core::protocol
