/*
 * Steps an integer kept in position_; the associated edit only displays it, and text typed there
 * is not read back. Arrow clicks, keys caught by the event filter and calls from code meet in
 * SetPosition, which clamps, rewrites the edit and emits Changed if the number is a new one.
 */
#include "classlib/widgets/TUpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace classlib {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {UpButton, DownButton}) {
        // An arrow held down keeps sending clicked, so the position runs on until release.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(18, 13);
        button->setIconSize(QSize(7, 7));
        layout->addWidget(button);
    }
    setFixedWidth(18);
    connect(UpButton, &QToolButton::clicked, this, [this] { Click(+1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Click(-1); });
}

void TUpDown::SetPosition(int position) {
    const int clamped = std::clamp(position, min_, std::max(min_, max_));
    if (clamped == position_) {
        // The edit is rewritten even when the position stays, so that anything typed over it gives
        // way to the number; Changed is not emitted.
        ShowPosition();
        return;
    }
    // Stored and shown before the signal, so a slot that reads Position or the edit finds the new
    // number.
    position_ = clamped;
    ShowPosition();
    emit Changed();
}

void TUpDown::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    // The old position may lie outside the new range: 50 becomes 20 under 0 to 20, and Changed is
    // emitted.
    SetPosition(position_);
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    // Without this the former edit's keys would go on being filtered here.
    if (associate_)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (associate_)
        associate_->installEventFilter(this);
    ShowPosition();
}

void TUpDown::Click(int direction) {
    if (isEnabled())
        SetPosition(position_ + (direction > 0 ? 1 : -1));
}

void TUpDown::ShowPosition() {
    if (associate_)
        associate_->setText(QString::number(position_));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched != associate_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad keys carry this modifier and still step; with Shift, Ctrl or Alt the key goes on to
    // the edit.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    int steps = 0;
    switch (key->key()) {
    case Qt::Key_Up:
        steps = 1;
        break;
    case Qt::Key_Down:
        steps = -1;
        break;
    case Qt::Key_PageUp:
        steps = PageStep;
        break;
    case Qt::Key_PageDown:
        steps = -PageStep;
        break;
    default:
        return false;
    }
    if (isEnabled())
        SetPosition(position_ + steps);
    // The key is consumed even when nothing moved, so the edit does not act on it as well.
    return true;
}

void TUpDown::changeEvent(QEvent* event) {
    // The associated edit follows the up-down's enabled state.
    if (associate_ && event->type() == QEvent::EnabledChange)
        associate_->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

} // namespace classlib
