#include "instrument/download.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/atomic_file.h"
#include "core/file_text.h"
#include "instrument/function_codes.h"
#include "instrument/download_older.h"
#include "instrument/identification.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/link_timing.h"
#include "instrument/reply_requests.h"
#include "instrument/structure_download.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// A record or name that comes broken this many times (of one kind of fault) is given up.
constexpr int kBadLineTries = 6;
// A record whose reply breaks off is asked for again after reopening the port, this many times in a row.
constexpr int kInterruptRetries = 2;
// Naming stops after this many names in a row that did not come at all.
constexpr int kMissingNamesInARow = 3;
// The download stops after this many records in a row given up as corrupted: an instrument that
// announces more measurements than it can give (or whose memory has gone bad from there on)
// would otherwise be asked for ever.
constexpr int kFailedRecordsInARow = 10;

constexpr std::string_view kResultsProtocols[] = {"51", "52", "53", "54", "55", "60", "61", "62",
                                                  "70", "72", "73", "75", "80", "81", "82", "83"};

constexpr std::string_view kRecordPrefixes[] = {"P;", "P2", "X;", "X#", "D;", "V;", "F;", "A;"};

bool HasRecordPrefix(std::string_view line) {
    for (std::string_view prefix : kRecordPrefixes) {
        if (line.starts_with(prefix)) return true;
    }
    return false;
}

std::string SequenceName(int sequence) {
    switch (sequence) {
        case 1:
            return "AUTO TT";
        case 2:
            return "AUTO TN (rcd)";
        case 3:
            return "AUTO TN";
        case 4:
            return "AUTO IT";
        default:
            return {};
    }
}

enum class RecordRead { Complete, Interrupted, BadFormat, BadChecksum, Cancelled };

// Each line of a record may take this long (in units of 0.864 s).
constexpr double kRecordLineUnits = 5;

// How fast the instrument sends the lines of a reply: the longest pause between two of them. The
// rest of a broken reply is waited out for twice that, so a slow instrument's remains cannot be
// taken for the answer to the next request.
class ReplyPace {
public:
    void replyStarts() { lastLine_.reset(); }
    void lineArrived(Duration now) {
        if (lastLine_) longestGap_ = std::max(longestGap_, now - *lastLine_);
        lastLine_ = now;
    }
    Duration quiet() const {
        const Duration lineLimit = DayFraction(1e-5 * kRecordLineUnits);
        return std::clamp(2 * longestGap_, kQuietLine, lineLimit);
    }

private:
    std::optional<Duration> lastLine_;
    Duration longestGap_{0};
};

// How many more lines a record line announces: a version line one, a sequence line its function
// lines. Judged by the prefix alone, so that a line with a bad checksum still tells how much of a
// broken reply is to come.
int LinesAnnounced(std::string_view line, int group) {
    if (group == kGroupLevelNumbered && line.starts_with("V;")) return 1;
    if (line.starts_with("A;")) return std::max(0, FieldNumber(LineField(line, 1)));
    return 0;
}

// The lines of one record reply as far as they have been taken.
struct RecordReply {
    RecordRead read = RecordRead::Complete;
    int expected = 3;      // lines the reply holds, as its lines announce them
    int taken = 0;         // lines taken, a bad one included
    bool status = false;   // the reply was a status line ("SER2"), which stands alone
};

// Reads the lines of one record: three, one more for a version line, and the function lines an
// auto sequence announces. Stops at the first bad line.
RecordReply ReadRecord(Link& link, int group, ReplyPace& pace, MeasurementRecord& record) {
    record = MeasurementRecord{};
    RecordReply reply;
    pace.replyStarts();
    const std::string& protocolCode = link.instrument().ProtocolCode;
    std::string sequenceName;
    const auto stop = [&reply](RecordRead read) {
        reply.read = read;
        return reply;
    };
    while (reply.taken < reply.expected) {
        std::string raw;
        const LinkResult read = ReadAnswerLine(link, raw, kRecordLineUnits);
        if (read == LinkResult::Cancelled) return stop(RecordRead::Cancelled);
        if (!ok(read)) return stop(RecordRead::Interrupted);
        pace.lineArrived(link.clock().now());
        ++reply.taken;
        if (raw.starts_with("SER") || !HasRecordPrefix(raw) || (raw.front() == 'P' && !record.location.empty())) {
            // A status line, a line of no record, or a second location: the latter means the
            // lines of two records got mixed up, and neither may be stored.
            reply.status = raw.starts_with("SER");
            return stop(RecordRead::BadFormat);
        }
        reply.expected += LinesAnnounced(raw, group);
        if (CheckLineChecksum(raw) == LineCheck::BadChecksum) return stop(RecordRead::BadChecksum);
        const std::string line = core::fromFileText(raw);
        switch (line.front()) {
            case 'P':
                record.location = line;
                break;
            case 'X':
                if (group == kGroupTwoLine) record.result = line;
                break;
            case 'D':
                if (group == kGroupLevelNumbered) record.result = line;
                break;
            case 'V':
                if (group == kGroupLevelNumbered && line.size() > 2 && line[2] >= '0' && line[2] <= '9') {
                    record.version = line[2] - '0';
                }
                break;
            case 'A':
                record.sequence = line;
                sequenceName = SequenceName(FieldNumber(LineField(line, 3)));
                break;
            case 'F': {
                std::string function = RemapFunctionLine(line, protocolCode);
                record.name = MeasurementName(FieldNumber(LineField(function, 1)), FieldNumber(LineField(function, 2)));
                function += ';';
                record.functions.push_back(std::move(function));
                break;
            }
            default:
                break;
        }
    }
    if (record.functions.size() > 1) {
        const int code = FieldNumber(protocolCode);
        if (code == 73) {
            record.name = "AUTO SEQUENCE";
        } else if (code >= 80 && code <= 83) {
            record.name = sequenceName;
        } else {
            record.name = "AUTOTEST";
        }
    }
    return reply;
}

// Takes the rest of a broken record reply off the line before anything else is asked: first the
// lines the reply announced (each may take as long as any record line), then whatever follows
// until the line has been quiet for longer than the instrument pauses between lines.
void DiscardRestOfRecord(Link& link, int group, ReplyPace& pace, RecordReply reply) {
    if (!reply.status) {
        while (reply.taken < reply.expected) {
            std::string raw;
            // A reply that ends sooner than announced is over.
            if (!ok(ReadAnswerLine(link, raw, kRecordLineUnits))) break;
            pace.lineArrived(link.clock().now());
            ++reply.taken;
            if (HasRecordPrefix(raw)) reply.expected += LinesAnnounced(raw, group);
        }
    }
    DiscardRestOfReply(link, pace.quiet());
}

void StopList(Link& link) {
    link.writeText("-\r");
    link.prompter().info(text::Text("msgDLoadNotCompl_50"));
}

std::string RecordRequest(int group, int index) {
    return group == kGroupTwoLine ? "MR1\r" + std::to_string(index) + "\r" : "MR1;" + std::to_string(index) + "\r";
}

// The level numbers of a location line as "1.2.3"; empty without one.
std::string LocationText(std::string_view line) {
    if (line.empty()) return {};
    const Location location = ParseLocation(line, LocationFormOf(line));
    return LevelText(location.numbers.data(), location.numbers.size());
}

int Percent(int done, int total) { return total > 0 ? static_cast<int>(100.0 / total * done + 0.5) : 0; }

}  // namespace

MeasurementsRead DownloadMeasurements(Link& link, int count, int group) {
    MeasurementsRead result;
    Progress& progress = link.progress();
    ReplyPace pace;
    int index = 1;
    int badFormat = 0;
    int badChecksum = 0;
    int interruptions = 0;
    int failedInARow = 0;
    std::string lastLocation;  // the location line of the record asked for, once one came intact
    while (index <= count) {
        link.purge(true, false);
        link.writeText(RecordRequest(group, index));
        MeasurementRecord record;
        const RecordReply reply = ReadRecord(link, group, pace, record);
        if (!record.location.empty()) lastLocation = record.location;

        bool nextIndex = false;
        switch (reply.read) {
            case RecordRead::Complete:
                result.records.push_back(std::move(record));
                failedInARow = 0;
                nextIndex = true;
                break;
            case RecordRead::BadFormat:
            case RecordRead::BadChecksum: {
                // Whether asked again or given up, the rest of the broken reply must not be taken
                // for the next answer.
                DiscardRestOfRecord(link, group, pace, reply);
                int& tries = reply.read == RecordRead::BadFormat ? badFormat : badChecksum;
                if (++tries >= kBadLineTries) {
                    // Given up: counted, named, and left out of the project.
                    ++result.corrupted;
                    result.corruptedWhich.push_back(RecordName(index, LocationText(lastLocation)));
                    ++failedInARow;
                    nextIndex = true;
                }
                break;
            }
            case RecordRead::Interrupted:
            case RecordRead::Cancelled:
                break;
        }

        if (reply.read != RecordRead::Interrupted) progress.gauge(Percent(index, count));
        progress.pump();
        if (progress.cancelled()) {
            StopList(link);
            result.cancelled = true;
            result.stoppedEarly = index < count || !nextIndex;
            return result;
        }
        if (reply.read == RecordRead::Interrupted) {
            // The line broke off: reopen the port and ask again, but not forever.
            if (interruptions == kInterruptRetries) {
                result.stoppedEarly = true;
                return result;
            }
            ++interruptions;
            link.closePort();
            link.delay(500ms);
            if (!link.openQuietly()) {
                result.stoppedEarly = true;
                return result;
            }
            link.delay(500ms);
            continue;
        }
        interruptions = 0;
        if (failedInARow == kFailedRecordsInARow && index < count) {
            link.prompter().info(text::TextWith("msgDLoadGaveUp_50", {std::to_string(kFailedRecordsInARow),
                                                                      std::to_string(index), std::to_string(count)}));
            result.stoppedEarly = true;
            result.gaveUp = true;
            return result;
        }
        if (nextIndex) {
            ++index;
            badFormat = 0;
            badChecksum = 0;
            lastLocation.clear();
        }
    }
    return result;
}

int NameStructureFromInstrument(Link& link, DownloadStructure& structure, bool afterEarlyStop) {
    Progress& progress = link.progress();
    int count = 0;
    const CountReply reply = RequestCount(link, "MNN\r", count);
    if (reply == CountReply::Cancelled) return 0;
    if (reply != CountReply::Ok) {
        if (!afterEarlyStop) link.prompter().info(text::Text("msgDLoadNotCompl_50"));
        return 0;
    }
    progress.setGaugeVisible(true);
    progress.gauge(0);
    int corrupted = 0;
    int badFormat = 0;
    int badChecksum = 0;
    int missing = 0;
    for (int index = 1; index <= count;) {
        link.purge(true, false);
        link.writeText("MN1;" + std::to_string(index) + "\r");
        std::string raw;
        const LinkResult read = ReadAnswerLine(link, raw, 5);
        bool nextIndex = false;
        if (ok(read)) {
            missing = 0;
            const bool formatOk = !raw.starts_with("SER2") && (raw.starts_with("S;") || raw.starts_with("S2"));
            const bool sumOk = CheckLineChecksum(raw) != LineCheck::BadChecksum;
            if (formatOk && sumOk) {
                if (const auto name = ParseNodeName(core::fromFileText(raw))) ApplyNodeName(structure, *name);
                nextIndex = true;
            } else if (++(formatOk ? badChecksum : badFormat) >= kBadLineTries) {
                ++corrupted;
                nextIndex = true;
            } else {
                DiscardRestOfReply(link);
            }
        } else if (read != LinkResult::Cancelled && ++missing >= kMissingNamesInARow) {
            // The instrument has stopped answering (or only streams): the remaining nodes keep
            // their default names.
            break;
        }
        progress.gauge(Percent(index, count));
        progress.pump();
        if (progress.cancelled()) {
            StopList(link);
            break;
        }
        if (nextIndex) {
            ++index;
            badFormat = 0;
            badChecksum = 0;
        }
    }
    link.delay(200ms);
    return corrupted;
}

namespace {

bool IsStructureModel(std::string_view key) {
    return key == "QT204" || key == "QT206" || key == "QT220" || key == "QT221";
}

void Finish(Link& link, Dialect dialect) {
    link.EndTransfer(dialect);
    link.progress().hide();
    link.progress().clearCancel();
}


DownloadOutcome ResultsPath(Link& link, const ModelInfo& model, DownloadContext& context) {
    DownloadOutcome outcome;
    outcome.key = std::string(model.key);
    outcome.status = DownloadStatus::NotConnected;
    if (!ok(link.ConnectInstrument(Dialect::A))) return outcome;
    if (!IdentifyText(link)) {
        Finish(link, Dialect::A);
        link.prompter().info(text::Text("msgConnectError_35"));
        return outcome;
    }
    const core::TInstrumentData& identity = link.instrument();
    const bool knownProtocol = std::find(std::begin(kResultsProtocols), std::end(kResultsProtocols),
                                         identity.ProtocolCode) != std::end(kResultsProtocols);
    if (!knownProtocol || !VerifyConnectedModel(identity, model.key)) {
        Finish(link, Dialect::A);
        link.prompter().info(text::Text("msgConnectError_35"));
        return outcome;
    }

    link.delay(500ms);
    BeginDownloadFile(link, context, outcome, "DLoadResults_35");
    Progress& progress = link.progress();

    std::error_code folderError;
    std::filesystem::create_directories(context.resultsFolder, folderError);
    if (std::string failure; !WriteDownloadFile(outcome, DownloadFileBytes({}, {}), failure)) {
        link.delay(500ms);
        Finish(link, Dialect::A);
        link.prompter().info(failure);
        return outcome;
    }

    int count = 0;
    const CountReply counted = RequestCount(link, "MNU\r", count);
    if (counted == CountReply::Cancelled) {
        Finish(link, Dialect::A);
        outcome.status = DownloadStatus::Cancelled;
        outcome.cancelled = true;
        return outcome;
    }
    if (counted != CountReply::Ok) {
        Finish(link, Dialect::A);
        link.prompter().info(text::Text("msgCommunFail_35"));
        link.prompter().info(text::Text("msgCorectRecData_35"));
        outcome.status = DownloadStatus::Done;
        LoadDownloadFile(link, context, outcome);
        return outcome;
    }
    if (count < 1) {
        Finish(link, Dialect::A);
        link.prompter().info(text::Text("msgNoDataToDownL_35"));
        outcome.status = DownloadStatus::NoData;
        return outcome;
    }

    outcome.expected = count;
    progress.show("DLoadResults_35");
    MeasurementsRead read = DownloadMeasurements(link, count, model.group);
    outcome.corrupted = read.corrupted;
    outcome.cancelled = read.cancelled;
    if (read.corrupted > 0) {
        link.prompter().info(text::TextWith("msgCorruptedMeasurements_50",
                                            {std::to_string(read.corrupted), RecordList(read.corruptedWhich)}));
    }

    DownloadStructure structure = BuildStructure(read.records);
    if (ModelUsesLevelDefaults(model.key)) {
        structure.defaults = NodeDefaults::ByLevel;
        structure.lightningProtection = identity.ProtocolCode == "53";
    }
    // After an early stop (a broken line, a record that stays broken, Cancel) the instrument is
    // still asked for the names, as long as it answers: what arrived keeps the names it holds.
    if (ModelNamesNodes(model.key) && link.isOpen()) {
        if (read.cancelled) {
            // Naming can be cancelled on its own.
            progress.clearCancel();
            progress.show("DLoadResults_35");
        }
        // The remains of a reply that broke off must not be taken for the count of names.
        if (read.stoppedEarly) DiscardRestOfReply(link);
        outcome.corruptedNames = NameStructureFromInstrument(link, structure, read.stoppedEarly);
    }
    FinishStructure(structure, read.records);
    Finish(link, Dialect::A);

    if (read.stoppedEarly && !read.cancelled && !read.gaveUp) {
        link.prompter().info(text::Text("msgCommunFail_35"));
        link.prompter().info(ArrivedOf(static_cast<int>(read.records.size()), count) + " " +
                             text::Text("msgCorectRecData_35"));
    }
    if (std::string failure; !WriteDownloadFile(outcome, DownloadFileBytes(structure, read.records), failure)) {
        link.prompter().info(failure);
        return outcome;
    }
    outcome.received = static_cast<int>(structure.entries.size());
    outcome.complete = !read.stoppedEarly && read.corrupted == 0;
    outcome.status = DownloadStatus::Done;
    LoadDownloadFile(link, context, outcome);
    return outcome;
}

}  // namespace

void BeginDownloadFile(Link& link, DownloadContext& context, DownloadOutcome& outcome, std::string_view key) {
    ++context.downloadCounter;
    outcome.windowName = "DownLoad" + std::to_string(context.downloadCounter);
    outcome.file = context.resultsFolder / ("#DownLoad" + std::to_string(context.downloadCounter) + "#");
    Progress& progress = link.progress();
    progress.gauge(0);
    progress.setGaugeVisible(true);
    progress.setCancelVisible(true);
    progress.show(key);
}

bool WriteDownloadFile(DownloadOutcome& outcome, std::string_view bytes, std::string& failure) {
    core::AtomicFile out(outcome.file);
    if (out.open() && out.write(bytes) && out.commit()) return true;
    failure = text::Text("msgWriteError_35") + "\n" + out.error();
    outcome.status = DownloadStatus::WriteFailed;
    return false;
}

bool LoadDownloadFile(Link& link, DownloadContext& context, DownloadOutcome& outcome) {
    auto project = std::make_unique<core::Project>();
    core::ReadOptions options = context.readOptions;
    options.converted = true;
    // The lines are built with the connected instrument's variant, as on every later opening.
    options.identity = &link.instrument();
    const core::ReadResult read = core::readProject(outcome.file, *project, options);
    if (!read.ok) {
        link.prompter().info(read.error.message());
        outcome.status = DownloadStatus::Failed;
        return false;
    }
    project->filePath = outcome.windowName;
    project->hasFile = false;
    outcome.project = std::move(project);
    if (read.newFunctionFound) link.prompter().info(text::Text("msgNewFunct_35"));
    return true;
}

DownloadOutcome DownloadFromInstrument(Link& link, ModelSelection& selection, DownloadContext& context) {
    const std::string key = SelectedModelKey(link, selection);
    const ModelInfo* model = FindModel(key);
    if (model == nullptr || !model->dialect) {
        DownloadOutcome outcome;
        outcome.status = DownloadStatus::NotConnected;
        return outcome;
    }
    if (model->dialect != Dialect::A) return DownloadOlderInstrument(link, *model, context);
    if (IsStructureModel(key)) {
        // Instruments that keep a structure of their own are read through their structure list.
        return DownloadWithStructure(link, *model, context);
    }
    return ResultsPath(link, *model, context);
}

}  // namespace kor::instrument
