/*
 * Builds the panel that shows one selected structure item and turns the user's edits into signals.
 * The constructor lays out a name box, a kind menu button, one control per entry of
 * kSettingsControls placed two label/control pairs per grid row, and a checkable measure list. It
 * keeps every control and label in controls_ and labels_ under its tag, so later calls find them
 * by tag alone. showItem fills all controls from a node while filling_ is set, and every change
 * handler checks that flag, so only the user's own changes are emitted. setValueLists refreshes
 * the lists of the setting boxes without losing their text, and controlEnabled and controlText
 * read the shown state back.
 */
#include "app/project/settings_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/project/project_text.h"
#include "app/project/settings_controls.h"
#include "core/item_kind.h"
#include "core/measure_list.h"

namespace kor::app {

using kor::core::StructNode;

namespace {
// Typing stops at this length; a longer name that already exists is shown and kept whole.
constexpr int kNameMaxLength = 16;
// The spin box range, shared with numberOrOne so a stored number outside it is never shown.
constexpr int kNumberMin = 1;
constexpr int kNumberMax = 1000;

// Items with settings of their own; every other kind shows only its name.
bool kindHasSettings(int32_t k) {
    return k == kor::core::kind::Object || k == kor::core::kind::Block || k == kor::core::kind::Fuse ||
           k == kor::core::kind::Rcd;
}

// Turns a stored setting into the spin box value: the text is trimmed and parsed, and empty text,
// a non-number or a value outside 1..1000 gives 1; for example " 25 " gives 25, while "0" and
// "abc" give 1.
int numberOrOne(const std::string& text) {
    bool ok = false;
    const int n = QString::fromStdString(text).trimmed().toInt(&ok);
    return (ok && n >= kNumberMin && n <= kNumberMax) ? n : 1;
}
}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QGroupBox(parent) {
    setTitle(catalogueText("gbSettings_15"));
    setObjectName(QStringLiteral("gbSettings"));
    auto* outer = new QVBoxLayout(this);
    // Two label/control pairs per row keep the panel low, so the tree below keeps its room.
    auto* grid = new QGridLayout;
    // Only the control columns 1 and 3 stretch, so labels keep their natural width and the two
    // controls of a row share the extra room.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);

    nameBox_ = new QComboBox(this);
    nameBox_->setObjectName(QStringLiteral("cbObjectName"));
    nameBox_->setEditable(true);
    // NoInsert keeps typed names out of the list; the list comes only from the nameList given to
    // showItem.
    nameBox_->setInsertPolicy(QComboBox::NoInsert);
    // Sets the starting length limit of 16 before anything is shown.
    setNameText({});
    // The filter reports focus loss and Return of the name box (see eventFilter).
    nameBox_->installEventFilter(this);
    connect(nameBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (filling_) return;
        // Once a long name is edited down to 16 characters it is a typed name like any other.
        if (t.size() <= kNameMaxLength) nameBox_->lineEdit()->setMaxLength(kNameMaxLength);
        emit nameEdited(t);
    });
    connect(nameBox_, &QComboBox::activated, this, [this](int index) {
        if (filling_) return;
        const QString chosen = nameBox_->itemText(index);
        // A chosen entry goes through setNameText, so an entry longer than 16 characters is shown
        // whole and raises the limit to its own length.
        setNameText(chosen);
        emit nameEdited(chosen);
    });
    auto* nameLabel = new QLabel(catalogueText("lbObjectName_15"), this);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameBox_, 0, 1);
    labels_.insert(kTagName, nameLabel);
    controls_.insert(kTagName, nameBox_);

    kindButton_ = new QToolButton(this);
    kindButton_->setObjectName(QStringLiteral("btnItemType"));
    kindButton_->setPopupMode(QToolButton::InstantPopup);
    kindMenu_ = new QMenu(kindButton_);
    kindButton_->setMenu(kindMenu_);
    connect(kindMenu_, &QMenu::aboutToShow, this, &SettingsPanel::kindMenuAboutToShow);
    buildKindMenu();
    grid->addWidget(new QLabel(catalogueText("lbItemType_15"), this), 0, 2);
    grid->addWidget(kindButton_, 0, 3, Qt::AlignLeft);
    int place = 2;  // grid cells after the name and kind pair, two per row

    for (const auto& c : kSettingsControls) {
        auto* label = new QLabel(catalogueText(c.labelKey), this);
        QWidget* control = nullptr;
        const int tag = c.tag;
        if (tag == kTagNumber) {
            auto* spin = new QSpinBox(this);
            spin->setRange(kNumberMin, kNumberMax);
            connect(spin, &QSpinBox::valueChanged, this, [this](int v) {
                // The number travels as text, so every setting reaches listeners through the same
                // settingEdited(tag, string) form.
                if (!filling_) emit settingEdited(kTagNumber, QString::number(v));
            });
            control = spin;
        } else if (tag == kTagComment) {
            auto* edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) {
                if (!filling_) emit settingEdited(kTagComment, t);
            });
            control = edit;
        } else {
            auto* box = new QComboBox(this);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, tag](const QString& t) {
                if (!filling_) emit settingEdited(tag, t);
            });
            // Choosing a list entry reports that entry's text for the box's tag, just as typing
            // does.
            connect(box, &QComboBox::activated, this, [this, tag, box](int index) {
                if (!filling_) emit settingEdited(tag, box->itemText(index));
            });
            control = box;
        }
        // The tag property lets code that holds only the widget find which setting it edits.
        control->setProperty("tag", tag);
        // place / 2 gives the row and place % 2 picks the left pair (columns 0 and 1) or the right
        // pair (columns 2 and 3); the first setting has place 2, so row 1 left, and place 5 lands
        // in row 2, columns 2 and 3.
        grid->addWidget(label, place / 2, (place % 2) * 2);
        grid->addWidget(control, place / 2, (place % 2) * 2 + 1);
        ++place;
        labels_.insert(tag, label);
        controls_.insert(tag, control);
    }

    auto* measures = new QGroupBox(catalogueText("gbMeasure_15"), this);
    auto* measureLayout = new QVBoxLayout(measures);
    measureList_ = new QListWidget(measures);
    for (const auto& m : kor::core::kMeasureList) {
        auto* item = new QListWidgetItem(catalogueText(m.labelKey), measureList_);
        // UserRole holds the entry's index in kMeasureList; showItem uses it to look up the
        // entry's kind and measureToggled reports it.
        item->setData(Qt::UserRole, m.entry);
        // Without ItemIsEnabled every item starts greyed out; showItem enables only the items of
        // the shown kind.
        item->setFlags(Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // itemChanged also fires when showItem sets check states, so the filling_ check is what keeps
    // those from being reported as user toggles.
    connect(measureList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) emit measureToggled(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    // Gives the list room for about six rows of text.
    measureList_->setMinimumHeight(6 * measureList_->fontMetrics().height());
    measureLayout->addWidget(measureList_);
    outer->addWidget(measures);
}

void SettingsPanel::buildKindMenu() {
    for (const auto& e : kKindMenu) {
        QAction* a = kindMenu_->addAction(catalogueText(e.captionKey));
        a->setData(e.kind);
        // A hidden action still exists and stays reachable through kindAction.
        a->setVisible(e.shown);
        const int k = e.kind;
        // The panel only reports the choice; the icon changes when setKindIcon or showItem is
        // called.
        connect(a, &QAction::triggered, this, [this, k] { emit kindChosen(k); });
        kindActions_.insert(k, a);
    }
}

// The previous filling_ value is restored rather than cleared, so a call made while filling leaves
// the flag set.
void SettingsPanel::setValueLists(const QMap<int, QStringList>& lists) {
    valueLists_ = lists;
    const bool wasFilling = filling_;
    filling_ = true;
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        auto* box = qobject_cast<QComboBox*>(controls_.value(it.key()));
        // Tags without a combo box are skipped, and so is the name box, whose list comes from
        // showItem.
        if (!box || box == nameBox_) continue;
        const QString text = box->currentText();
        // clear() also empties the edit text, which is why the text is saved before and put back
        // after.
        box->clear();
        box->addItems(it.value());
        box->setEditText(text);
    }
    filling_ = wasFilling;
}

void SettingsPanel::setNameText(const QString& name) {
    // A line edit cuts what it is given to its maximum length: a longer name raises the limit
    // to its own length, so the user may edit it (and type back what was taken away) until it
    // is edited down to 16 characters.
    nameBox_->lineEdit()->setMaxLength(std::max(kNameMaxLength, static_cast<int>(name.size())));
    nameBox_->setEditText(name);
}

void SettingsPanel::setBoxesEnabled(bool enabled) {
    for (const auto& c : kSettingsControls) {
        // Every tag of kSettingsControls has a control and a label from the constructor; the name
        // box and its label are not touched here but in showItem.
        controls_.value(c.tag)->setEnabled(enabled);
        labels_.value(c.tag)->setEnabled(enabled);
    }
}

void SettingsPanel::setKindIcon(const QIcon& icon) { kindButton_->setIcon(icon); }

void SettingsPanel::showItem(const StructNode* node, const QStringList& nameList, const QIcon& kindIcon) {
    // Set for the whole fill and cleared at the end, not restored.
    filling_ = true;
    const int32_t k = node ? node->data().Type : kor::core::kind::None;
    const bool withSettings = node && kindHasSettings(k);
    setBoxesEnabled(true);
    // The net result is that the setting controls are enabled only for a node whose kind has
    // settings.
    if (!withSettings) setBoxesEnabled(false);

    nameBox_->clear();
    // The list is replaced before the name is set, because clear() empties the edit text.
    nameBox_->addItems(nameList);
    setNameText(node ? QString::fromStdString(node->data().Name) : QString());
    // The top node (no parent) and measurement items cannot be renamed; with no node the box is
    // disabled too.
    const bool nameEnabled = node && node->parent() && !kor::core::kind::isMeasurement(k);
    nameBox_->setEnabled(nameEnabled);
    labels_.value(kTagName)->setEnabled(nameEnabled);

    const kor::core::ItemSettings& s = node ? node->data().settings() : kor::core::ItemSettings{};
    for (const auto& c : kSettingsControls) {
        // c.field is a pointer to a member of ItemSettings, which picks this control's string;
        // kinds without settings show empty text.
        const std::string value = withSettings ? s.*c.field : std::string();
        QWidget* w = controls_.value(c.tag);
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            spin->setValue(numberOrOne(value));
            // clear() blanks the shown text, so a kind without settings shows no number instead of
            // 1.
            if (!withSettings) spin->clear();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(QString::fromStdString(value));
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            box->setEditText(QString::fromStdString(value));
        }
    }

    for (int row = 0; row < measureList_->count(); ++row) {
        QListWidgetItem* item = measureList_->item(row);
        const int entry = item->data(Qt::UserRole).toInt();
        // Only measures whose entry kind equals the shown item's kind are enabled; with no node
        // every item is disabled and unchecked.
        const bool ofKind = node && kor::core::kMeasureList[static_cast<size_t>(entry)].kind == k;
        item->setFlags(ofKind ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled) : Qt::ItemIsUserCheckable);
        // ofKind is tested first, so node is non-null whenever measure() is called.
        item->setCheckState(ofKind && node->data().measure(entry) ? Qt::Checked : Qt::Unchecked);
    }

    kindButton_->setIcon(kindIcon);
    kindButton_->setEnabled(node != nullptr);
    filling_ = false;
}

bool SettingsPanel::controlEnabled(int tag) const {
    const QWidget* w = controls_.value(tag);
    // An unknown tag gives false.
    return w && w->isEnabled();
}

QString SettingsPanel::controlText(int tag) const {
    const QWidget* w = controls_.value(tag);
    // The spin value is given as text, in the same form settingEdited uses; an unknown tag gives
    // an empty string.
    if (const auto* spin = qobject_cast<const QSpinBox*>(w)) return QString::number(spin->value());
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
    return {};
}

bool SettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nameBox_) {
        // Focus loss is not reported while the panel is being filled.
        if (event->type() == QEvent::FocusOut && !filling_) {
            emit nameLeft();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit nameReturnPressed();
                // Returning true consumes the key, so Return goes no further than this signal.
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace kor::app
