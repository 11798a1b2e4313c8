#pragma once
// Downloading the stored measurements of a dialect A instrument into a new project: the
// measurements are read record by record, the structure is rebuilt from their locations, written
// as a download file "#DownLoad" n "#" in the user's results folder and read back as a project.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.h"
#include "core/project_reader.h"
#include "instrument/download_structure.h"
#include "instrument/link.h"
#include "instrument/measurement_record.h"
#include "instrument/models.h"

namespace kor::instrument {

struct DownloadContext {
    // The "Results" folder the download files go to (created when missing).
    std::filesystem::path resultsFolder;
    // Downloads so far in this run; each download counts one up and names its file after it.
    int downloadCounter = 0;
    // How the download file is read back (the results library's item preparation); "converted" is set here.
    core::ReadOptions readOptions;
};

enum class DownloadStatus {
    Done,             // the project holds the download (possibly incomplete, see DownloadOutcome)
    NoData,           // the instrument holds no measurements
    NotConnected,     // no instrument, wrong instrument or the port could not be opened
    WriteFailed,      // the download file could not be written
    Cancelled,        // cancelled before anything was received
    OlderInstrument,  // a binary instrument: downloaded elsewhere
    Failed,           // the download file could not be read back
};

struct DownloadOutcome {
    DownloadStatus status = DownloadStatus::Failed;
    std::string key;                        // the model downloaded from
    std::string windowName;                 // "DownLoad" + n
    std::filesystem::path file;             // the download file
    std::unique_ptr<core::Project> project; // the new project window's content
    int expected = 0;                       // measurements the instrument announced
    int received = 0;                       // measurements written to the project
    int corrupted = 0;                      // measurements found corrupted: dropped, or kept damaged (below)
    int corruptedKept = 0;                  // of them, kept in the project as far as they decoded
    std::vector<std::string> corruptedWhich;  // each corrupted measurement by number and location
    int corruptedNames = 0;                 // node names dropped as corrupted
    bool complete = false;                  // every announced measurement arrived intact
    bool cancelled = false;
};

// The download action: selects the model (identifying it for "Auto Find"), connects, reads and
// builds the project. Messages are shown through the link's prompter; the conversation is always
// ended and the progress window hidden when this returns.
DownloadOutcome DownloadFromInstrument(Link& link, ModelSelection& selection, DownloadContext& context);

// Takes the next download number n: the new window is called "DownLoad" + n and the transfer
// is written to "#DownLoad" + n + "#" in the results folder. Then shows the progress window
// with its gauge at 0, Cancel and the text of key.
void BeginDownloadFile(Link& link, DownloadContext& context, DownloadOutcome& outcome, std::string_view key);

// Writes the download file (outcome.file) atomically. False when it cannot be written: the outcome
// is WriteFailed and failure holds the message for the user, with the file and the system's
// reason (told once the conversation with the instrument has ended).
bool WriteDownloadFile(DownloadOutcome& outcome, std::string_view bytes, std::string& failure);

// Reads the written download file (outcome.file) into outcome.project, as a project window
// would; an unreadable file is shown and makes the outcome Failed.
bool LoadDownloadFile(Link& link, DownloadContext& context, DownloadOutcome& outcome);

// The measurement loop on a connected, identified instrument (group 2 or 3): requests records 1..count,
// re-requests broken ones, drops those that stay broken. Returns the intact records in order.
struct MeasurementsRead {
    std::vector<MeasurementRecord> records;
    int corrupted = 0;
    std::vector<std::string> corruptedWhich;  // RecordName of each record given up
    bool stoppedEarly = false;  // the line failed, Cancel was pressed or records kept failing before the last one
    bool cancelled = false;
    bool gaveUp = false;        // stopped after a run of records given up as corrupted (and said so)
};
MeasurementsRead DownloadMeasurements(Link& link, int count, int group);

// Names the nodes from the instrument ("MNN", "MN1;k"); returns the number of names dropped as
// corrupted. After an early stop a count request that fails is not told again: the download
// says how it ended.
int NameStructureFromInstrument(Link& link, DownloadStructure& structure, bool afterEarlyStop = false);

}  // namespace kor::instrument
