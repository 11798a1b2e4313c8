// The report commands of the main window: Light report and Structure print open the print
// preview with the pages the layout computed (the counting pass equals the preview), the
// preview saves a PDF, and Header Setup opens the header dialog.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "app/reports/header_dialog.h"
#include "app/reports/report_preview.h"
#include "core/item_kind.h"
#include "printing/page_engine.h"
#include "printing/structure_print.h"
#include "text/catalogue.h"
#include "main_window_sandbox.h"

using kor::app::TfrmMainForm;
namespace kind = kor::core::kind;

namespace {

// n fuses of one block, each with a measurement of three lines.
void fill(kor::core::Project& project, int fuses) {
    kor::core::StructNode& top = project.tree.top();
    // The first child of the top node serves as the object, and an empty one is added if the tree
    // has none.
    kor::core::StructNode* object = top.childCount() ? top.child(0) : top.addChild({});
    kor::core::TStructItemData block;
    block.Type = kind::Block;
    block.Name = "Board";
    kor::core::StructNode* b = object->addChild(std::move(block));
    for (int i = 0; i < fuses; ++i) {
        kor::core::TStructItemData fuse;
        fuse.Type = kind::Fuse;
        fuse.Name = "F" + std::to_string(i + 1);
        // Even-indexed fuses get status 0 and odd-indexed ones get status 1, so both values appear
        // in the printout.
        fuse.Status = static_cast<uint8_t>(i % 2 == 0 ? 0 : 1);
        kor::core::StructNode* f = b->addChild(std::move(fuse));
        kor::core::TStructItemData m;
        m.Type = kind::Measurement;
        m.Name = "Zs";
        // Every fuse gets one measurement child with the same fixed result strings.
        m.ResText = {"X#PD01.02.24  10:11", "X#PR#L1Loop#Cb#AR#K023", "X#PR#L2Zs: 0.42#S258", "X#PR#L3Ik: 547 A"};
        f->addChild(std::move(m));
    }
}

// The value −1 stays in place if the preview runner was never called.
struct PreviewSeen {
    int documentPages = -1;
    int previewPages = -1;
    QString title;
};

}  // namespace

class ReportsPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each slot gets a fresh sandbox. Its temporary directory must be valid because the PDF
        // path is built inside it.
        box_ = std::make_unique<kor::test::MainWindowSandbox>();
        QVERIFY(box_->dir.isValid());
    }

    void cleanup() {
        box_.reset();
    }

    void lightReportPreviewShowsTheLaidOutPages() {
        TfrmMainForm window;
        window.show();
        kor::app::TfrmChildForm* form = window.newStructure();
        QVERIFY(form);
        // 120 fuses are enough to push the light report past a single page.
        fill(form->project(), 120);
        form->project().header.Operator1 = "Anna Berg";
        form->project().comments = {"All circuits tested."};
        // The menus are refreshed so the report actions reflect the new structure before their
        // enabled state is checked.
        window.refreshMenus();
        QAction* report = window.action(QStringLiteral("mmFilePreview"));
        QVERIFY(report && report->isEnabled());
        const QString pdf = box_->dir.filePath(QStringLiteral("report.pdf"));
        // Queues this path as the sandbox's answer when the preview asks where to save the PDF.
        box_->files.answer(pdf);
        PreviewSeen seen = runPreview([&] { report->trigger(); }, true);
        QVERIFY(seen.documentPages > 1);
        // The page count laid out by the document must match what the preview widget renders.
        QCOMPARE(seen.previewPages, seen.documentPages);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(box_->prompter.messages().empty());
    }

    void structurePrintPreviewEqualsTheCountingPass() {
        TfrmMainForm window;
        window.show();
        kor::app::TfrmChildForm* form = window.newStructure();
        fill(form->project(), 150);
        // The counting pass runs over the same top node the command prints, and the structure
        // preview must match its page count exactly.
        const kor::print::StructureCount count = kor::print::countStructurePages(form->project().tree.top(), false);
        QVERIFY(count.pages > 1);
        window.refreshMenus();
        QAction* structure = window.action(QStringLiteral("mmFilePrintStructure"));
        QVERIFY(structure && structure->isEnabled());
        PreviewSeen seen = runPreview([&] { structure->trigger(); }, false);
        QCOMPARE(seen.documentPages, count.pages);
        QCOMPARE(seen.previewPages, count.pages);
    }

    void headerSetupOpensTheDialogForTheActiveProject() {
        TfrmMainForm window;
        window.show();
        kor::app::TfrmChildForm* form = window.newStructure();
        form->project().header.Operator1 = "Anna";
        // A zero-delay timer runs inside the modal dialog's event loop. It checks that Operator1
        // came from the active project and then cancels, which lets trigger() return.
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<kor::app::TfrmHeader*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->field(kor::reports::HeaderField::Operator1)->text(), QStringLiteral("Anna"));
            dialog->cancelButton()->click();
        });
        window.action(QStringLiteral("mmFileHeadSetUp"))->trigger();
        // The header command must not be rejected as unavailable while a project is open.
        QVERIFY(!box_->prompter.saw(kor::text::Text("msgNotAvailable_35")));
    }

private:
    // Runs the command with the preview in force; reads the preview's own page count, and
    // saves the PDF through the toolbar when asked.
    PreviewSeen runPreview(const std::function<void()>& command, bool savePdf) {
        PreviewSeen seen;
        // The override runs in place of showing the preview and receives both the dialog and the
        // document it draws.
        kor::app::PreviewRunnerOverride runner([&](QPrintPreviewDialog& dialog, kor::print::PrintDocument& document) {
            auto* widget = dialog.findChild<QPrintPreviewWidget*>();
            QVERIFY(widget);
            // Forces the widget to lay out the pages now, because pageCount is otherwise read
            // before any paint happens.
            widget->updatePreview();
            seen.previewPages = widget->pageCount();
            seen.documentPages = document.pageCount();
            if (savePdf) {
                // The PDF action is looked up by object name in the preview's toolbar, and
                // triggering it uses the path queued in the sandbox.
                auto* pdf = dialog.findChild<QAction*>(QStringLiteral("actSaveAsPdf"));
                QVERIFY(pdf);
                pdf->trigger();
            }
        });
        command();
        return seen;
    }

    // Created in init() and destroyed in cleanup(), so every slot starts with its own sandbox.
    std::unique_ptr<kor::test::MainWindowSandbox> box_;
};

QTEST_MAIN(ReportsPreviewTest)
#include "reports_preview_test.moc"
