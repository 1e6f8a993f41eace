#pragma once

#include <QString>

#include <vector>

class QWidget;

// The choices made in a view's controls (combo boxes, check boxes and radio buttons, spin
// fields, tab pages and the current cell of grids), taken from one view and put into a new
// view of the same kind, as a user would set them again: each control that differs is changed
// through the signals a user's change sends, so that the view follows.
//
// Controls are matched by their place among the view's controls, their class and their name; a
// view laid out differently takes nothing. User-interface thread only.
class ViewSettings {
public:
    static ViewSettings Of(const QWidget* view);
    void ApplyTo(QWidget* view) const;
    bool Empty() const { return choices_.empty(); }

private:
    struct Choice {
        QString className;
        QString name;
        int value = 0;
        double number = 0;
        int column = 0;
    };
    std::vector<Choice> choices_;
};
