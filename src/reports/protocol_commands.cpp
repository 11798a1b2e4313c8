/*
 * Runs the Create and Preview protocol commands. protocolObject picks the object for the
 * selection, and pagesFor numbers the tree when needed and builds the page list. Only Create asks
 * before rebuilding an existing protocol, and only Create fills the object's items once the list
 * has pages.
 */
#include "reports/protocol_commands.h"

#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::reports {

namespace {

ProtocolRun pagesFor(core::Project& project, core::StructNode& object, PageListMode mode,
                     const StructureDrawingCounter& drawing) {
    ProtocolRun run;
    run.object = &object;
    // Items are numbered only while the object's protocol has not been created, so an existing
    // protocol keeps its numbering.
    if (!object.data().Created.DE) numberItems(project.tree);
    run.pages = buildPageList(project.tree, object, mode, drawing);
    run.outcome = run.pages.pages.empty() ? ProtocolOutcome::Empty : ProtocolOutcome::Ready;
    return run;
}

}  // namespace

ProtocolRun createProtocol(core::Project& project, core::StructNode* selected, const FillContext& fill,
                           const StructureDrawingCounter& drawing, core::Prompter* prompter) {
    core::StructNode* object = protocolObject(project.tree, selected);
    // A default run has outcome NoObject and no object.
    if (!object) return {};
    if (object->data().Created.DE && prompter &&
        prompter->question(text::Text("msgReportCreated_70"), text::Text("mbcWarning_20"), core::Buttons::YesNo) !=
            core::Answer::Yes) {
        return {ProtocolOutcome::Declined, object, {}};
    }
    ProtocolRun run = pagesFor(project, *object, PageListMode::Create, drawing);
    // Filling and marking the project modified happen only when the page list has pages; an Empty
    // run leaves every item as it was.
    if (run.outcome == ProtocolOutcome::Ready) {
        fillObject(*object, fill);
        project.modified = true;
    }
    return run;
}

ProtocolRun previewProtocol(core::Project& project, core::StructNode* selected, const StructureDrawingCounter& drawing) {
    core::StructNode* object = protocolObject(project.tree, selected);
    if (!object) return {};
    return pagesFor(project, *object, PageListMode::Preview, drawing);
}

std::string pagesLeftOutMessage(const TFileProtData_DE& pages) {
    return text::TextWith("msgProtocolPagesLeftOut_70",
                          {std::to_string(kMaxPageEntries), std::to_string(pages.leftOut)});
}

}  // namespace kor::reports
