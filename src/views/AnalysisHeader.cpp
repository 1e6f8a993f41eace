/*
 * Builds a view's header, a framed grid of captions and bold values with a read-only memo at the
 * right, and fills it in a separate step. BuildHeaderPanel stores each new label through the
 * pointers in fields, and FillHeaderPanel writes through those same pointers, so the panel must be
 * built first and still exist.
 */
#include "views/AnalysisHeader.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace views {

namespace {

QLabel* ValueLabel(QWidget* parent, bool selectable) {
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QFrame* BuildHeaderPanel(QWidget* view, const std::vector<HeaderField>& fields,
                         const HeaderLook& look, QPlainTextEdit*& memo) {
    auto* panel = new QFrame(view);
    panel->setObjectName("HeaderPanel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFocusPolicy(Qt::StrongFocus);
    if (look.height > 0)
        panel->setFixedHeight(look.height);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    // 0 is a real spacing here; a negative value keeps the style's own.
    if (look.columnSpacing >= 0)
        grid->setHorizontalSpacing(look.columnSpacing);
    grid->setVerticalSpacing(2);
    const Qt::Alignment captionAlignment = look.captionsRight ? Qt::AlignRight : Qt::Alignment();
    int k = 0;
    // Fields run down one column pair before starting the next. With 3 rows, field k = 4 gets row
    // 1, caption column 2 and value column 3. look.rows must be at least 1.
    for (const HeaderField& field : fields) {
        const int row = k % look.rows;
        const int column = (k / look.rows) * 2;
        auto* caption = new QLabel(QString::fromUtf8(field.caption), panel);
        if (field.captionLabel)
            *field.captionLabel = caption;
        grid->addWidget(caption, row, column, captionAlignment);
        *field.value = ValueLabel(panel, look.selectableValues);
        grid->addWidget(*field.value, row, column + 1);
        ++k;
    }
    // Rounds up: 7 fields in 3 rows need 3 pairs, so the memo's caption goes in column 6 and the
    // memo in column 7.
    const int columns = (int(fields.size()) + look.rows - 1) / look.rows;
    const int memoColumn = columns * 2;
    grid->addWidget(new QLabel("Additional Info:", panel), 0, memoColumn,
                    look.captionsRight ? Qt::AlignRight | Qt::AlignTop : Qt::Alignment());
    memo = new QPlainTextEdit(panel);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    if (look.memoHeight > 0)
        memo->setMaximumHeight(look.memoHeight);
    grid->addWidget(memo, 0, memoColumn + 1, look.rows, 1);
    // Values sit in the odd columns and share spare width; captions get none, and the memo gets
    // twice a value's share.
    for (int c = 1; c < memoColumn; c += 2)
        grid->setColumnStretch(c, 1);
    grid->setColumnStretch(memoColumn + 1, 2);
    return panel;
}

void FillHeaderPanel(const std::vector<HeaderField>& fields, QPlainTextEdit& memo,
                     const HeaderTexts& texts) {
    // A field without a text member keeps what its label already shows.
    for (const HeaderField& field : fields)
        if (field.text)
            (*field.value)->setText(QString::fromStdString(texts.*field.text));
    memo.clear();
    for (const std::string& line : texts.info)
        memo.appendPlainText(QString::fromStdString(line));
}

} // namespace views
