#pragma once
// Completing an object's inspection seals it: the object keeps the date and time, the tester's
// name and a SHA-256 over the canonical form below. Checking recomputes the digest; any change
// of the object's protocol or of a measurement below it after completion shows. This detects
// changes made after completion; it is no signature: whoever edits the file can recompute it.
//
// Canonical form, version 1 (bytes; every line ends with CR LF, texts in Windows-1252 exactly
// as the project file stores them):
//   1. the line "KOR protocol seal 1";
//   2. the object's "Seal_Completed" and "Seal_Tester" lines as the file holds them
//      (core/seal_lines.h), so that the date and the name are sealed as well;
//   3. for the object and every item below it, in tree order (depth first, each item before
//      its children, children in their order), the line "Item: " + its depth below the object
//      (0 for the object) in decimal, followed by the item's data lines as the project file
//      holds them (project_writer.h, appendItemDataLines): "Name", "Type", "ProtVer", the
//      "ResText" result lines, the "FP_String" function records, "GraphString", and for an
//      object or a board its DE protocol lines ("EditBox_DE_P1" ... "DeviceArr_DE_P3").
// Lines that only place an item in the project ("ID", "PID", "BID", "ShowIndex", "Created")
// and the settings-panel lines are not part of it, so renumbering the project, adding other
// objects or editing another object leaves the seal intact. Another program can recompute it
// from a saved file: take the object's block and the blocks below it (by "PID"), and from each
// the lines with the keys above in file order.
// The digest is written as 64 lower-case hexadecimal digits.

#include <string>
#include <string_view>

#include "core/tree.h"

namespace kor::core {

// The canonical form of the object's subtree sealed with the given completion and tester.
std::string sealCanonicalForm(const StructNode& object, std::string_view completedAt, std::string_view tester);
// SHA-256 of the canonical form, as stored in "Seal_SHA256".
std::string sealDigest(const StructNode& object, std::string_view completedAt, std::string_view tester);

// Stores the seal in the object: completion time (as sealTimeNow gives it), tester, digest.
void completeInspection(StructNode& object, std::string completedAt, std::string tester);

enum class SealState {
    None,     // not completed
    Intact,   // completed, nothing changed since
    Changed,  // completed, and the protocol or a measurement changed since (or the seal is damaged)
};
SealState checkSeal(const StructNode& object);
// The seal of the object; null when it was never completed.
const ProtocolSeal* sealOf(const StructNode& object);
// The object whose inspection covers node: the nearest object at or above it; null when there is
// none (or node is null).
StructNode* objectOf(const StructNode* node);

// The current local date and time as a completion stamp: "YYYY-MM-DD HH:MM:SS".
std::string sealTimeNow();

}  // namespace kor::core
