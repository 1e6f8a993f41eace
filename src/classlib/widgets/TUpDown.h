#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace classlib {

// Two arrow buttons that step a whole number between a minimum and a maximum, without wrapping.
// The position is shown in the associated edit (when there is one) as plain decimal digits.
// The arrows take no focus; the keyboard steps the value in the associated edit instead: Up and
// Down by one, Page Up and Page Down by PageStep. Changed is raised whenever the position
// changes, by an arrow, a key or from code.
//
// Owned by its parent widget. User-interface thread only.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Position() const { return position_; }
    // Clamped to the range.
    void SetPosition(int position);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int minimum, int maximum);
    // The edit that shows the position; not owned.
    void SetAssociate(QLineEdit* edit);

    // One step up (+1) or down (-1), as a click on an arrow.
    void Click(int direction);

    static constexpr int PageStep = 10;

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

signals:
    void Changed();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPosition();

    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    QLineEdit* associate_ = nullptr;
};

} // namespace classlib
