// Downloading the QT 233 machine tester (dialect C): the record count, the instrument data block
// and the 21-byte records, one measurement per record under one machine per memory location.

#include <chrono>

#include "instrument/download_older.h"
#include "instrument/instrument_text.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kCountCommand{"R\xFF", 2};
constexpr std::string_view kCountEcho{"\x02", 1};
constexpr std::size_t kDataBlockSize = 362;
constexpr std::size_t kDataFieldSize = 40;
constexpr std::size_t kDataFields = 9;

// "P" answered "E": the instrument is ready for the next command.
bool Ready(Link& link) {
    int unused = 0;
    return ok(link.SendAckCommand("P", "E", unused));
}

// The instrument data block with the progress window showing it.
void ReadInstrumentData(Link& link) {
    Progress& progress = link.progress();
    progress.setGaugeVisible(false);
    progress.setCancelVisible(false);
    progress.show("DLoadData_35");
    ReadDataBlockC(link);
    progress.setGaugeVisible(true);
    progress.setCancelVisible(true);
}

}  // namespace

// The instrument data block: nine fields of 40 characters from byte 2 on, erased bytes (255) read
// as ends of text.
bool ReadDataBlockC(Link& link) {
    if (Ready(link) && link.writeText("t") && ok(link.ReadBlock(kDataBlockSize, false))) {
        std::string block = link.replyBuffer();
        for (char& c : block) {
            if (static_cast<unsigned char>(c) == 0xFF) c = '\0';
        }
        std::string fields[kDataFields];
        for (std::size_t i = 0; i < kDataFields; ++i) {
            const std::string_view raw = std::string_view(block).substr(2 + i * kDataFieldSize, kDataFieldSize);
            fields[i] = text::cp1252ToUtf8(raw.substr(0, raw.find('\0')));
        }
        const std::size_t firstText = fields[0].find_first_not_of(' ');
        core::TInstrumentData& identity = link.instrument();
        identity.FirmwareData = firstText == std::string::npos ? std::string() : fields[0].substr(firstText);
        identity.InstrumentName = fields[1];
        identity.FirmwareVersion = fields[2];
        identity.SerialNumber = fields[3];
        return true;
    }
    return false;
}

DownloadOutcome DownloadDialectC(Link& link, const ModelInfo& model, DownloadContext& context) {
    DownloadOutcome outcome;
    outcome.key = std::string(model.key);
    outcome.status = DownloadStatus::NotConnected;
    if (!ok(link.EnsurePortOpen()) || !ok(link.ConnectInstrument(Dialect::C))) return outcome;
    Progress& progress = link.progress();

    // The count travels in the two bytes after the acknowledgement, high byte first.
    int count = 0;
    if (!Ready(link) || !ok(link.SendAckCommand(kCountCommand, kCountEcho, count))) {
        outcome.cancelled = progress.cancelled();
        outcome.status = outcome.cancelled ? DownloadStatus::Cancelled : DownloadStatus::NotConnected;
        EndOlderConversation(link, Dialect::C);
        return outcome;
    }
    ReadInstrumentData(link);
    if (NothingToDownload(link, Dialect::C, count, outcome)) return outcome;
    outcome.expected = count;

    link.delay(300ms);
    progress.gauge(0);
    progress.show("DLoadResults_35");
    std::vector<OlderMeasurement> measurements;
    int arrived = 0;
    for (int index = 0; index < count; ++index) {
        if (!Ready(link)) break;
        link.writeText("R");
        link.writeByte(index == 0 ? 0 : 1);
        if (!ok(link.ReadBlock(kRecordSizeC, false))) break;
        const DecodedRecordC decoded = DecodeMachineRecordC(link.replyBuffer());
        if (decoded.endOfMemory) break;
        ++arrived;
        const std::string name = RecordName(index + 1, std::to_string(decoded.location));
        if (decoded.decoded.code == 0) {
            // A record without a known function has nothing to show: counted, not kept.
            ++outcome.corrupted;
            outcome.corruptedWhich.push_back(name);
        } else {
            if (decoded.decoded.corrupted) {
                ++outcome.corrupted;
                ++outcome.corruptedKept;
                outcome.corruptedWhich.push_back(name);
            }
            OlderMeasurement m;
            m.levels = {decoded.location, 0, 0};
            m.record.functions = {decoded.decoded.text};
            m.record.name = decoded.decoded.name;
            m.record.result = "X#PD" + decoded.date;
            measurements.push_back(std::move(m));
        }
        progress.gauge((index + 1) * 100 / count);
        progress.pump();
        if (progress.cancelled()) {
            outcome.cancelled = true;
            break;
        }
    }
    EndOlderConversation(link, Dialect::C);
    StoreOlderDownload(link, context, outcome, arrived, measurements, &MachineStructure);
    return outcome;
}

}  // namespace kor::instrument
