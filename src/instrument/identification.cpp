/*
 * Identifies the connected instrument in one of several wire dialects and maps the model name it
 * reports to a model key of this program. IdentifyText and IdentifyBinary fill link.instrument()
 * from the dialect A numbered reply lines or from the dialect E identification block. AutoIdentify
 * and IdentifyAnsweringInstrument first wake the line with probe commands, then call one of those
 * two and finish the transfer before EndIdentifying closes the port. Two constant tables drive the
 * name checks: kVerifiedPairs for VerifyConnectedModel and kIdentifiedModels for MapModelName. A
 * static_assert checks the groups in kIdentifiedModels against the model table at compile time.
 */
#include "instrument/identification.h"

#include <algorithm>
#include <chrono>

#include "instrument/link_timing.h"
#include "instrument/reply_requests.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// An instrument that keeps sending numbered lines without ever reaching "SER" is not identified.
constexpr int kMaxIdentificationLines = 64;

// Protocol codes of the instruments this program understands.
constexpr std::string_view kSupportedProtocols[] = {"50", "51", "52", "53", "54", "55", "60", "61", "62",
                                                    "70", "72", "73", "75", "80", "81", "82", "83"};

// Pairs a reported model name with a model key. Several names may share one key, and
// VerifyConnectedModel accepts a connection only when both halves match one entry exactly.
struct ModelPair {
    std::string_view modelName;
    std::string_view key;
};

// clang-format off
constexpr ModelPair kVerifiedPairs[] = {
    {"QT 210H", "QT210H"}, {"QT 210", "QT210"}, {"QT 211", "QT211"}, {"QT 212", "QT212"},
    {"RUVELO QT225", "QT225"}, {"RUVELO QT226", "QT226"}, {"RUVELO QT227", "QT227"},
    {"RUVELO QT228B", "QT228"}, {"RUVELO QT228BT", "QT228"},
    {"QT 213", "QT213"}, {"QT 213B", "QT213"}, {"QT 213BT", "QT213"},
    {"QT 234", "QT213"}, {"QT 234T", "QT213"}, {"QT 235", "QT213"}, {"QT 235T", "QT213"},
    {"QT 236", "QT213"}, {"QT 236T", "QT213"}, {"KOR", "QT213"}, {"KOR-T", "QT213"},
    {"QT 207", "QT207"}, {"QT 208", "QT208"}, {"QT 209", "QT209"}, {"QT 201", "QT201"},
    {"QT 205BT", "QT205BT"}, {"QT 205HBT", "QT205HBT"}, {"QT 203SE", "QT203SE"}, {"QT 232", "QT232"},
    {"QT 219M", "QT219M"}, {"QT224M", "QT224M"},
    {"QT 218", "QT218"}, {"QT 217", "QT217"}, {"QT 216", "QT216"}, {"QT 204", "QT204"}, {"QT 206", "QT206"},
    {"QT 221", "QT221"}, {"QT 220", "QT220"},
};

using Scope = IdentifiedModel::Scope;
// Each entry gives a reported name, its model key, the group that key must have in the model
// table, an optional port-dialog label and the searches that may use it. MapModelName takes the
// first entry whose name matches.
constexpr IdentifiedModel kIdentifiedModels[] = {
    {"QT 219M", "QT219M", 3, "", Scope::Both}, {"QT224M", "QT224M", 3, "", Scope::Both},
    {"QT 218", "QT218", 3, "", Scope::Both}, {"QT 217", "QT217", 3, "", Scope::Both},
    {"QT 216", "QT216", 3, "", Scope::Both},
    {"QT 204", "QT204", 2, "", Scope::Both}, {"QT 206", "QT206", 2, "", Scope::Both},
    {"QT 210H", "QT210H", 2, "", Scope::Both}, {"QT 210", "QT210", 2, "", Scope::Both},
    {"QT 211", "QT211", 2, "", Scope::Both}, {"QT 212", "QT212", 2, "", Scope::Both},
    {"RUVELO QT225", "QT225", 2, "", Scope::Both}, {"RUVELO QT226", "QT226", 2, "", Scope::Both},
    {"RUVELO QT227", "QT227", 2, "", Scope::Both},
    {"RUVELO QT228B", "QT228", 3, "", Scope::Both}, {"RUVELO QT228BT", "QT228", 3, "", Scope::Both},
    {"QT 213", "QT213", 3, "", Scope::Both}, {"QT 213B", "QT213", 3, "", Scope::Both},
    {"QT 213BT", "QT213", 3, "", Scope::Both},
    {"QT 207", "QT207", 3, "", Scope::Both}, {"QT 208", "QT208", 3, "", Scope::Both},
    {"QT 209", "QT209", 3, "", Scope::Both}, {"QT 201", "QT201", 3, "", Scope::Both},
    {"QT 205BT", "QT205BT", 3, "", Scope::Both}, {"QT 205HBT", "QT205HBT", 3, "", Scope::Both},
    {"QT 203SE", "QT203SE", 3, "", Scope::Both},
    {"QT 232", "QT232", 3, "KASTREL QT 232", Scope::Both},
    {"QT 221", "QT221", 2, "", Scope::Both}, {"QT 220", "QT220", 2, "", Scope::Both},
    {"QT 234", "QT213", 3, "PLIMBOX QT 234 / 235", Scope::PortSearchOnly},
    {"QT 234T", "QT213", 3, "PLIMBOX QT 234 / 235", Scope::PortSearchOnly},
    {"QT 235", "QT213", 3, "PLIMBOX QT 234 / 235", Scope::PortSearchOnly},
    {"QT 235T", "QT213", 3, "PLIMBOX QT 234 / 235", Scope::PortSearchOnly},
    {"QT 236", "QT213", 3, "VEXAL QT 236", Scope::PortSearchOnly},
    {"QT 236T", "QT213", 3, "VEXAL QT 236", Scope::PortSearchOnly},
    {"KOR", "QT213", 3, "HALVOR - KOR", Scope::PortSearchOnly},
    {"KOR-T", "QT213", 3, "HALVOR - KOR", Scope::PortSearchOnly},
    {"QT 237", "QT237", 3, "", Scope::AutoIdentifyOnly},
    // dialect E instruments
    {"QT 214", "QT214", 1, "", Scope::Both}, {"QT 215", "QT215", 1, "", Scope::Both},
    {"QT-230", "QT230", 1, "", Scope::Both}, {"QT-229", "QT229", 1, "", Scope::Both},
    {"QT223", "QT223", 1, "", Scope::Both}, {"QT 205", "QT205", 1, "", Scope::Both},
    {"QT 205H", "QT205H", 1, "", Scope::Both}, {"QT 202", "QT202", 1, "", Scope::Both},
    {"QT 222", "QT222", 1, "", Scope::Both},
    {"KASTREL QT 231", "QT231B", 1, "KASTREL QT 231 / 231 B", Scope::Both},
    {"KASTREL QT 231 B", "QT231B", 1, "KASTREL QT 231 / 231 B", Scope::Both},
    {"QT 231", "QT231B", 1, "KASTREL QT 231 / 231 B", Scope::Both},
};
// clang-format on

// Every mapping names a model of the table with the group the table gives it.
constexpr bool MappingsAgreeWithModelTable() {
    // Runs at compile time. A mapping whose key is neither the accessory nor any entry of kModels
    // keeps group -1, so the static_assert fails and the build stops.
    for (const IdentifiedModel& mapping : kIdentifiedModels) {
        // The accessory is checked here because it has no entry in kModels.
        int group = kAccessoryQT237.key == mapping.key ? kAccessoryQT237.group : -1;
        for (const ModelInfo& model : kModels) {
            if (model.key == mapping.key) group = model.group;
        }
        if (group != mapping.group) return false;
    }
    return true;
}
static_assert(MappingsAgreeWithModelTable());

// The field a numbered identification line ("01." ... "12.") fills.
std::string* FieldOfLine(core::TInstrumentData& data, int number) {
    // Line number 12 is routed to StructureDepth here rather than through core::numberedField.
    // Every other number is left to numberedField, and a nullptr result makes IdentifyText skip
    // the line.
    if (number == 12) return &data.StructureDepth;
    return core::numberedField(data, number);
}

// "08." and "09." carry free text: control characters are dropped and "_" stands for a line break.
std::string FreeText(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Bytes below 30 are skipped, which includes CR and LF. A line break in the stored text
        // can therefore only come from an underscore.
        if (static_cast<unsigned char>(c) < 30) continue;
        out.push_back(c == '_' ? '\r' : c);
    }
    return out;
}

// Clears fields 1 to 11 and the structure depth. A field the instrument does not send this time is
// therefore left empty instead of keeping the previous instrument's value.
void ClearDeliveredFields(core::TInstrumentData& data) {
    for (int number = 1; number <= 11; ++number) core::numberedField(data, number)->clear();
    data.StructureDepth.clear();
}

}  // namespace

// Sends the request, then reads at most kMaxIdentificationLines reply lines until one begins with
// "SER". Each line of the form "NN.value" is stored into the field FieldOfLine picks for NN.
// Returns true only if "SER" arrived; whatever fields were read before a timeout stay filled.
bool IdentifyText(Link& link) {
    core::TInstrumentData& data = link.instrument();
    link.writeText("MWH\r");
    link.progress().pump();
    ClearDeliveredFields(data);
    bool identified = false;
    std::string line;
    for (int lines = 0; lines < kMaxIdentificationLines; ++lines) {
        // A missing or empty line ends the identification unfinished; a busy instrument is waited for.
        if (!ok(ReadAnswerLine(link, line, 1.5)) || line.empty()) break;
        if (line.starts_with("SER")) {
            identified = true;
            break;
        }
        // Requires two decimal digits followed by a dot. For example, "07.ABC" gives number 0*10+7
        // = 7 and value "ABC", while "7.ABC" is ignored.
        const bool numbered = line.size() >= 3 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' &&
                              line[1] <= '9' && line[2] == '.';
        if (!numbered) continue;
        std::string* field = FieldOfLine(data, (line[0] - '0') * 10 + (line[1] - '0'));
        if (field == nullptr) continue;
        std::string value = line.substr(3);
        // Only the firmware and user texts get the control-character filtering. Every value is
        // then converted from code page 1252 to UTF-8.
        if (field == &data.FirmwareData || field == &data.UserData) value = FreeText(value);
        *field = text::cp1252ToUtf8(value);
    }
    // In the text dialect the variant is taken from HardwareVersion, whereas IdentifyBinary takes
    // it from FirmwareVersion.
    FirmwareVariant(data.HardwareVersion, data.Variant);
    return identified;
}

// The acknowledged command returns the block length, and ReadBlock reads exactly that many bytes.
// The first byte becomes ProtocolCode as its decimal value, so a byte of value 51 gives "51".
// Fields then start at offset 2 and are separated by CR.
bool IdentifyBinary(Link& link) {
    core::TInstrumentData& data = link.instrument();
    int length = 0;
    if (!ok(link.SendAckCommand("MWH", "SWH", length))) return false;
    if (!ok(link.ReadBlock(static_cast<std::size_t>(length), false))) return false;
    const std::string& block = link.replyBuffer();
    if (!block.empty()) data.ProtocolCode = std::to_string(static_cast<unsigned char>(block[0]));
    // The block is appended, not assigned, so RawIdentification keeps every block read since it
    // was last cleared.
    data.RawIdentification += block;

    // The fields are taken by position, and the third one (nullptr) is read but not stored.
    // CR-closed fields after the seventh are counted and skipped.
    std::string* const fields[] = {&data.InstrumentName, &data.ModelName, nullptr,        &data.SerialNumber,
                                   &data.FirmwareData,   &data.UserData,  &data.Item06};
    std::size_t index = 0;
    std::size_t start = 2;
    // Only CR-closed fields count: a field still open at the end of the block is dropped.
    for (std::size_t cr = block.find('\r', start); cr != std::string::npos; cr = block.find('\r', start)) {
        if (index < std::size(fields) && fields[index] != nullptr) {
            *fields[index] = text::cp1252ToUtf8(std::string_view(block).substr(start, cr - start));
        }
        ++index;
        start = cr + 1;
    }
    FirmwareVariant(data.FirmwareVersion, data.Variant);
    return true;
}

// Fails first when ProtocolCode is not one of kSupportedProtocols. Otherwise the reported
// ModelName and the given key must form one pair of kVerifiedPairs, so a name that maps to another
// key is rejected.
bool VerifyConnectedModel(const core::TInstrumentData& identity, std::string_view key) {
    if (std::find(std::begin(kSupportedProtocols), std::end(kSupportedProtocols), identity.ProtocolCode) ==
        std::end(kSupportedProtocols)) {
        return false;
    }
    return std::any_of(std::begin(kVerifiedPairs), std::end(kVerifiedPairs), [&](const ModelPair& pair) {
        return pair.modelName == identity.ModelName && pair.key == key;
    });
}

void FirmwareVariant(std::string_view versionText, std::string& variant) {
    core::FirmwareVariant(versionText, variant);
}

// The first entry with the name decides. If its scope excludes this search the result is nullptr,
// so an auto-only name yields nothing in a port search and a port-only name yields nothing in
// auto-identify.
const IdentifiedModel* MapModelName(std::string_view modelName, MappingUse use) {
    for (const IdentifiedModel& mapping : kIdentifiedModels) {
        if (mapping.modelName != modelName) continue;
        if (use == MappingUse::AutoIdentify && mapping.scope == Scope::PortSearchOnly) return nullptr;
        if (use == MappingUse::PortSearch && mapping.scope == Scope::AutoIdentifyOnly) return nullptr;
        return &mapping;
    }
    return nullptr;
}

// The entry's own label wins. Otherwise the caption of the model with that key is used, and only
// when no such model exists does the raw key appear.
std::string LabelOf(const IdentifiedModel& mapping) {
    if (!mapping.label.empty()) return std::string(mapping.label);
    const ModelInfo* model = FindModel(mapping.key);
    return model != nullptr ? std::string(model->caption) : std::string(mapping.key);
}

namespace {

enum class Probe { Silent, DialectA, DialectE, DialectC, Cancelled };

// Sends the dialect A wake-up and reads reply lines for one command wait.
Probe ProbeDialectA(Link& link) {
    // Clears both directions so that bytes left over from an earlier exchange cannot be mistaken
    // for the answer.
    link.purge(true, true);
    link.writeText("MRD\r");
    Duration waitStart = link.clock().now();
    std::string line;
    while (link.clock().now() - waitStart <= kCommandWait) {
        const LinkResult read = link.ReadReplyLine(line, 1.5);
        if (read == LinkResult::Cancelled) return Probe::Cancelled;
        if (!ok(read)) return Probe::Silent;
        if (line.starts_with('%')) {
            if (link.progress().cancelled()) return Probe::Cancelled;
            waitStart = link.clock().now();
        } else if (line.starts_with("SER")) {
            return Probe::DialectA;
        }
    }
    return Probe::Silent;
}

// Sends the wake-up of a binary dialect and waits one command wait for `length` bytes that begin
// with its answer.
Probe ProbeBinary(Link& link, std::string_view wakeUp, std::size_t length, std::string_view answer, Probe dialect) {
    link.purge(true, true);
    link.writeText(wakeUp);
    const Duration waitStart = link.clock().now();
    while (link.clock().now() - waitStart <= kCommandWait) {
        if (link.progress().cancelled()) return Probe::Cancelled;
        if (link.bytesWaiting() >= length) return link.readAll().starts_with(answer) ? dialect : Probe::Silent;
        link.progress().pump();
        link.clock().sleepFor(kPollInterval);
    }
    return Probe::Silent;
}

// The dialect E wake-up and its five-byte answer.
Probe ProbeDialectE(Link& link) { return ProbeBinary(link, "MRD", 5, "SER", Probe::DialectE); }
// The dialect C wake-up and its one-byte answer.
Probe ProbeDialectC(Link& link) { return ProbeBinary(link, "P", 1, "E", Probe::DialectC); }

// The progress window of an identification, without gauge, with Cancel; then a moment for the
// line to settle.
void ShowIdentifying(Link& link) {
    Progress& progress = link.progress();
    progress.setBusy(true);
    progress.setGaugeVisible(false);
    progress.setCancelVisible(true);
    progress.show("AutoIdentify_50");
    progress.pump();
    link.delay(300ms);
}

// Closes the port, so callers must end the dialect transfer before calling this, as both search
// functions do.
void EndIdentifying(Link& link) {
    link.closePort();
    Progress& progress = link.progress();
    progress.hide();
    progress.setGaugeVisible(true);
    progress.setBusy(false);
}

// Changes key and the selection only when the name maps for auto-identify. A name without such a
// mapping leaves key empty.
void SelectIdentified(Link& link, ModelSelection& selection, std::string& key) {
    const IdentifiedModel* mapping = MapModelName(link.instrument().ModelName, MappingUse::AutoIdentify);
    if (mapping == nullptr) return;
    key = std::string(mapping->key);
    selection.SelectModel(key);
}

}  // namespace

// The key is cleared first, so every false return and every unmapped instrument leaves it empty.
// `found` becomes true once a dialect answers, even if reading its identity fails.
bool AutoIdentify(Link& link, ModelSelection& selection, std::string& key) {
    key.clear();
    if (!ok(link.EnsurePortOpen())) return false;
    Progress& progress = link.progress();
    ShowIdentifying(link);

    const Duration start = link.clock().now();
    bool found = false;
    bool cancelled = false;
    // Each turn tries dialect A, then dialect E; ends when one answers, on Cancel or after 4.32 s.
    while (!found && !cancelled && link.clock().now() - start <= kAutoIdentifyAttempt) {
        Probe probe = ProbeDialectA(link);
        // Dialect E is probed only when dialect A stayed silent. A Cancelled result from dialect A
        // skips it.
        if (probe == Probe::Silent) probe = ProbeDialectE(link);
        switch (probe) {
            case Probe::DialectA:
                if (IdentifyText(link)) SelectIdentified(link, selection, key);
                link.EndTransfer(Dialect::A);
                found = true;
                break;
            case Probe::DialectE:
                if (IdentifyBinary(link)) SelectIdentified(link, selection, key);
                link.EndTransfer(Dialect::E);
                found = true;
                break;
            case Probe::Cancelled:
                cancelled = true;
                break;
            case Probe::DialectC:  // not probed here
            case Probe::Silent:
                // A silent turn ends the search only if the user cancelled. Otherwise the loop
                // probes again until kAutoIdentifyAttempt has elapsed.
                cancelled = progress.cancelled();
                break;
        }
    }
    EndIdentifying(link);
    if (!found) {
        // A cancelled search returns false without the connection-error message.
        if (!cancelled) link.prompter().info(text::Text("msgConnectError_35"));
        progress.clearCancel();
    }
    return found;
}

// Returns a default AnsweringInstrument, with answered false, when the port does not open or when
// no dialect answers.
AnsweringInstrument IdentifyAnsweringInstrument(Link& link, std::optional<Dialect> heardNothingIn) {
    AnsweringInstrument found;
    if (!link.openQuietly()) return found;
    ShowIdentifying(link);

    struct Wake {
        Dialect dialect;
        Probe (*probe)(Link&);
    };
    constexpr Wake kWakes[] = {{Dialect::A, ProbeDialectA}, {Dialect::E, ProbeDialectE}, {Dialect::C, ProbeDialectC}};
    Probe probe = Probe::Silent;
    for (const Wake& wake : kWakes) {
        // Stops at the first probe that is not Silent, including Cancelled, which leaves answered
        // false.
        if (probe != Probe::Silent) break;
        // An empty heardNothingIn never equals a dialect, so all three dialects are then tried.
        if (wake.dialect != heardNothingIn) probe = wake.probe(link);
    }
    core::TInstrumentData& identity = link.instrument();
    switch (probe) {
        case Probe::DialectA:
            found.answered = true;
            if (IdentifyText(link)) found.modelName = identity.ModelName;
            link.EndTransfer(Dialect::A);
            break;
        case Probe::DialectE:
            found.answered = true;
            if (IdentifyBinary(link)) found.modelName = identity.ModelName;
            link.EndTransfer(Dialect::E);
            break;
        case Probe::DialectC: {
            // Dialect C instruments do not name themselves; the QT 233 is the only one.
            const ModelInfo* model = FindModel("QT233");
            found.answered = true;
            found.modelName = std::string(model->caption);
            found.key = std::string(model->key);
            link.writeByte(117);  // "u": leaves the transfer mode "P" started
            link.EndTransfer(Dialect::C);
            break;
        }
        case Probe::Silent:
        case Probe::Cancelled:
            break;
    }
    // Fills the key from the port-search mapping only when the dialect C branch has not already
    // set it. A name that maps only for auto-identify leaves the key empty.
    if (const IdentifiedModel* mapping = MapModelName(found.modelName, MappingUse::PortSearch); mapping && found.key.empty()) {
        found.key = std::string(mapping->key);
    }
    EndIdentifying(link);
    link.progress().clearCancel();
    return found;
}

}  // namespace kor::instrument
