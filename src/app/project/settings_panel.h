#pragma once
// The settings panel of the selected item: name box, kind button, the settings boxes and the
// measurement list. It shows an item and reports what the user changes; the project window
// writes the changes into the item.

#include <QGroupBox>
#include <QIcon>
#include <QMap>
#include <QStringList>

#include "core/tree.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSpinBox;
class QToolButton;
class QAction;

namespace kor::app {

class SettingsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);

    QComboBox* nameBox() const { return nameBox_; }
    QToolButton* kindButton() const { return kindButton_; }
    QMenu* kindMenu() const { return kindMenu_; }
    QAction* kindAction(int kind) const { return kindActions_.value(kind); }
    // The control of a tag: the combo box (102, 104..111), spinner (103) or comment edit (112).
    QWidget* control(int tag) const { return controls_.value(tag); }
    QLabel* label(int tag) const { return labels_.value(tag); }
    QListWidget* measureList() const { return measureList_; }

    // Value lists of the settings boxes, by tag.
    void setValueLists(const QMap<int, QStringList>& lists);
    // Shows an item (null: nothing selected); nameList is offered by the name box.
    void showItem(const kor::core::StructNode* node, const QStringList& nameList, const QIcon& kindIcon);
    void setKindIcon(const QIcon& icon);

    // What a new item takes over from the panel (template preparation).
    bool controlEnabled(int tag) const;
    QString controlText(int tag) const;

signals:
    void nameEdited(const QString& name);  // typed or chosen from the list
    void nameLeft();                       // the name box lost the focus
    void nameReturnPressed();
    void settingEdited(int tag, const QString& value);
    void measureToggled(int entry, bool on);
    void kindChosen(int kind);
    void kindMenuAboutToShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildKindMenu();
    void setBoxesEnabled(bool enabled);
    // Shows a name whole; typing may make it no longer than 16 characters, or than it was shown
    // while it stays above 16.
    void setNameText(const QString& name);

    QComboBox* nameBox_ = nullptr;
    QToolButton* kindButton_ = nullptr;
    QMenu* kindMenu_ = nullptr;
    QMap<int, QAction*> kindActions_;
    QMap<int, QWidget*> controls_;
    QMap<int, QLabel*> labels_;
    QMap<int, QStringList> valueLists_;
    QListWidget* measureList_ = nullptr;
    bool filling_ = false;  // changes made while showing an item are not the user's
};

}  // namespace kor::app
