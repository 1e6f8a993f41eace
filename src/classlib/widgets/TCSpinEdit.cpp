/*
 * The number lives only in the line edit's text: reading parses that text afresh each time, and
 * writing formats a number into it. Setting, stepping and tidying on leaving the field all end in
 * SetText, and textChanged passes each resulting change on as Change. Range and increment are
 * consulted at the next read or write, so changing them leaves the shown text as it is.
 */
#include "classlib/widgets/TCSpinEdit.h"

#include "classlib/NumberText.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace classlib {

TCSpinEdit::TCSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(true);
    setKeyboardTracking(true);
    lineEdit()->setText("0");
    connect(lineEdit(), &QLineEdit::textChanged, this, &TCSpinEdit::Change);
}

int TCSpinEdit::CheckValue(int value) const {
    if (maxValue_ == minValue_)
        return value;
    // std::clamp needs ordered limits, so a maximum below the minimum counts as the minimum:
    // limits 10 and 5 turn 7 into 10.
    return std::clamp(value, minValue_, std::max(minValue_, maxValue_));
}

int TCSpinEdit::Value() const {
    return CheckValue(TypedValue().value_or(minValue_));
}

std::optional<int> TCSpinEdit::TypedValue() const {
    if (const std::optional<int> plain = StrToInt(Text()))
        return plain;
    bool ok = false;
    const int grouped = QLocale().toInt(lineEdit()->text().trimmed(), &ok);
    return ok ? std::optional<int>(grouped) : std::nullopt;
}

bool TCSpinEdit::InRange() const {
    const std::optional<int> typed = TypedValue();
    return typed && CheckValue(*typed) == *typed;
}

void TCSpinEdit::SetValue(int value) {
    SetText(IntToStr(CheckValue(value)));
}

std::string TCSpinEdit::Text() const {
    return lineEdit()->text().toStdString();
}

void TCSpinEdit::SetText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // Setting an equal text would still move the cursor and drop the selection and the undo
    // history.
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}

void TCSpinEdit::SetRange(int minimum, int maximum) {
    minValue_ = minimum;
    maxValue_ = maximum;
}

void TCSpinEdit::SetEditorEnabled(bool enabled) {
    editorEnabled_ = enabled;
    // Only the inner edit becomes read-only, not the spin box, so the arrows go on stepping.
    lineEdit()->setReadOnly(!enabled);
}

void TCSpinEdit::stepBy(int steps) {
    // Worked out in 64 bits, as a large increment could overflow an int. With range 0 to 100 and
    // increment 5, one step up from 98 gives 103, which SetValue writes as 100.
    const long long next =
        static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
    SetValue(static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())));
}

QValidator::State TCSpinEdit::validate(QString&, int&) const {
    // Any text may stand; Value reads what it can.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TCSpinEdit::stepEnabled() const {
    return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

// InRange is asked first because it also ensures that TypedValue holds a number to dereference.
void TCSpinEdit::focusOutEvent(QFocusEvent* event) {
    // A number outside the range, or a text that is none, stays as typed: setting another
    // value in its place would change what the user wrote without a word.
    if (InRange() && Text() != IntToStr(*TypedValue()))
        SetValue(*TypedValue());
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace classlib
