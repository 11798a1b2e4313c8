#pragma once
// Dialect A requests shared by the downloads: reply lines past the instrument's busy lines,
// count requests closed by a status line, and clearing the line after a broken reply.

#include <string>
#include <string_view>

#include "instrument/link.h"

namespace kor::instrument {

// A reply line, skipping the "%" lines of a busy instrument (each restarts the wait). An
// instrument still busy after a minute counts as silent.
LinkResult ReadAnswerLine(Link& link, std::string& line, double timeoutUnits);

enum class CountReply { Ok, NotANumber, Failed, Cancelled };
// Sends command, reads a decimal count (5 units; the text before the first ";" of its line) and
// up to five lines (1.5 units each) until one begins with "SER". A count that is no number shows
// "msgDataCorrupt_35".
CountReply RequestCount(Link& link, std::string_view command, int& count);

// The pause after which a reply whose pace is unknown counts as over.
inline constexpr Duration kQuietLine = std::chrono::milliseconds(100);

// Waits until the rest of a broken reply has arrived (the line has been quiet for `quiet`) and
// throws it away, so that the next request is not answered by its remains.
void DiscardRestOfReply(Link& link, Duration quiet = kQuietLine);

}  // namespace kor::instrument
