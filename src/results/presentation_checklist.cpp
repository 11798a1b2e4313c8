// Visual inspection checklists: one answer character per checklist item, each item a
// catalogue text with a format tag, word-wrapped to the width of the result table.

#include <algorithm>
#include <array>
#include <string>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

// Describes one multi-piece checklist: the code it answers, how its heading is written, the item
// key prefix and the highest item number shown. record picks that code's checklist record out of
// the parse buffer, so one table serves every checklist code except 16.
struct Checklist {
    int code;
    std::string_view heading;  // "#K" text code, or the catalogue key of the heading
    bool headingIsKey;
    std::string_view itemPrefix;  // item n has the key itemPrefix + n
    // Items numbered past itemCount still advance the running item number in presentChecklist, but
    // they produce no line.
    int itemCount;
    const TChecklistRecord& (*record)(const TResultsData&);
};

// Looked up by code in presentChecklist. Codes 36 to 39 name their heading by catalogue key and go
// through LineWriter::heading. The others write the "#K" code raw, followed by a status marker.
// For example, item n of code 30 reads the catalogue key "Visual_02_" followed by n.
constexpr std::array<Checklist, 10> kChecklists{{
    {22, "#K522", false, "VisualFS_", 65, [](const TResultsData& d) -> const TChecklistRecord& { return d.FULSCHED; }},
    {23, "#K523", false, "VisualDS_", 45, [](const TResultsData& d) -> const TChecklistRecord& { return d.DOMSCHED; }},
    {24, "#K524", false, "VisualFI_", 20, [](const TResultsData& d) -> const TChecklistRecord& { return d.FUNCTION; }},
    {30, "#K530", false, "Visual_02_", 24, [](const TResultsData& d) -> const TChecklistRecord& { return d.REBT_02; }},
    {31, "#K531", false, "Visual_73_", 24, [](const TResultsData& d) -> const TChecklistRecord& { return d.REBT_73; }},
    {32, "#K532", false, "Visual_75_", 24, [](const TResultsData& d) -> const TChecklistRecord& { return d.REBT_75; }},
    {36, "Funct_Visual_DCR", true, "Visual_DCR_", 61,
     [](const TResultsData& d) -> const TChecklistRecord& { return d.VISUAL_DCR; }},
    {37, "Funct_Visual_DPR", true, "Visual_DPR_", 100,
     [](const TResultsData& d) -> const TChecklistRecord& { return d.VISUAL_DPR; }},
    {38, "Funct_Visual_ICR", true, "Visual_ICR_", 74,
     [](const TResultsData& d) -> const TChecklistRecord& { return d.VISUAL_ICR; }},
    {39, "Funct_Visual_IPR", true, "Visual_IPR_", 136,
     [](const TResultsData& d) -> const TChecklistRecord& { return d.VISUAL_IPR; }},
}};

struct AnswerSymbol {
    char answer;
    std::string_view symbol;
};

// Answer characters of the multi-piece checklists. A character missing from the table yields an
// empty symbol, so the item text is shown without one. These symbols have a blank on both sides,
// while those of kVisualAnswers have only a leading blank.
constexpr std::array kScheduleAnswers{
    AnswerSymbol{'1', " #S348 "}, AnswerSymbol{'2', " #S349 "}, AnswerSymbol{'3', " #S352 "},
    AnswerSymbol{'4', " #S351 "}, AnswerSymbol{'5', " #S350 "}, AnswerSymbol{'7', " #S363 "},
    AnswerSymbol{'8', " #S364 "}, AnswerSymbol{'A', " #S365 "}, AnswerSymbol{'B', " #S366 "},
    AnswerSymbol{'C', " #S367 "},
};

// Answer characters of the code 16 inspection; any other character leaves the item without a
// symbol.
constexpr std::array kVisualAnswers{
    AnswerSymbol{'0', " #S343"},
    AnswerSymbol{'1', " #S344"},
    AnswerSymbol{'2', " #S342"},
};

// Linear search where the first match wins; an answer not in the table gives an empty view.
template <size_t N>
std::string_view symbolFor(const std::array<AnswerSymbol, N>& table, char answer) {
    for (const AnswerSymbol& a : table) {
        if (a.answer == answer) return a.symbol;
    }
    return {};
}

// Inspection groups of code 16: the answer text of group n holds one character per item of
// the keys "Visual_" + letter + item number.
struct VisualGroup {
    std::string_view keyPrefix;
    int itemCount;
    // Selects which answer string of the record belongs to the group.
    const std::string TFunct_VISUAL::*answers;
};

// Walked in order, so the groups appear as G, B, F, L, V, E. A group whose answer text is shorter
// than itemCount shows only as many items as it has characters, and extra characters are ignored.
constexpr std::array kVisualGroups{
    VisualGroup{"Visual_G", 10, &TFunct_VISUAL::Answer1}, VisualGroup{"Visual_B", 10, &TFunct_VISUAL::Answer2},
    VisualGroup{"Visual_F", 12, &TFunct_VISUAL::Answer3}, VisualGroup{"Visual_L", 10, &TFunct_VISUAL::Answer4},
    VisualGroup{"Visual_V", 12, &TFunct_VISUAL::Answer5}, VisualGroup{"Visual_E", 17, &TFunct_VISUAL::Answer6},
};

// The line start selected by the second character of an item text's format tag.
std::string_view lineStart(char format) {
    // Any format character other than 4, 6, 7 or 8, including the '0' used for a missing tag,
    // falls to the plain level-2 start.
    switch (format) {
        case '4':
            return "X#PR#FB#L1";
        case '6':
            return "X#PR#FB#FU#L1";
        case '7':
            return "X#PR#H9#FB#L1";
        case '8':
            return "X#PR#H9#L1";
        default:
            // plain items are results of level 2, so that they are counted and hidden like one
            return "X#PR#L2";
    }
}

// Appends the wrapped line(s) of one checklist item.
void itemLines(std::string_view key, std::string_view symbol, std::string_view continuation,
               const PresentationContext& context, LineWriter& w) {
    std::vector<std::string>& lines = w.lines();
    // The catalogue text is read as a three-character format tag followed by the item text, and
    // the tag's second character picks the line start. A text shorter than three characters is
    // shown whole, and one shorter than two counts as format '0'.
    const std::string raw = w.cat(key);
    const std::string_view itemText = raw.size() >= 3 ? std::string_view(raw).substr(3) : std::string_view(raw);
    const char format = raw.size() >= 2 ? raw[1] : '0';
    const std::string_view prefix = lineStart(format);
    // The answer symbol goes in front of the item text so that it wraps with it; WrapIntoLines
    // keeps its leading blank.
    std::string text(symbol);
    text += itemText;
    // Without a given continuation, the wrapped lines continue at level 2 of the same start:
    // "X#PR#FB#L1" continues as "X#PR#FB#L2   ".
    if (continuation.empty()) {
        WrapIntoLines(prefix, ContinuationPrefix(prefix), text, context, lines);
    } else {
        WrapIntoLines(prefix, continuation, text, context, lines);
    }
}

void presentVisual16(const TFunct_VISUAL& r, const PresentationContext& context, LineWriter& w) {
    w.heading({"#K316: "}, r.Status);
    for (const VisualGroup& group : kVisualGroups) {
        const std::string& answers = r.*group.answers;
        const int count = std::min(static_cast<int>(answers.size()), group.itemCount);
        for (int i = 0; i < count; ++i) {
            // Item keys count from 1 within each group; for example, the third item of the first
            // group reads "Visual_G3".
            const std::string key = std::string(group.keyPrefix) + std::to_string(i + 1);
            // Every continuation line of code 16 uses the plain level-2 start, whatever the item's
            // format tag.
            itemLines(key, symbolFor(kVisualAnswers, answers[static_cast<size_t>(i)]), "X#PR#L2   ", context, w);
        }
    }
}

}  // namespace

// Only the first "#L1" is changed: "X#PR#H9#L1" gives "X#PR#H9#L2   ". A prefix without "#L1",
// such as "X#PR#L2", only gains the three blanks.
std::string ContinuationPrefix(std::string_view prefix) {
    std::string out(prefix);
    const size_t level = out.find("#L1");
    if (level != std::string::npos) out[level + 2] = '2';
    out += "   ";
    return out;
}

void WrapIntoLines(std::string_view prefix, std::string_view continuationPrefix, std::string_view text,
                   const PresentationContext& context, std::vector<std::string>& lines) {
    // Shared fallback for a context without a measure, giving the fixed pitch that
    // PresentationContext describes.
    static const FixedPitchMeasure kDefaultMeasure;
    const TextMeasure& measure = context.measure != nullptr ? *context.measure : kDefaultMeasure;
    const int width = context.wrapWidth;
    // The width of one blank is measured once and used for every word separator and leading blank.
    const int blank = measure.width(" ", context.font);

    std::string current;
    int currentWidth = 0;
    bool first = true;
    // Ends the current line: trailing blanks are dropped, the first line gets prefix and every
    // later one gets the continuation prefix.
    auto flush = [&]() {
        while (!current.empty() && current.back() == ' ') current.pop_back();
        std::string line(first ? prefix : continuationPrefix);
        line += current;
        lines.push_back(std::move(line));
        current.clear();
        currentWidth = 0;
        first = false;
    };
    // A word wider than the whole line is cut where the line is full.
    auto placeLongWord = [&](std::string_view word) {
        size_t i = 0;
        while (i < word.size()) {
            // Steps over UTF-8 continuation bytes (10xxxxxx), so a multi-byte character is
            // measured as one and never split.
            size_t next = i + 1;
            while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
            const std::string_view character = word.substr(i, next - i);
            const int w = measure.width(character, context.font);
            // A break happens only when something is already on the line, so a single character
            // wider than the line is still placed.
            if (currentWidth + w > width && !current.empty()) flush();
            current += character;
            currentWidth += w;
            i = next;
        }
    };

    // Blanks in front of the text (an answer symbol brings its own) are kept.
    size_t pos = std::min(text.find_first_not_of(' '), text.size());
    // Leading blanks count one blank width each. A text made only of blanks keeps them all, and
    // after trimming it gives one line holding just the prefix.
    current.assign(pos, ' ');
    currentWidth = static_cast<int>(pos) * blank;
    while (pos < text.size()) {
        // A newline forces a line end. Two in a row give a line holding only the prefix, while a
        // trailing newline adds no line.
        if (text[pos] == '\n') {
            flush();
            ++pos;
            continue;
        }
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = text.find_first_of(" \n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(pos, end - pos);
        pos = end;
        const int w = measure.width(word, context.font);
        // A word needs a blank in front only when the line already holds text that does not end in
        // a blank.
        const bool separated = !current.empty() && current.back() != ' ';
        const bool onlyBlanks = current.find_first_not_of(' ') == std::string::npos;
        // Fixed-pitch example: width 640 at 8 pixels fits 80 characters. With 75 characters on the
        // line, a 4-character word (600 + 8 + 32 = 640) still fits, while a 5-character word (648)
        // moves on.
        if (currentWidth + (separated ? blank : 0) + w <= width) {
            if (separated) {
                current += ' ';
                currentWidth += blank;
            }
            current += word;
            currentWidth += w;
        } else if (w <= width && !onlyBlanks) {
            flush();
            current.assign(word);
            currentWidth = w;
        } else {
            if (separated) {
                current += ' ';
                currentWidth += blank;
            }
            placeLongWord(word);
        }
    }
    // An empty text still yields one line with the prefix, so every item gets at least one line.
    if (!current.empty() || first) flush();
}

void presentChecklist(int code, const TResultsData& data, const PresentationContext& context, PresentationState& state,
                      LineWriter& w) {
    // Code 16 has its own fixed layout and does not use the piece numbering in state.
    if (code == 16) {
        presentVisual16(data.VISUAL, context, w);
        return;
    }
    const Checklist* list = nullptr;
    for (const Checklist& c : kChecklists) {
        if (c.code == code) list = &c;
    }
    if (list == nullptr) return;
    const TChecklistRecord& r = list->record(data);
    // A piece numbered "1", or a record without a piece number, starts the checklist: numbering
    // restarts and the heading is written. Later pieces only append items, numbered on from state.
    const bool firstPiece = r.Piece == "1" || r.Piece.empty();
    if (firstPiece) {
        state.nextChecklistItem = 1;
        if (list->headingIsKey) {
            w.heading({w.cat(list->heading)}, r.Status);
        } else {
            w.raw({"X#PR#FB#L1", list->heading, StatusMarker(r.Status)});
        }
    }
    for (const char answer : r.Answers) {
        // Incremented before the range check, so items past itemCount still use up numbers.
        const int item = state.nextChecklistItem++;
        if (item > list->itemCount) continue;
        const std::string key = std::string(list->itemPrefix) + std::to_string(item);
        itemLines(key, symbolFor(kScheduleAnswers, answer), {}, context, w);
    }
}

}  // namespace kor::results
