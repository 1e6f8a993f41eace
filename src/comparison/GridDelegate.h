#pragma once

#include <QStyledItemDelegate>

namespace comparison {

// Draws a comparison grid's cells as the standard delegate does, with the selected row's text
// in black on the selection colour, as every other row's text is black.
class BlackTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }
};

} // namespace comparison
