#pragma once
// Create protocol and Preview protocol without windows: choosing the object, numbering, the
// page list and filling. The program opens its protocol window on the result; kor-cli prints
// or writes it.

#include <string>

#include "core/project.h"
#include "core/prompter.h"
#include "reports/protocol_fill.h"
#include "reports/protocol_pages.h"

namespace kor::reports {

enum class ProtocolOutcome {
    NoObject,  // the selection belongs to no object: the command does nothing
    Declined,  // the protocol existed and the user kept it
    Empty,     // no page: nothing to show
    Ready,     // the page list is built; the window may open on page 1
};

struct ProtocolRun {
    ProtocolOutcome outcome = ProtocolOutcome::NoObject;
    core::StructNode* object = nullptr;
    TFileProtData_DE pages;
};

// Create: asks "msgReportCreated_70" when the object's protocol exists (no prompter: rebuild
// without asking), numbers the items, builds the page list and fills the object's items. The
// project is marked modified.
ProtocolRun createProtocol(core::Project& project, core::StructNode* selected, const FillContext& fill,
                           const StructureDrawingCounter& drawing, core::Prompter* prompter);
// Preview: the same without the question and without filling.
ProtocolRun previewProtocol(core::Project& project, core::StructNode* selected, const StructureDrawingCounter& drawing);

// What to tell the user when the page list is full and pages were left out of it.
std::string pagesLeftOutMessage(const TFileProtData_DE& pages);

}  // namespace kor::reports
