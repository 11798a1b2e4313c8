#pragma once
// The readable result lines of a measurement ("X#PR#L1" heading with verdict, "X#PR#L2" main
// results, "X#PR#L3" / "X#PL#L3" settings and limits, tables, graph frames and graph data),
// built from the record just parsed into the parse buffer. The lines are never stored in
// project files; they are rebuilt whenever a project is loaded or a measurement downloaded.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "results/results_data.h"
#include "results/text_measure.h"

namespace kor::results {

// Catalogue texts looked up once: presenting a project asks for the same few dozen keys for
// every record. Valid while the language stays the same.
class TextCache {
public:
    const std::string& text(std::string_view key);
    void clear() { texts_.clear(); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

// What the lines of a measurement depend on besides the record itself.
struct PresentationContext {
    // Measures checklist texts for word wrap; null means a fixed pitch of 8 pixels per character.
    const TextMeasure* measure = nullptr;
    // Width available to a checklist text: the result panel less its number column less 160 pixels.
    int wrapWidth = 640;
    // The result table's font.
    FontSpec font;
    // Firmware variant of the project's instrument ("OMBRIX", "PELS", ...).
    std::string_view variant;
    // Catalogue texts already looked up; null: every text is looked up in the catalogue.
    TextCache* texts = nullptr;
};

// Carried from one record of a measurement item to the next: a checklist that arrives in
// pieces numbers its items on from where the previous piece ended.
struct PresentationState {
    int nextChecklistItem = 1;
};

// Appends the lines of the record that data holds (data.FunctionCode names it). Codes without
// a presentation add nothing.
void BuildPresentation(const TResultsData& data, const PresentationContext& context, PresentationState& state,
                       std::vector<std::string>& lines);

// A value of a fixed-width table: a leading run of up to four "#S272" (blank cells) becomes
// as many "_", then blanks fill it to width characters; "#S370" and "#S371" draw as one
// character, so a text holding one gets four more.
std::string PadColumn(std::string_view text, int width);

// Word wrap of a checklist text into result lines of the given width: the first line starts
// with prefix, the others with the continuation prefix.
void WrapIntoLines(std::string_view prefix, std::string_view continuationPrefix, std::string_view text,
                   const PresentationContext& context, std::vector<std::string>& lines);
// The continuation prefix of a checklist line: "#L1" becomes "#L2", then three blanks.
std::string ContinuationPrefix(std::string_view prefix);

// The status marker appended to a heading line ("#Cb#AR#K023" for passed ...); empty for a
// status that shows none.
std::string_view StatusMarker(int status);

// Graph data lines, each value followed by ";":
//   "X#PU" / "X#PI"  voltage / current of every harmonic, from harmonic 0 on;
//   "X#PW" / "X#PY"  voltage / current samples of the scope;
//   "X#PQ"           the effective voltage and current of the scope (the trace scale);
//   "X#PM" / "X#PK"  PV I-U curve at standard conditions / measured: current axis maximum,
//                    voltage axis maximum, reported current, reported voltage, then voltage
//                    and current of every point.
// The values of such a line ("X#PU1.2;3.4;" gives 1.2 and 3.4).
std::vector<std::string_view> DataLineValues(std::string_view line);

}  // namespace kor::results
