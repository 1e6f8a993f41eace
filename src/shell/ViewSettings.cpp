/*
 * Reads the state of a view's controls into a list and replays that list on another view. Reading
 * and applying walk the same filtered list of child widgets, so stored choice i belongs to control
 * i of the target. Applying first compares the number of controls, then each class and object
 * name, and leaves the view untouched on a mismatch. It then sets buttons, combo boxes and spin
 * fields, and in a second pass the tab pages and grid cells.
 */
#include "shell/ViewSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

namespace {

// The controls whose choice is kept, in the view's own order.
std::vector<QWidget*> Controls(const QWidget* view) {
    std::vector<QWidget*> controls;
    // A null view gives an empty list, so Of then returns settings that are Empty().
    if (!view)
        return controls;
    // findChildren searches recursively, so controls inside group boxes and tab pages are found
    // too.
    for (QWidget* child : view->findChildren<QWidget*>()) {
        // Only checkable buttons have a state to keep; a plain push button is left out.
        const auto* button = qobject_cast<QAbstractButton*>(child);
        if ((button && button->isCheckable()) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QSpinBox*>(child) || qobject_cast<QDoubleSpinBox*>(child) ||
            qobject_cast<QTabWidget*>(child) || qobject_cast<QTableWidget*>(child))
            controls.push_back(child);
    }
    return controls;
}

} // namespace

ViewSettings ViewSettings::Of(const QWidget* view) {
    ViewSettings settings;
    for (QWidget* control : Controls(view)) {
        Choice choice{control->metaObject()->className(), control->objectName()};
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            choice.value = button->isChecked() ? 1 : 0;
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            choice.value = combo->currentIndex();
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            choice.value = spin->value();
        else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(control))
            choice.number = doubleSpin->value();
        else if (auto* tabs = qobject_cast<QTabWidget*>(control))
            choice.value = tabs->currentIndex();
        else if (auto* grid = qobject_cast<QTableWidget*>(control)) {
            // Both are -1 when the grid has no current cell, which ApplyTo skips.
            choice.value = grid->currentRow();
            choice.column = grid->currentColumn();
        }
        settings.choices_.push_back(choice);
    }
    return settings;
}

void ViewSettings::ApplyTo(QWidget* view) const {
    const std::vector<QWidget*> controls = Controls(view);
    if (controls.size() != choices_.size())
        return;
    // The whole list is compared before the first change, so a mismatch at the last control cannot
    // leave the view half set.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->metaObject()->className() != choices_[i].className ||
            controls[i]->objectName() != choices_[i].name)
            return;
    // Choices first, the pages and the selected cells once the view has followed them.
    for (size_t i = 0; i < controls.size(); ++i) {
        const Choice& choice = choices_[i];
        QWidget* control = controls[i];
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // A radio button is switched on by its own click, never off.
            if (button->isChecked() != (choice.value != 0) &&
                (choice.value || !button->autoExclusive()))
                button->click();
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // The target's list may be shorter than the one read: a stored 4 leaves a box of 3
            // entries as it is, and so does -1, no selection.
            if (combo->currentIndex() != choice.value && choice.value >= 0 &&
                choice.value < combo->count()) {
                combo->setCurrentIndex(choice.value);
                // setCurrentIndex sends currentIndexChanged but not activated, which Qt keeps for
                // a user's choice, so handlers of activated need it sent here.
                emit combo->activated(choice.value);
            }
        } else if (auto* spin = qobject_cast<QSpinBox*>(control))
            spin->setValue(choice.value);
        else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(control))
            doubleSpin->setValue(choice.number);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        const Choice& choice = choices_[i];
        if (auto* tabs = qobject_cast<QTabWidget*>(controls[i])) {
            if (choice.value >= 0 && choice.value < tabs->count())
                tabs->setCurrentIndex(choice.value);
        } else if (auto* grid = qobject_cast<QTableWidget*>(controls[i])) {
            // Checked against the rows and columns the grid has now, after the first pass.
            if (choice.value >= 0 && choice.value < grid->rowCount() && choice.column >= 0 &&
                choice.column < grid->columnCount())
                grid->setCurrentCell(choice.value, choice.column);
        }
    }
}
