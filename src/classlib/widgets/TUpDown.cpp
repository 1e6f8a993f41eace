#include "classlib/widgets/TUpDown.h"

#include <QEvent>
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
        ShowPosition();
        return;
    }
    position_ = clamped;
    ShowPosition();
    emit Changed();
}

void TUpDown::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    SetPosition(position_);
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    associate_ = edit;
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

void TUpDown::changeEvent(QEvent* event) {
    // The associated edit follows the up-down's enabled state.
    if (associate_ && event->type() == QEvent::EnabledChange)
        associate_->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

} // namespace classlib
