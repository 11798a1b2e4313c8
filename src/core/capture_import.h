#pragma once
// Capture files (".QPU"): the raw text of an earlier conversation with an instrument
// (identification, structure list and result records), converted into a project file that is
// then read like a download. No part of the program writes captures; they come from outside
// and are read as untrusted text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/instrument_identity.h"
#include "core/project.h"
#include "core/project_reader.h"

namespace kor::core {

// A hexadecimal text of a capture: each character 0-9, a-f, A-F is a digit and every other
// character counts as the digit 0 ("1x" is 0x10). Digits beyond 32 bits shift the oldest out.
uint32_t CaptureHex(std::string_view text);

// A result line of the older checklist codes 22, 23, 24, 30, 31 and 32 cut into the lines the
// project keeps: the first four ";"-terminated fields, then piece k of the fifth field, ";",
// k, ";". Any other line comes back as the only element.
std::vector<std::string> SplitOlderChecklistLine(std::string_view line);

struct CaptureConversion {
    TInstrumentData instrument;  // the identification part (UTF-8)
    std::string fileBytes;       // the project file (Windows-1252, CR LF)
    int structureItems = 0;
    int measurements = 0;
    // The capture ended inside a record: what came before it was converted.
    bool truncated = false;
    // A part of a capture (identification, structure or results) was found. Without one the
    // text is no capture (an empty file, random bytes) and converts into nothing.
    bool holdsCapture = false;
};

// Converts the capture text. measurementName is the name a measurement gets when no name line
// of its own names it (the catalogue text "Result_10").
CaptureConversion ConvertCapture(std::string_view capture, std::string_view measurementName);

// The names of import n: the auxiliary file and window "#Import" + n + "#", the caption adds
// five spaces and the capture's file name in brackets.
std::string ImportName(int n);
std::string ImportCaption(int n, const std::filesystem::path& capture);

enum class ImportStatus { Done, CaptureMissing, WriteFailed, NoCapture };

struct ImportResult {
    ImportStatus status = ImportStatus::WriteFailed;
    std::filesystem::path auxiliaryFile;  // resultsFolder / "#Import" + n + "#"
    CaptureConversion conversion;
    std::string detail;  // the system's reason of a failure
};

// Reads and converts the capture file in memory (auxiliaryFile stays empty). WriteFailed
// stands for "msgWriteError_35" (the capture cannot be read); NoCapture for a file that holds
// no part of a capture (NoCaptureMessage).
ImportResult ConvertCaptureFile(const std::filesystem::path& capture, std::string_view measurementName);

// Converts the capture into the auxiliary file of import n in resultsFolder (created when
// missing). The caller reads that file as a converted project, copies the identity into it,
// names the window and marks the file for deletion on the next save. WriteFailed also stands
// for a file that cannot be written.
ImportResult WriteCaptureProject(const std::filesystem::path& capture, const std::filesystem::path& resultsFolder,
                                 int n, std::string_view measurementName);

// Reads the converted capture of a finished import (from memory) into project as a converted
// file, with the captured identity, the path of the capture with the extension ".QTL" and no
// file yet (a save asks for a name).
ReadResult ReadImportedProject(const ImportResult& import, const std::filesystem::path& capture, Project& project,
                               ReadOptions options = {});

// "msgNoCapture_50" naming the file.
std::string NoCaptureMessage(const std::filesystem::path& capture);

}  // namespace kor::core
