#pragma once
// Reading project files (".QTL") of every format version into a project.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.h"

namespace kor::core {

struct ReadOptions {
    // Set for files just converted by a download or an import (their "$EndTableData%" is empty).
    bool converted = false;
    // Called for every item kept, before it enters the tree: the results library parses the
    // function records there, regenerates the presentation lines and derives graph data, and
    // sets newFunctionFound when it met a function it does not know. L1Count is counted after it.
    std::function<void(TStructItemData& item, bool& newFunctionFound)> prepareItem;
    // Called once the "$InstrumentData%" section has been read (versions 2 and above) and the
    // firmware variant worked out from it: the instrument data dialog hooks in here.
    std::function<void(TInstrumentData& instrument)> instrumentRead;
    // A download's file carries no identity: the connected instrument's is given here, so the
    // project takes it and its items are built with the variant it names.
    const TInstrumentData* identity = nullptr;
};

// Why reading stopped, or what a reader should know about a file that was read: the catalogue
// key of the message with %1 = file, %2 = line number, %3 = the line (or the item's name), %4 and
// on = `more`. "msgFileReadError_35" for a value that is not a number where one is needed,
// "msgFileUnreadable_35" when the file cannot be opened or read.
struct ReadError {
    std::string key;
    std::string file;
    int64_t lineNumber = 0;  // 1-based; 0 when the file could not be opened or read at all
    std::string line;        // UTF-8: at most the first 60 characters of the line, then "…"
    std::vector<std::string> more;
    // The catalogue text with its placeholders filled in.
    std::string message() const;
};

// A file read as far as it goes, but not as a whole or not so that a save writes it back as it
// is: a truncated file, a protocol line with the wrong number of values, characters a save
// cannot write, lines a save leaves out (another kind of protocol, a section or line this version
// does not know). Whoever shows the project says so, and asks before saving over the file.
using ReadWarning = ReadError;

struct ReadResult {
    bool ok = false;
    bool newFunctionFound = false;
    int version = 0;  // format version of the file
    ReadError error;  // when !ok
    std::vector<ReadWarning> warnings;
};
// Reads the file into the project: instrument data, report header, comments, tree, picture,
// attachment markers and ID counter. Nothing else of the project (path, modified flag) is
// touched. On failure the project is left as it was and the result names file, line and line
// number. Never throws.
ReadResult readProject(const std::filesystem::path& file, Project& project, const ReadOptions& options = {});

// The same for the bytes of a file held in memory (no attachments folder is looked at);
// `name` is only used in error messages.
ReadResult readProjectBytes(std::string_view bytes, Project& project, const ReadOptions& options = {},
                            const std::string& name = {});

// Number of result lines containing "#L1".
int32_t countL1Lines(const TStructItemData& item);

}  // namespace kor::core
