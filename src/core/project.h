#pragma once
// A project: what one project window holds and one project file stores.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/instrument_identity.h"
#include "core/tree.h"

namespace kor::core {

// Report header lines (operator and test site), kept in the project file.
struct ReportHeader {
    std::string Operator1;
    std::string Operator2;
    std::string Operator3;
    std::string TestSite1;
    std::string TestSite2;
    std::string TestSite3;
    std::string Footer;

    bool operator==(const ReportHeader&) const = default;
};

class Project {
public:
    StructTree tree;
    TInstrumentData instrument;
    ReportHeader header;
    std::vector<std::string> comments;
    std::filesystem::path filePath;  // the file, or the name of a new structure
    bool hasFile = false;
    bool modified = false;
    bool hasAttachments = false;
    std::vector<uint8_t> picture;  // bitmap of the legacy general protocol, if any
    int32_t idCounter = -1;

    // The next free ID (increments the counter).
    int32_t newId() { return ++idCounter; }
};

}  // namespace kor::core
