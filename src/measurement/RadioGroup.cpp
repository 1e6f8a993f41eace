/*
 * Gathers the radio buttons of the box into a button group on first use, which is why every
 * accessor goes through Buttons. User clicks and SetItemIndex both end in Click.
 */
#include "measurement/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {}

QButtonGroup& RadioGroup::Buttons() const {
    // Buttons placed inside after this first call get no number.
    if (!buttons_) {
        auto* self = const_cast<RadioGroup*>(this);
        buttons_ = new QButtonGroup(self);
        int id = 0;
        for (QRadioButton* button :
             findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            buttons_->addButton(button, id++);
        // Checking a button from code does not raise idClicked, so SetItemIndex emits Click
        // itself.
        connect(buttons_, &QButtonGroup::idClicked, self, [self](int) { emit self->Click(); });
    }
    return *buttons_;
}

int RadioGroup::ItemIndex() const {
    return Buttons().checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    QButtonGroup& buttons = Buttons();
    QAbstractButton* wanted = buttons.button(index);
    if (wanted == buttons.checkedButton())
        return;
    if (wanted) {
        wanted->setChecked(true);
    } else {
        // No button chosen: a group that allows none for the moment.
        buttons.setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, hence the brief switch.
        if (QAbstractButton* checked = buttons.checkedButton())
            checked->setChecked(false);
        buttons.setExclusive(true);
    }
    emit Click();
}

int RadioGroup::Count() const {
    return int(Buttons().buttons().size());
}

QAbstractButton* RadioGroup::Item(int index) const {
    return Buttons().button(index);
}
