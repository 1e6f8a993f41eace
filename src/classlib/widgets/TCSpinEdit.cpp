#include "classlib/widgets/TCSpinEdit.h"

#include "classlib/NumberText.h"

#include <QLineEdit>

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
    return std::clamp(value, minValue_, std::max(minValue_, maxValue_));
}

int TCSpinEdit::Value() const {
    return CheckValue(StrToIntDef(Text(), minValue_));
}

void TCSpinEdit::SetValue(int value) {
    SetText(IntToStr(CheckValue(value)));
}

std::string TCSpinEdit::Text() const {
    return lineEdit()->text().toStdString();
}

void TCSpinEdit::SetText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}

void TCSpinEdit::SetRange(int minimum, int maximum) {
    minValue_ = minimum;
    maxValue_ = maximum;
}

void TCSpinEdit::SetEditorEnabled(bool enabled) {
    editorEnabled_ = enabled;
    lineEdit()->setReadOnly(!enabled);
}

void TCSpinEdit::stepBy(int steps) {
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

void TCSpinEdit::focusOutEvent(QFocusEvent* event) {
    const int value = Value();
    if (StrToInt(Text()) != value)
        SetValue(value);
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace classlib
