/*
 * Downloads the structure and then the measurements of instruments that keep a structure of their
 * own into one download file of text records. After the identification check, "MNS" gives the item
 * count and the file head is written once to prove the file can be written. "MST" then streams the
 * structure items and, when "MNU" reports measurements, "MRA" streams those, each item answered
 * with "+\r" to go on or "-\r" on Cancel. Every return after a successful connect goes through
 * Finish, and whatever arrived is written and, if that succeeds, loaded.
 */
#include "instrument/structure_download.h"

#include <chrono>

#include "core/checklist_pieces.h"
#include "core/file_text.h"
#include "instrument/download_structure.h"
#include "instrument/function_codes.h"
#include "instrument/hex_text.h"
#include "instrument/identification.h"
#include "instrument/reply_requests.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// Structure items without an identifier of their own are numbered from here.
constexpr int kFirstPrivateId = 10000;
// Measurements of the identifier-based list are numbered from here.
constexpr int kFirstMeasurementId = 5000;

// Pairs a checklist code with the piece widths that core::SplitIntoPieces cuts lines of that code
// into.
struct PieceWidths {
    int code;
    std::initializer_list<int> widths;
};

// clang-format off
const PieceWidths kPieceWidths[] = {
    {24, {2}},
    {23, {7, 3, 8, 29, 13}},
    {22, {8, 5, 16, 29, 16}},
    {38, {8, 5, 16, 29, 16}},
    {30, {7, 7, 3, 2, 11, 5, 5, 2}},
    {31, {7, 5, 2, 11, 5, 5, 2}},
    {32, {7, 4, 2, 8, 3, 5, 2}},
    {36, {7, 3, 9, 29, 13}},
    {37, {34, 29, 37}},
    {39, {47, 45, 54}},
};
// clang-format on

// An identifier in hexadecimal; empty or "FFFF" means none.
int IdOf(std::string_view text) {
    // Any other text is read as hex, so "1A" gives 26; -1 is what the file records for no parent
    // or no previous item.
    if (text.empty() || text == "FFFF") return -1;
    return static_cast<int>(HexToInt(text));
}

// Collects records with '\n' endings; bytes() passes each line through core::appendFileText and
// ends it with "\r\n".
struct FileText {
    std::string text;
    void line(std::string_view l) {
        text += l;
        text += '\n';
    }
    std::string bytes() const {
        std::string out;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            core::appendFileText(out, std::string_view(text).substr(start, end - start));
            out += "\r\n";
            start = end + 1;
        }
        return out;
    }
};

enum class ListEnd { Complete, Failed, Cancelled };

// Rounded percentage, 0 when total is not positive: 1 of 3 gives 100.0 / 3 * 1 + 0.5 = 33.8, so
// 33.
int Percent(int done, int total) { return total > 0 ? static_cast<int>(100.0 / total * done + 0.5) : 0; }

// Each structure item arrives as five lines: identifier, parent, previous item, name and type. A
// status line where an identifier is expected ends the list; a non-zero code there only warns that
// the download is incomplete, and the list still counts as Complete.
ListEnd ReadStructureList(Link& link, int count, FileText& file) {
    Progress& progress = link.progress();
    link.writeText("MST\r");
    // Items that arrive with an empty identifier get 10000, 10001, and so on, in arrival order.
    int privateId = kFirstPrivateId;
    for (int item = 0;; ++item) {
        std::string id;
        // A failed read counts as Cancelled when the user cancelled, otherwise as Failed.
        if (!ok(ReadAnswerLine(link, id, 1.5))) return progress.cancelled() ? ListEnd::Cancelled : ListEnd::Failed;
        if (id.starts_with("SER")) {
            const std::string status = id.substr(3);
            if (!status.empty() && status != "0") link.prompter().info(text::Text("msgDLoadNotCompl_50"));
            return ListEnd::Complete;
        }
        std::string parent;
        std::string previous;
        std::string name;
        std::string type;
        for (std::string* field : {&parent, &previous, &name, &type}) {
            if (!ok(ReadAnswerLine(link, *field, 1.5))) {
                return progress.cancelled() ? ListEnd::Cancelled : ListEnd::Failed;
            }
        }
        // The first two hex digits of the type give the kind, so "0A..." gives 10; anything
        // outside 1 to 42 is stored as 22.
        int kind = static_cast<int>(HexToInt(std::string_view(type).substr(0, 2)));
        if (kind < 1 || kind > 42) kind = 22;
        file.line("ID: " + std::to_string(id.empty() ? privateId++ : static_cast<int>(HexToInt(id))));
        file.line("PID: " + std::to_string(IdOf(parent)));
        file.line("BID: " + std::to_string(IdOf(previous)));
        file.line("Name: " + core::fromFileText(name));
        file.line("Type: " + std::to_string(kind));
        file.line("----------" + std::to_string(item));
        progress.pump();
        // On Cancel, "-\r" is sent in place of the "+\r" that asks for the next item.
        if (progress.cancelled()) {
            link.writeText("-\r");
            return ListEnd::Cancelled;
        }
        link.writeText("+\r");
        progress.gauge(Percent(item + 1, count));
    }
}

// Each measurement is a header line followed by lines up to a lone "-"; a header whose characters
// 1 to 3 are "---" ends the list. Measurements are numbered 5000, 5001, and so on, as they arrive.
ListEnd ReadMeasurementList(Link& link, int count, int group, FileText& file) {
    Progress& progress = link.progress();
    link.writeText("MRA\r");
    for (int number = kFirstMeasurementId;; ++number) {
        std::string header;
        if (!ok(ReadAnswerLine(link, header, 1.5))) return progress.cancelled() ? ListEnd::Cancelled : ListEnd::Failed;
        if (header.size() >= 4 && header.compare(1, 3, "---") == 0) return ListEnd::Complete;
        // The parent is the hex between the header's first and last characters: a four-character
        // header with "1F" in the middle gives 31. A header shorter than two characters gives -1.
        const std::string parentId =
            header.size() >= 2 ? std::to_string(HexToInt(std::string_view(header).substr(1, header.size() - 2))) : "-1";
        std::string name = text::Text("Result_10");
        std::vector<std::string> results;
        std::vector<std::string> functions;
        for (;;) {
            std::string raw;
            if (!ok(ReadAnswerLine(link, raw, 1.5))) {
                return progress.cancelled() ? ListEnd::Cancelled : ListEnd::Failed;
            }
            if (raw == "-") break;
            const std::string line = core::fromFileText(raw);
            // A non-empty text after "#PN" replaces the name, and the last such mark in the body
            // wins.
            if (const std::size_t mark = line.find("#PN"); mark != std::string::npos) {
                if (std::string carried = line.substr(mark + 3); !carried.empty()) name = std::move(carried);
            }
            // "F" lines are split into checklist pieces. Result lines start with "D" for the
            // level-numbered group and with "X" for the others; all other lines are dropped.
            if (line.starts_with('F')) {
                for (std::string& piece : SplitChecklistLine(line)) functions.push_back(std::move(piece));
            } else if ((line.starts_with('X') && group != kGroupLevelNumbered) ||
                       (line.starts_with('D') && group == kGroupLevelNumbered)) {
                results.push_back(line);
            }
        }
        file.line("ID: " + std::to_string(number));
        file.line("PID: " + parentId);
        file.line("Name: " + name);
        file.line("Type: 23");
        for (const std::string& result : results) file.line("ResText: " + result);
        for (const std::string& function : functions) file.line("FP_String: " + function);
        file.line("----------" + std::to_string(number));
        // Here the gauge moves before the pump, and a Cancel shows the incomplete message itself.
        progress.gauge(Percent(number - kFirstMeasurementId + 1, count));
        progress.pump();
        if (progress.cancelled()) {
            link.writeText("-\r");
            link.prompter().info(text::Text("msgDLoadNotCompl_50"));
            return ListEnd::Cancelled;
        }
        link.writeText("+\r");
    }
}

void Finish(Link& link) {
    link.EndTransfer(Dialect::A);
    link.progress().hide();
    // Clearing the cancel flag lets the next action start uncancelled.
    link.progress().clearCancel();
}

void ShowTransferFailure(Link& link) {
    link.prompter().info(text::Text("msgCommunFail_35"));
    link.prompter().info(text::Text("msgCorectRecData_35"));
}

}  // namespace

std::vector<std::string> SplitChecklistLine(std::string_view line) {
    // The checklist code sits at characters 2 and 3, and a line shorter than four characters is
    // looked up with an empty code. A code not in the table returns the line whole.
    const int code = FieldNumber(line.size() >= 4 ? line.substr(2, 2) : std::string_view{});
    const PieceWidths* widths = nullptr;
    for (const PieceWidths& entry : kPieceWidths) {
        if (entry.code == code) widths = &entry;
    }
    if (widths == nullptr) return {std::string(line)};
    return core::SplitIntoPieces(line, widths->widths);
}

DownloadOutcome DownloadWithStructure(Link& link, const ModelInfo& model, DownloadContext& context) {
    DownloadOutcome outcome;
    outcome.key = std::string(model.key);
    // The status stays NotConnected on every failure, including a failed final write; it changes
    // only to Done or, when the instrument holds no items, to NoData.
    outcome.status = DownloadStatus::NotConnected;
    if (!ok(link.ConnectInstrument(Dialect::A))) return outcome;
    if (!IdentifyText(link) || link.instrument().ProtocolCode != "50" ||
        !VerifyConnectedModel(link.instrument(), model.key)) {
        Finish(link);
        link.prompter().info(text::Text("msgConnectError_35"));
        return outcome;
    }

    link.writeText("MNS\r");
    link.delay(200ms);
    std::string line;
    int items = 0;
    if (!ok(ReadAnswerLine(link, line, 5))) {
        Finish(link);
        ShowTransferFailure(link);
        return outcome;
    }
    items = FieldNumber(line);
    if (items < 0) {
        Finish(link);
        link.prompter().info(text::Text("msgDataCorrupt_35"));
        return outcome;
    }
    // The line after the count is read and never looked at.
    ReadAnswerLine(link, line, 1.5);
    if (items == 0) {
        Finish(link);
        link.prompter().info(text::Text("msgNoStructObj_35"));
        outcome.status = DownloadStatus::NoData;
        return outcome;
    }

    link.delay(300ms);
    BeginDownloadFile(link, context, outcome, "DLoadStructure_35");
    Progress& progress = link.progress();
    FileText file;
    file.text = DownloadFileHead();
    std::error_code folderError;
    // A folder that cannot be made is not reported here; the write below then fails and shows its
    // own message.
    std::filesystem::create_directories(context.resultsFolder, folderError);
    if (std::string failure; !WriteDownloadFile(outcome, file.bytes(), failure)) {
        link.delay(300ms);
        Finish(link);
        link.prompter().info(failure);
        return outcome;
    }

    bool complete = true;
    const ListEnd structure = ReadStructureList(link, items, file);
    if (structure == ListEnd::Cancelled) outcome.cancelled = true;
    if (structure == ListEnd::Failed) {
        complete = false;
        ShowTransferFailure(link);
    }
    // Measurements are asked for only after a complete structure list.
    if (structure == ListEnd::Complete) {
        int count = 0;
        const CountReply counted = RequestCount(link, "MNU\r", count);
        outcome.expected = count;
        if (counted == CountReply::Cancelled) {
            outcome.cancelled = true;
        } else if (counted != CountReply::Ok) {
            complete = false;
            ShowTransferFailure(link);
        } else if (count > 0) {
            progress.show("DLoadResults_35");
            link.writeText("MPR\r");
            link.writeText("1\r");
            // After "MPR" and "1", up to five answer lines are skipped, stopping early at a status
            // line or a failed read.
            for (int i = 0; i < 5; ++i) {
                if (!ok(ReadAnswerLine(link, line, 1.5)) || line.starts_with("SER")) break;
            }
            const ListEnd results = ReadMeasurementList(link, count, model.group, file);
            if (results == ListEnd::Cancelled) outcome.cancelled = true;
            if (results == ListEnd::Failed) {
                complete = false;
                ShowTransferFailure(link);
            }
        }
    }
    Finish(link);
    // What arrived before a failure or Cancel is kept: the file holds every complete item.
    if (std::string failure; !WriteDownloadFile(outcome, file.bytes(), failure)) {
        link.prompter().info(failure);
        return outcome;
    }
    // Done is set even for an incomplete or cancelled download; complete and cancelled tell these
    // apart.
    outcome.complete = complete && !outcome.cancelled;
    outcome.status = DownloadStatus::Done;
    LoadDownloadFile(link, context, outcome);
    return outcome;
}

}  // namespace kor::instrument
