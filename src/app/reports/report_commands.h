#pragma once
// The report commands of the main window: the light report and the structure print of the
// active project window, each in the print preview.

class QWidget;
class QString;

namespace kor::app {

class TfrmChildForm;
class TfrmHeader;

// Light report: rows of the whole project at the window's Full / Medium / Low choice, the
// header texts checked as on OK of the header dialog (an over-long footer prints empty), the
// report date of the header dialog.
void previewLightReport(QWidget* parent, TfrmChildForm& form, TfrmHeader& header, const QString& logoFile);

// Structure print of the project's tree.
void previewStructure(QWidget* parent, TfrmChildForm& form);

}  // namespace kor::app
