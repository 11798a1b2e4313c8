#pragma once
// Downloads from the older instruments of model group 1: binary records in dialect E
// (installation and machine testers) and dialect C (QT 233), turned into function records and
// written as the same download file as the current instruments'.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/binary_records.h"
#include "instrument/download.h"

namespace kor::instrument {

DownloadOutcome DownloadOlderInstrument(Link& link, const ModelInfo& model, DownloadContext& context);

DownloadOutcome DownloadDialectE(Link& link, const ModelInfo& model, DownloadContext& context);
DownloadOutcome DownloadDialectC(Link& link, const ModelInfo& model, DownloadContext& context);

// After "P" / "E": reads the dialect C instrument's data block ("t") into the link's identity.
// Returns whether the block arrived.
bool ReadDataBlockC(Link& link);

// The message shown when records of an older instrument could not be decoded: how many and which
// (outcome.corruptedWhich).
std::string CorruptedRecordsMessage(const DownloadOutcome& outcome);

// One measurement of an older instrument on its way into the download file.
struct OlderMeasurement {
    std::array<int, 3> levels{};  // L1, L2, L3 (dialect C: the memory location, 0, 0)
    MeasurementRecord record;
};

// The tree of a dialect E download: one node per distinct level triple, every missing parent
// added, level 2 named after the instrument family's protocol code.
DownloadStructure LevelStructure(std::vector<OlderMeasurement>& measurements, int protocolCode);
// The tree of a dialect C download: one machine per memory location.
DownloadStructure MachineStructure(std::vector<OlderMeasurement>& measurements);

// Ends the conversation in dialect, hides the progress window and clears its Cancel.
void EndOlderConversation(Link& link, Dialect dialect);

// Refuses an empty instrument: ends the conversation and says there is nothing to download.
// True when count is 0.
bool NothingToDownload(Link& link, Dialect dialect, int count, DownloadOutcome& outcome);

// The end both dialects share, after the conversation: tells what did not arrive (fewer than
// outcome.expected arrived), builds the tree, writes the download file and reads it back, and
// counts the records that could not be decoded (outcome.corrupted).
using OlderTreeBuilder = std::function<DownloadStructure(std::vector<OlderMeasurement>&)>;
void StoreOlderDownload(Link& link, DownloadContext& context, DownloadOutcome& outcome, int arrived,
                        std::vector<OlderMeasurement>& measurements, const OlderTreeBuilder& build);

}  // namespace kor::instrument
