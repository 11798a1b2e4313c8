/*
 * Reads and writes an object's seal lines, with kSealFields pairing each key with a ProtocolSeal
 * member in written order. readSealLine stores a matching value into item.de().Seal.
 * appendSealLines writes all three lines when a seal exists, and appendSealStampLines writes only
 * the date and tester, which the seal digest hashes.
 */
#include "core/seal_lines.h"

#include "core/line_keys.h"
#include "core/protocol_lines.h"

namespace kor::core {

namespace {

struct SealField {
    std::string_view key;
    std::string ProtocolSeal::*field;
};

// In the order they are written; the stamp (date, tester) first.
constexpr SealField kSealFields[] = {
    {"Seal_Completed", &ProtocolSeal::CompletedAt},
    {"Seal_Tester", &ProtocolSeal::Tester},
    {"Seal_SHA256", &ProtocolSeal::Digest},
};

void appendSealLine(std::string& out, const SealField& f, const ProtocolSeal& seal) {
    out += f.key;
    out += ": ";
    protocol::appendStoredText(out, seal.*f.field);
    out += "\r\n";
}

}  // namespace

bool readSealLine(std::string_view line, FileEncoding encoding, TStructItemData& item) {
    // The prefix test turns away most lines before any key is tried.
    if (!line.starts_with("Seal_")) return false;
    for (const auto& f : kSealFields) {
        if (const auto v = keyedValue(line, f.key)) {
            item.de().Seal.*f.field = protocol::decodeValue(*v, encoding);
            return true;
        }
    }
    return false;
}

// Indexes 0 and 1 are the date and the tester; the digest is left out because it cannot be part of
// its own input.
void appendSealStampLines(std::string& out, const ProtocolSeal& seal) {
    appendSealLine(out, kSealFields[0], seal);
    appendSealLine(out, kSealFields[1], seal);
}

void appendSealLines(std::string& out, const TStructItemData& item) {
    if (!item.DE || item.DE->Seal.empty()) return;
    for (const auto& f : kSealFields) appendSealLine(out, f, item.DE->Seal);
}

}  // namespace kor::core
