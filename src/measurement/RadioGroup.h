#pragma once

#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;

// A framed group of radio buttons with one chosen item: the buttons the layout placed inside
// it, numbered from 0 in their order. A click on a button and a change of the item from code
// both report Click, so the window's handler applies the choice either way (a change from code
// to the item already chosen reports nothing). Owned by its window through Qt's parent.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    // −1 while no button is chosen.
    int ItemIndex() const;
    // Chooses the item (−1 or an index no button has: none).
    void SetItemIndex(int index);
    int Count() const;
    QAbstractButton* Item(int index) const;

signals:
    void Click();

private:
    // Takes the radio buttons placed inside on first use (the layout adds them after the
    // group has been made).
    QButtonGroup& Buttons() const;

    mutable QButtonGroup* buttons_ = nullptr;
};
