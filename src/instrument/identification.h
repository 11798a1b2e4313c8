#pragma once
// Reading the identity record of the connected instrument, checking it against the selected
// model, naming the firmware variant, and finding the model of an unknown instrument.

#include <optional>
#include <string>
#include <string_view>

#include "core/instrument_identity.h"
#include "instrument/link.h"
#include "instrument/models.h"

namespace kor::instrument {

// Dialect A identification on a connected link ("MWH\r" and the numbered reply lines) into link.instrument().
bool IdentifyText(Link& link);
// Dialect E identification ("MWH" acknowledged "SWH", then the identification block).
bool IdentifyBinary(Link& link);

// True when the identity record belongs to a supported instrument of the model key.
bool VerifyConnectedModel(const core::TInstrumentData& identity, std::string_view key);

// Sets variant from the end of a version text; no known suffix leaves it unchanged.
// The connected instrument passes its Variant field; projects take theirs through
// core::ProjectVariant when they are read.
void FirmwareVariant(std::string_view versionText, std::string& variant);

// Which search maps an identified model name.
enum class MappingUse { AutoIdentify, PortSearch };

struct IdentifiedModel {
    std::string_view modelName;
    std::string_view key;
    int group;
    std::string_view label;  // empty: the menu caption of key
    enum Scope { Both, PortSearchOnly, AutoIdentifyOnly } scope;
};

// The model of an identified model name for that search, nullptr when it has none.
const IdentifiedModel* MapModelName(std::string_view modelName, MappingUse use);
// The label the port dialog shows for a mapping.
std::string LabelOf(const IdentifiedModel& mapping);

// Identifies the instrument on the configured port when the model is "Auto Find": tries dialect A,
// then dialect E, for 4.32 s. Returns true when an instrument answered; key is its model key, or
// empty when it could not be identified or its name maps to no model here.
bool AutoIdentify(Link& link, ModelSelection& selection, std::string& key);

// What answered on the line when the configured model did not.
struct AnsweringInstrument {
    bool answered = false;  // an instrument of some dialect woke up
    std::string modelName;  // the name it gave (empty when it gave none)
    std::string key;        // the model it is served as; empty when this program has none for it
};

// Wakes the instrument on the configured port in dialect A, E and C in turn (one command wait each)
// and identifies the first that answers, without telling the user anything and without changing
// the model selection. A dialect whose whole connect attempt the line has just left unanswered
// (`heardNothingIn`) is not woken again; the others still are, since an instrument may keep
// silent to every dialect but its own (a QT 233 to everything but dialect C).
AnsweringInstrument IdentifyAnsweringInstrument(Link& link, std::optional<Dialect> heardNothingIn = std::nullopt);

}  // namespace kor::instrument
