#pragma once

#include <QAbstractSpinBox>

#include <optional>
#include <string>

namespace classlib {

// A whole-number edit with up and down arrows. Its text is free: TypedValue reads the number
// typed, in plain digits or with the locale's group separators ("20.000" in German), and Value
// the same clamped to the range (the minimum when the text is no number). Leaving the field
// writes a typed number inside the range in plain digits; any other text is left as typed, for
// its owner to refuse. Setting the value from code writes the clamped value into the text.
// Every change of the text, typed or set, raises Change. With a minimum equal to the maximum
// there is no range.
//
// Owned by its parent widget. User-interface thread only.
class TCSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TCSpinEdit(QWidget* parent = nullptr);

    int Value() const;
    // The whole number the text gives; nothing when it gives none.
    std::optional<int> TypedValue() const;
    // True when the text gives a whole number inside the range.
    bool InRange() const;
    // Writes the value, clamped to the range, into the text.
    void SetValue(int value);
    std::string Text() const;
    void SetText(const std::string& text);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    void SetMaxValue(int value) { maxValue_ = value; }
    void SetRange(int minimum, int maximum);
    int Increment() const { return increment_; }
    void SetIncrement(int step) { increment_ = step; }
    // False: the text changes only through the arrows (and from code).
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool enabled);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void Change();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int CheckValue(int value) const;

    int minValue_ = 0;
    int maxValue_ = 100;
    int increment_ = 1;
    bool editorEnabled_ = true;
};

} // namespace classlib
