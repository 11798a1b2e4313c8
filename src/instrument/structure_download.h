#pragma once
// The download of instruments that keep a structure of their own (QT 204, 206, 220, 221): the
// structure list ("MST") and then the measurements by structure identifier ("MRA").

#include <string>
#include <string_view>
#include <vector>

#include "instrument/download.h"

namespace kor::instrument {

DownloadOutcome DownloadWithStructure(Link& link, const ModelInfo& model, DownloadContext& context);

// Checklist answers ("F" codes 22 to 24, 30 to 32 and 36 to 39) arrive as one long fifth field;
// the project keeps them as pieces of fixed widths: prefix (first four fields) + piece + ";" k ";".
// Other lines come back as the only element.
std::vector<std::string> SplitChecklistLine(std::string_view line);

}  // namespace kor::instrument
