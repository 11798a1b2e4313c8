// Downloading the installation and machine testers that speak dialect E: identification, the
// record count ("MNU"), count + 1 record requests ("MRE" / "MRG", the last reply not kept), the
// graph text of machine-tester records, and the tree rebuilt from the level numbers.

#include <algorithm>
#include <chrono>

#include "instrument/download_older.h"
#include "instrument/function_codes.h"
#include "instrument/identification.h"
#include "instrument/instrument_text.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

struct ModelPair {
    std::string_view modelName;
    std::string_view key;
};

// The identified model name each key accepts.
constexpr ModelPair kPairs[] = {
    {"QT 205", "QT205"},  {"QT 231", "QT205"},   {"KASTREL QT 231", "QT231B"}, {"KASTREL QT 231 B", "QT231B"},
    {"QT 231", "QT231B"}, {"QT 205H", "QT205H"}, {"QT 202", "QT202"},          {"QT 214", "QT214"},
    {"QT 215", "QT215"},  {"QT-230", "QT230"},   {"QT-229", "QT229"},          {"QT223", "QT223"},
    {"QT 222", "QT222"},
};

enum class Tester { Installation, Machine, NoRecordRequest };

Tester TesterOf(std::string_view key) {
    constexpr std::string_view kInstallation[] = {"QT205", "QT231B", "QT205H", "QT202"};
    constexpr std::string_view kMachine[] = {"QT214", "QT215", "QT230", "QT229"};
    if (std::find(std::begin(kInstallation), std::end(kInstallation), key) != std::end(kInstallation)) {
        return Tester::Installation;
    }
    if (std::find(std::begin(kMachine), std::end(kMachine), key) != std::end(kMachine)) return Tester::Machine;
    return Tester::NoRecordRequest;
}

bool PairsWith(std::string_view modelName, std::string_view key) {
    return std::any_of(std::begin(kPairs), std::end(kPairs),
                       [&](const ModelPair& p) { return p.modelName == modelName && p.key == key; });
}

// The graph text as one line of the project file: its line breaks are dropped.
std::string GraphLine(std::string_view graph) {
    std::string line;
    line.reserve(graph.size());
    for (const char c : graph) {
        if (c != '\r' && c != '\n') line += c;
    }
    return line;
}

enum class RecordRead { Ok, Failed, Cancelled };

// One record: the acknowledged request gives its length, the block its bytes; a machine-tester
// record that announces graph data is followed by the graph text.
RecordRead ReadRecordE(Link& link, Tester tester, std::string& record) {
    record.clear();
    if (tester == Tester::NoRecordRequest) return RecordRead::Failed;
    const bool machine = tester == Tester::Machine;
    int length = 0;
    LinkResult result = link.SendAckCommand(machine ? "MRG" : "MRE", machine ? "SRG" : "SRE", length);
    if (ok(result)) result = link.ReadBlock(static_cast<std::size_t>(length), false);
    if (ok(result)) {
        record = link.replyBuffer();
        if (machine && AnnouncesGraph(record)) {
            link.progress().graphGauge(0);
            std::string graph;
            result = link.ReadUntilEof(graph);
            link.progress().graphGauge(std::nullopt);
            record += graph;
        }
    }
    if (result == LinkResult::Cancelled || link.progress().cancelled()) return RecordRead::Cancelled;
    return ok(result) ? RecordRead::Ok : RecordRead::Failed;
}

struct RecordsRead {
    std::vector<std::string> records;
    bool cancelled = false;
};

RecordsRead ReadRecords(Link& link, Tester tester, int count) {
    RecordsRead read;
    Progress& progress = link.progress();
    // The instrument answers one request more than it announced; that reply is not kept.
    for (int index = 0; index <= count; ++index) {
        std::string record;
        const RecordRead result = ReadRecordE(link, tester, record);
        if (result == RecordRead::Cancelled) {
            read.cancelled = true;
            break;
        }
        if (result == RecordRead::Failed) break;
        if (index == count) break;
        read.records.push_back(std::move(record));
        progress.gauge(std::min(100, (index * 100 + 100) / count));
        progress.pump();
        if (progress.cancelled()) {
            read.cancelled = true;
            break;
        }
    }
    return read;
}

}  // namespace

DownloadOutcome DownloadDialectE(Link& link, const ModelInfo& model, DownloadContext& context) {
    DownloadOutcome outcome;
    outcome.key = std::string(model.key);
    outcome.status = DownloadStatus::NotConnected;
    if (!ok(link.ConnectInstrument(Dialect::E))) return outcome;
    link.delay(300ms);
    Progress& progress = link.progress();
    progress.gauge(0);
    progress.setGaugeVisible(true);
    progress.setCancelVisible(true);
    progress.show("DLoadResults_35");

    if (!IdentifyBinary(link) || !PairsWith(link.instrument().ModelName, model.key)) {
        const bool cancelled = progress.cancelled();
        EndOlderConversation(link, Dialect::E);
        if (!cancelled) link.prompter().info(text::Text("msgConnectError_35"));
        outcome.cancelled = cancelled;
        return outcome;
    }

    int count = 0;
    const LinkResult counted = link.SendAckCommand("MNU", "SNU", count);
    if (!ok(counted)) {
        // The failure has been shown by the exchange itself (or the user cancelled).
        outcome.cancelled = counted == LinkResult::Cancelled;
        outcome.status = outcome.cancelled ? DownloadStatus::Cancelled : DownloadStatus::NotConnected;
        EndOlderConversation(link, Dialect::E);
        return outcome;
    }
    link.delay(300ms);
    if (NothingToDownload(link, Dialect::E, count, outcome)) return outcome;
    outcome.expected = count;

    const Tester tester = TesterOf(model.key);
    RecordsRead read = ReadRecords(link, tester, count);
    // Ends the conversation ("MEX") after the last reply, a failed record or Cancel alike.
    EndOlderConversation(link, Dialect::E);
    outcome.cancelled = read.cancelled;

    const int protocolCode = std::max(0, FieldNumber(link.instrument().ProtocolCode));
    std::vector<OlderMeasurement> measurements;
    measurements.reserve(read.records.size());
    for (const std::string& received : read.records) {
        const int number = static_cast<int>(measurements.size()) + 1;
        OlderMeasurement m;
        if (tester == Tester::Machine) {
            const MachineRecordParts parts = SplitMachineRecord(received);
            const DecodedRecord decoded = DecodeMachineRecord(parts.record);
            m.levels = {1, 0, 0};
            m.record.functions = {decoded.text};
            m.record.name = decoded.name;
            m.record.graph = GraphLine(parts.graph);
            if (decoded.corrupted) outcome.corruptedWhich.push_back(RecordName(number));
        } else {
            const DecodedRecord decoded = DecodeInstallationRecord(received, protocolCode);
            m.levels = RecordLevels(received);
            m.record.functions = {decoded.text};
            m.record.name = decoded.name;
            if (decoded.corrupted) outcome.corruptedWhich.push_back(RecordName(number, LevelText(m.levels.data(), 3)));
        }
        measurements.push_back(std::move(m));
    }
    // Records that cannot be decoded are kept as far as they could be, not dropped.
    outcome.corrupted = static_cast<int>(outcome.corruptedWhich.size());
    outcome.corruptedKept = outcome.corrupted;

    StoreOlderDownload(link, context, outcome, static_cast<int>(read.records.size()), measurements,
                       [protocolCode](std::vector<OlderMeasurement>& m) { return LevelStructure(m, protocolCode); });
    return outcome;
}

DownloadOutcome DownloadOlderInstrument(Link& link, const ModelInfo& model, DownloadContext& context) {
    if (model.dialect == Dialect::C) return DownloadDialectC(link, model, context);
    return DownloadDialectE(link, model, context);
}

}  // namespace kor::instrument
