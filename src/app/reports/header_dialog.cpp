/*
 * Edits the texts that head and close a report, and shows the project's instrument data read-only.
 * build creates every control once; each showing goes through prepare, which fills them from the
 * project window or, without one, from the settings. While the footer and comments are typed, they
 * are measured in the report's fonts, and an edit that overfills them is undone with a beep.
 * savedComments_ and savedCaret_ hold the last accepted comments, and reverting_ keeps the
 * dialog's own text changes from being judged as typing. OK writes into the project, checks widths
 * and stores fitting texts in the settings.
 */
#include "app/reports/header_dialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/file_chooser.h"
#include "app/common/icons.h"
#include "app/common/prompter.h"
#include "app/main/configuration.h"
#include "app/project/child_form.h"
#include "app/project/project_text.h"
#include "printing/light_report_print.h"

namespace kor::app {

namespace rep = kor::reports;

namespace {

// Group box captions are framed by two blanks on each side.
QString framed(const char* key) { return QStringLiteral("  ") + catalogueText(key) + QStringLiteral("  "); }

// A dialog taller than this share of the primary screen's available height is cut to it; 1040
// pixels give a limit of 956.
constexpr double kMaxScreenShare = 0.92;

}  // namespace

TfrmHeader::TfrmHeader(kor::core::Settings& settings, const QString& logoFile, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      measure_(std::make_unique<kor::print::ReportTextMeasure>()),
      bands_(kor::print::lightReportHeaderBands()) {
    setObjectName(QStringLiteral("frmHeader"));
    setWindowTitle(catalogueText("frmHeader_30") + QStringLiteral("  "));
    setWindowIcon(commandIcon(QStringLiteral("kor-software")));
    setModal(true);
    // build must run first, because the date, logo and size steps below use the controls it makes.
    build();
    date_->setDate(QDate::currentDate());
    // A logo file that has gone since it was chosen is ignored.
    if (!logoFile.isEmpty() && QFileInfo::exists(logoFile)) logoFile_ = logoFile;
    showLogo();
    // Without a primary screen the dialog keeps its size hint. When it is cut, it keeps the hinted
    // width.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int limit = static_cast<int>(screen->availableGeometry().height() * kMaxScreenShare);
        if (sizeHint().height() > limit) resize(sizeHint().width(), limit);
    }
}

TfrmHeader::~TfrmHeader() = default;

void TfrmHeader::build() {
    auto* layout = new QVBoxLayout(this);

    auto* header = new QGroupBox(framed("gbHeader_30"), this);
    header->setObjectName(QStringLiteral("gbHeader"));
    header->setToolTip(catalogueText("HeaderHint_70"));
    auto* grid = new QGridLayout(header);
    grid->addWidget(new QLabel(catalogueText("qrlOperator_30"), header), 0, 0);
    grid->addWidget(new QLabel(catalogueText("qrlTestSite_30"), header), 0, 1);
    // There is one line edit per entry of kHeaderFields, named after its settings key. Hidden
    // fields are still filled and copied.
    for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields) {
        auto* edit = new QLineEdit(header);
        edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(spec.settingsValue));
        edit->setMaxLength(spec.maxLength);
        // The field's enum value picks its cell: value 4 goes to grid row 1 + 4 % 3 = 2, column 4
        // / 3 = 1.
        const int index = static_cast<int>(spec.field);
        // Operator lines in the left column, test-site lines in the right one.
        grid->addWidget(edit, 1 + index % 3, index / 3);
        edit->setVisible(spec.shown);
        // textEdited fires only for user edits, not for setText, so filling the fields does not
        // count as a change.
        connect(edit, &QLineEdit::textEdited, this, &TfrmHeader::onHeaderEdited);
        connect(edit, &QLineEdit::textEdited, edit, [edit, limit = spec.maxLength](const QString& t) {
            // Once a longer text is edited down to the limit it is a typed text like any other.
            if (t.size() <= limit) edit->setMaxLength(limit);
        });
        fields_[static_cast<size_t>(index)] = edit;
    }
    layout->addWidget(header);

    auto* instrument = new QGroupBox(framed("qrlInstrumentsData_30"), this);
    auto* form = new QFormLayout(instrument);
    const char* labels[] = {"qrlType_8", "qrlModel_8", "qrlSerNo_12", "qrlProducer_12"};
    for (size_t i = 0; i < instrument_.size(); ++i) {
        instrument_[i] = new QLineEdit(instrument);
        instrument_[i]->setReadOnly(true);
        form->addRow(catalogueText(labels[i]), instrument_[i]);
    }
    auto* dateBox = new QGroupBox(framed("qrlTestDate_30"), this);
    auto* dateLayout = new QVBoxLayout(dateBox);
    date_ = new QDateEdit(dateBox);
    date_->setObjectName(QStringLiteral("dtpDate"));
    date_->setCalendarPopup(true);
    dateLayout->addWidget(date_);
    dateLayout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(instrument, 2);
    row->addWidget(dateBox, 1);
    layout->addLayout(row);

    auto* commentsBox = new QGroupBox(framed("gbComments_30"), this);
    commentsBox->setToolTip(catalogueText("CommentsHint_70"));
    auto* commentsLayout = new QVBoxLayout(commentsBox);
    comments_ = new QPlainTextEdit(commentsBox);
    comments_->setObjectName(QStringLiteral("reComments"));
    // Without wrapping, each line in the editor is one comment line as it is measured and printed.
    comments_->setLineWrapMode(QPlainTextEdit::NoWrap);
    commentsLayout->addWidget(comments_);
    // textChanged also fires for setPlainText and clear; reverting_ keeps onCommentsChanged from
    // judging the dialog's own changes.
    connect(comments_, &QPlainTextEdit::textChanged, this, &TfrmHeader::onCommentsChanged);
    // The caret to go back to is where it stood before the edit: moves between edits count.
    connect(comments_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // During an edit the text already differs from savedComments_, so the caret the edit moved
        // is not recorded here. onCommentsChanged records it once the edit is accepted.
        if (!reverting_ && comments_->toPlainText() == savedComments_) savedCaret_ = comments_->textCursor().position();
    });
    layout->addWidget(commentsBox, 1);

    auto* footerBox = new QGroupBox(framed("gbFooter_30"), this);
    footerBox->setToolTip(catalogueText("FooterHint_70"));
    auto* footerLayout = new QVBoxLayout(footerBox);
    footer_ = new QLineEdit(footerBox);
    footer_->setObjectName(QStringLiteral("edtFooter"));
    footerLayout->addWidget(footer_);
    // Unlike the header lines, the footer marks the project modified as soon as it is typed in.
    connect(footer_, &QLineEdit::textEdited, this, &TfrmHeader::onFooterEdited);
    layout->addWidget(footerBox);

    // The logo picture with its buttons; hidden unless this configuration offers the logo.
    auto* logoRow = new QHBoxLayout;
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("imLogo"));
    logo_->setFixedSize(160, 60);
    logo_->setFrameShape(QFrame::StyledPanel);
    logo_->setAlignment(Qt::AlignCenter);
    insertLogo_ = new QPushButton(catalogueText("btnInsertLogo_15"), this);
    clearLogo_ = new QPushButton(catalogueText("btnClearLogo_15"), this);
    logoRow->addWidget(logo_);
    logoRow->addWidget(insertLogo_);
    logoRow->addWidget(clearLogo_);
    logoRow->addStretch(1);
    layout->addLayout(logoRow);
    // Hiding covers the picture and both buttons; a logo file chosen earlier is still loaded and
    // kept.
    const bool logoOffered = offered(Feature::ReportLogo);
    for (QWidget* w : {static_cast<QWidget*>(logo_), static_cast<QWidget*>(insertLogo_), static_cast<QWidget*>(clearLogo_)})
        w->setVisible(logoOffered);
    connect(insertLogo_, &QPushButton::clicked, this, &TfrmHeader::insertLogo);
    connect(clearLogo_, &QPushButton::clicked, this, &TfrmHeader::clearLogo);

    auto* buttons = new QHBoxLayout;
    loadDefault_ = new QPushButton(catalogueText("btnLoadDefault_15"), this);
    saveDefault_ = new QPushButton(catalogueText("btnSaveDefault_15"), this);
    ok_ = new QPushButton(catalogueText("btnOK_8"), this);
    cancel_ = new QPushButton(catalogueText("btnCancel_8"), this);
    ok_->setDefault(true);
    buttons->addWidget(loadDefault_);
    buttons->addWidget(saveDefault_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(loadDefault_, &QPushButton::clicked, this, &TfrmHeader::loadDefaults);
    connect(saveDefault_, &QPushButton::clicked, this, &TfrmHeader::saveDefaults);
    connect(ok_, &QPushButton::clicked, this, &TfrmHeader::onOk);
    connect(cancel_, &QPushButton::clicked, this, &TfrmHeader::onCancel);
}

int TfrmHeader::execFor(TfrmChildForm* form) {
    prepare(form);
    return exec();
}

// Resets the per-showing flags, so a change found in an earlier showing does not mark this project
// modified.
void TfrmHeader::prepare(TfrmChildForm* form) {
    form_ = form;
    headerChanged_ = false;
    loadingDefaults_ = false;
    // Without a project window the instrument fields show an empty TInstrumentData.
    const kor::core::TInstrumentData none;
    const kor::core::TInstrumentData& identity = form ? form->project().instrument : none;
    instrument_[0]->setText(toQt(identity.InstrumentName));
    instrument_[1]->setText(toQt(identity.ModelName));
    instrument_[2]->setText(toQt(identity.SerialNumber));
    instrument_[3]->setText(toQt(identity.FirmwareData));
    copyFromProject(form);
    savedComments_ = comments_->toPlainText();
    savedCaret_ = 0;
    QTextCursor cursor = comments_->textCursor();
    cursor.setPosition(0);
    comments_->setTextCursor(cursor);
}

// QLineEdit cuts a text longer than its maximum length on setText, so the limit is raised to the
// text's length first. With a limit of 40, a stored 55-character line gets 55 and appears whole.
// The handler in build puts 40 back once the user edits it down to 40 or fewer.
void TfrmHeader::showFieldText(const rep::HeaderFieldSpec& spec, const QString& text) {
    // The limit is for typing: a longer text that is already there stays whole.
    QLineEdit* edit = field(spec.field);
    edit->setMaxLength(std::max(spec.maxLength, static_cast<int>(text.size())));
    edit->setText(text);
}

void TfrmHeader::copyFromProject(TfrmChildForm* form) {
    // This is set while the texts are replaced, so onCommentsChanged and the caret handler ignore
    // the changes it makes.
    reverting_ = true;
    if (form) {
        const kor::core::Project& p = form->project();
        for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields)
            showFieldText(spec, toQt(rep::HeaderText(p.header, spec.field)));
        footer_->setText(toQt(p.header.Footer));
        QStringList lines;
        for (const std::string& line : p.comments) lines << toQt(line);
        comments_->setPlainText(lines.join(QLatin1Char('\n')));
    } else {
        // Missing values leave the fields as they are.
        for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields) {
            // Without a project the comments and the date stay as they are.
            if (auto v = settings_.value(spec.settingsValue)) showFieldText(spec, toQt(*v));
        }
        if (auto v = settings_.value(rep::kFooterValue)) footer_->setText(toQt(*v));
    }
    // The loaded comments become the baseline that typed changes are judged against.
    savedComments_ = comments_->toPlainText();
    reverting_ = false;
}

std::vector<std::string> TfrmHeader::commentLines() const {
    return rep::SplitMemoLines(toStd(comments_->toPlainText()));
}

void TfrmHeader::copyToProject(TfrmChildForm* form) {
    // headerChanged_ is set here but never cleared, so a change stays recorded until the next
    // prepare.
    if (!form) return;
    kor::core::Project& p = form->project();
    const kor::core::ReportHeader before = p.header;
    const std::vector<std::string> commentsBefore = p.comments;
    // HeaderText gives a writable reference into the header for each field.
    for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields) rep::HeaderText(p.header, spec.field) = toStd(field(spec.field)->text());
    p.header.Footer = toStd(footer_->text());
    p.comments = commentLines();
    // Changed comments or footer are as much a change of the project as changed header lines:
    // closing without a save prompt would lose them.
    if (p.header != before || p.comments != commentsBefore) headerChanged_ = true;
}

rep::HeaderCheck TfrmHeader::checkWidths(const std::string& footer, const std::vector<std::string>& comments) const {
    // When any text is too long, one message from the check's key is shown before the check is
    // returned; onOk and the light report preview both use it.
    const rep::HeaderCheck check = rep::CheckHeaderWidths(*measure_, bands_, footer, comments);
    if (!check.ok()) prompter().info(kor::text::Text(check.messageKey()));
    return check;
}

void TfrmHeader::onOk() {
    // The texts go into the project before the check, so too-long texts are kept in the project as
    // well.
    copyToProject(form_);
    const std::vector<std::string> lines = commentLines();
    const rep::HeaderCheck check = checkWidths(toStd(footer_->text()), lines);
    textsTooLong_ = !check.ok();
    // Only texts that fit are remembered in the settings as the last confirmed ones; comments are
    // never stored there.
    if (check.ok()) {
        for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields)
            settings_.setValue(spec.settingsValue, toStd(field(spec.field)->text()));
        settings_.setValue(rep::kFooterValue, toStd(footer_->text()));
    }
    if (form_ && headerChanged_) form_->setModified(true);
    // The dialog is accepted even when the check failed; textsTooLong_ tells the caller.
    accept();
}

void TfrmHeader::onCancel() {
    // Puts back the project's texts, or the settings' ones without a project, so the next showing
    // starts from them; the project is not touched.
    copyFromProject(form_);
    reject();
}

// A missing default key leaves its field as it is. Comments are always emptied, and a project
// window is marked modified at once.
void TfrmHeader::loadDefaults() {
    loadingDefaults_ = true;
    for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields) {
        if (auto v = settings_.value(spec.defaultValue)) showFieldText(spec, toQt(*v));
    }
    if (auto v = settings_.value(rep::kFooterDefaultValue)) footer_->setText(toQt(*v));
    comments_->clear();
    if (form_) {
        headerChanged_ = true;
        form_->setModified(true);
    }
    loadingDefaults_ = false;
}

void TfrmHeader::saveDefaults() {
    // Writes the default keys, not the last-confirmed ones that OK writes; comments are not part
    // of the defaults.
    for (const rep::HeaderFieldSpec& spec : rep::kHeaderFields)
        settings_.setValue(spec.defaultValue, toStd(field(spec.field)->text()));
    settings_.setValue(rep::kFooterDefaultValue, toStd(footer_->text()));
}

void TfrmHeader::onHeaderEdited() {
    // This only records the change; the project is marked modified on OK.
    if (form_) headerChanged_ = true;
}

void TfrmHeader::onFooterEdited() {
    if (form_) form_->setModified(true);
    // Typing may fill 80 % of the footer band: the character that overfills it goes (and the
    // end of a pasted text, as far as it overfills).
    auto fits = [this](const QString& t) {
        return rep::FitsShare(*measure_, toStd(t), bands_.footerFont, bands_.footerBandWidth, rep::kFooterTypingShare);
    };
    QString text = footer_->text();
    if (fits(text)) return;
    while (!text.isEmpty() && !fits(text)) text.chop(1);
    footer_->setText(text);
    footer_->setCursorPosition(static_cast<int>(text.size()));
    // Each edit gives one beep and one refusal, however many characters were cut.
    refuse();
}

bool TfrmHeader::commentFits(const std::string& line) const {
    return rep::FitsShare(*measure_, line, bands_.commentFont, bands_.summaryBandWidth, rep::kCommentTypingShare);
}

void TfrmHeader::onCommentsChanged() {
    if (reverting_) return;
    const QString text = comments_->toPlainText();
    // Too many lines refuse the edit outright, before any width is measured.
    bool refused = rep::MemoLineCount(toStd(text)) > rep::kMaxCommentLines;
    if (!refused) {
        // A line may come too wide from the project file (it is checked on OK); only a line
        // that this change made too wide is refused.
        const std::vector<std::string> before = rep::SplitMemoLines(toStd(savedComments_));
        for (const std::string& line : rep::SplitMemoLines(toStd(text))) {
            // A too-wide line survives only while it is unchanged. Typing one character into a
            // too-wide line from the project makes a text that is not in the baseline, so that
            // edit is refused.
            if (!commentFits(line) && std::find(before.begin(), before.end(), line) == before.end()) {
                refused = true;
                break;
            }
        }
    }
    if (!refused) {
        // An accepted edit becomes the new baseline, with the caret where the edit left it.
        savedComments_ = text;
        savedCaret_ = comments_->textCursor().position();
        return;
    }
    reverting_ = true;
    comments_->setPlainText(savedComments_);
    QTextCursor cursor = comments_->textCursor();
    // The saved caret is clamped to the length of the restored text.
    cursor.setPosition(std::min(savedCaret_, static_cast<int>(savedComments_.size())));
    comments_->setTextCursor(cursor);
    reverting_ = false;
    refuse();
}

void TfrmHeader::refuse() {
    ++refusals_;
    QApplication::beep();
}

QDate TfrmHeader::reportDate() const { return date_->date(); }

QString TfrmHeader::instrumentText(int index) const {
    // An index outside 0 to 3 gives an empty string.
    return index >= 0 && index < static_cast<int>(instrument_.size()) ? instrument_[static_cast<size_t>(index)]->text()
                                                                      : QString();
}

void TfrmHeader::insertLogo() {
    // Bitmaps as before, and the PNG and JPEG files that logos mostly come as today.
    const QString file = fileChooser().openFile(this, catalogueText("LogoTitle_30"), QString(), catalogueText("LogoFilter_30"));
    if (file.isEmpty()) return;
    // A file that does not decode as an image is ignored without a message, and the previous logo
    // stays.
    if (QImageReader(file).read().isNull()) return;
    logoFile_ = file;
    // The path is stored in the settings before logoChanged is emitted, so receivers find it
    // written.
    settings_.setValue(rep::kReportLogoValue, toStd(file));
    showLogo();
    emit logoChanged(logoFile_);
}

void TfrmHeader::clearLogo() {
    logoFile_.clear();
    settings_.setValue(rep::kReportLogoValue, std::string());
    showLogo();
    emit logoChanged(logoFile_);
}

void TfrmHeader::showLogo() {
    QPixmap picture;
    // A file that fails to load leaves the pixmap null, and the label shows nothing.
    if (!logoFile_.isEmpty()) picture.load(logoFile_);
    // The picture is scaled to fit the fixed 160×60 label, keeping its proportions.
    logo_->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace kor::app
