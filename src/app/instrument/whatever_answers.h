#pragma once
// How every conversation of the program reaches the instrument: the configured model is the first
// guess; when it does not answer, whatever instrument is on the line is identified and the
// conversation runs again with that model, while the configured model stays as it is. Download,
// Receive and Send of the instrument data all go this one way, so each takes as long to find
// that no instrument is there and each finds the same instruments.

#include <functional>

#include "instrument/models.h"

namespace kor::app {

class InstrumentSession;

// Runs conversation with the configured model, then, when it returns true (no instrument reached)
// and another model answers on the line, once more with that one. The "no connection" message
// of the first try is held back until it is clear that nothing else answers; a model the program
// cannot serve is named instead.
void reachWhateverAnswers(InstrumentSession& session,
                          const std::function<bool(kor::instrument::ModelSelection& model)>& conversation);

}  // namespace kor::app
