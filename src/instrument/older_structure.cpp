// The download tree of the older instruments, built from the level numbers inside their records
// with the reconstruction of the current instruments: each measurement carries its levels as a
// location line, so that node creation, numbering, sibling order and measurement entries are
// the same for every download.

#include <filesystem>

#include "instrument/download_older.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

// The levels {1, 2, 0} give "P2;3;1;0;2;0;0;0;0;0", with a 0 written after each level and three
// more at the end.
std::string LocationLine(const std::array<int, 3>& levels) {
    return "P2;3;" + std::to_string(levels[0]) + ";0;" + std::to_string(levels[1]) + ";0;" + std::to_string(levels[2]) +
           ";0;0;0";
}

// Each location line is written into the caller's measurement before the record is copied, so the
// measurements keep the generated location too.
std::vector<MeasurementRecord> Records(std::vector<OlderMeasurement>& measurements) {
    std::vector<MeasurementRecord> records;
    records.reserve(measurements.size());
    for (OlderMeasurement& m : measurements) {
        m.record.location = LocationLine(m.levels);
        records.push_back(m.record);
    }
    return records;
}

// A node's depth is set by its deepest nonzero level number: {4, 0, 0} is level 1 and {4, 2, 0} is
// level 2, and a nonzero third number makes level 3 whatever the second is.
int Level(const StructureNode& node) {
    if (node.numbers[2] != 0) return 3;
    if (node.numbers[1] != 0) return 2;
    return 1;
}

}  // namespace

// The message is filled with the count of corrupted records and the list of which ones they were.
std::string CorruptedRecordsMessage(const DownloadOutcome& outcome) {
    return text::TextWith("msgCorruptedData_50",
                          {std::to_string(outcome.corrupted), RecordList(outcome.corruptedWhich)});
}

DownloadStructure LevelStructure(std::vector<OlderMeasurement>& measurements, int protocolCode) {
    const std::vector<MeasurementRecord> records = Records(measurements);
    DownloadStructure structure = BuildStructure(records);
    structure.defaults = NodeDefaults::ByLevel;
    // Level 2 is a distribution board in the family of protocol codes 24 and 25, a block otherwise.
    if (protocolCode == 24 || protocolCode == 25) {
        // Only level-2 nodes are renamed and given kind 2, each named by its second level number;
        // the node {1, 3, 0} becomes the distribution-board label followed by "3".
        for (StructureNode& node : structure.nodes) {
            if (Level(node) != 2) continue;
            node.name = text::Text("labDistBoard_15") + std::to_string(node.numbers[1]);
            node.kind = 2;
        }
    }
    // FinishStructure runs after the renaming, over the same records that BuildStructure used.
    FinishStructure(structure, records);
    return structure;
}

DownloadStructure MachineStructure(std::vector<OlderMeasurement>& measurements) {
    const std::vector<MeasurementRecord> records = Records(measurements);
    DownloadStructure structure = BuildStructure(records);
    // Every node, whatever its depth, is named as a machine by its first level number and given
    // kind 1.
    for (StructureNode& node : structure.nodes) {
        node.name = text::Text("labMachine_15") + std::to_string(node.numbers[0]);
        node.kind = 1;
    }
    FinishStructure(structure, records);
    return structure;
}

// Ends the dialect's transfer, then hides the progress display and clears any cancel request.
void EndOlderConversation(Link& link, Dialect dialect) {
    link.EndTransfer(dialect);
    link.progress().hide();
    link.progress().clearCancel();
}

// A nonzero count returns false and changes nothing; a zero count ends the conversation, tells the
// user there is nothing to download and marks the outcome NoData.
bool NothingToDownload(Link& link, Dialect dialect, int count, DownloadOutcome& outcome) {
    if (count != 0) return false;
    EndOlderConversation(link, dialect);
    link.prompter().info(text::Text("msgNoDataToDownL_35"));
    outcome.status = DownloadStatus::NoData;
    return true;
}

void StoreOlderDownload(Link& link, DownloadContext& context, DownloadOutcome& outcome, int arrived,
                        std::vector<OlderMeasurement>& measurements, const OlderTreeBuilder& build) {
    // A short arrival is reported, but what did arrive is still stored.
    if (arrived < outcome.expected) {
        link.prompter().info(text::Text("msgDLoadNotCompl_50") + " " + ArrivedOf(arrived, outcome.expected));
    }
    // With no measurements no file is written, and the outcome is Cancelled if the user cancelled
    // and Done otherwise.
    if (measurements.empty()) {
        outcome.status = outcome.cancelled ? DownloadStatus::Cancelled : DownloadStatus::Done;
        return;
    }
    BeginDownloadFile(link, context, outcome, "DLoadResults_35");
    link.progress().hide();
    // The records are copied after build, so any change build makes to the measurements, such as
    // the location lines that Records writes, reaches the file.
    const DownloadStructure structure = build(measurements);
    std::vector<MeasurementRecord> records;
    records.reserve(measurements.size());
    // The file version with graphs is used as soon as one record carries graph text.
    bool graphs = false;
    for (const OlderMeasurement& m : measurements) {
        records.push_back(m.record);
        graphs = graphs || !m.record.graph.empty();
    }
    std::error_code folderError;
    // The error_code overload reports a failure through folderError instead of throwing.
    std::filesystem::create_directories(context.resultsFolder, folderError);
    const std::string bytes =
        DownloadFileBytes(structure, records, graphs ? kDownloadFileVersionWithGraphs : kDownloadFileVersion);
    // On a failed write the reason is shown and the status is left as it was.
    if (std::string failure; !WriteDownloadFile(outcome, bytes, failure)) {
        link.prompter().info(failure);
        return;
    }
    // received counts the structure's measurement entries, not the number of records that arrived.
    outcome.received = static_cast<int>(structure.entries.size());
    outcome.status = DownloadStatus::Done;
    if (!LoadDownloadFile(link, context, outcome)) return;
    // The download is complete only when every expected record arrived and none was corrupted;
    // this and the corruption message are reached only after a successful load.
    outcome.complete = arrived == outcome.expected && outcome.corrupted == 0;
    if (outcome.corrupted > 0) link.prompter().info(CorruptedRecordsMessage(outcome));
}

}  // namespace kor::instrument
