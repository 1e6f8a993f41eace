#pragma once

#include "views/JumpViewTexts.h"

#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace views {

// The header panel at the top of every analysis view: pairs of a caption and a bold value
// label, placed down columns, then "Additional Info:" with the read-only memo of the test's
// information beside them. Each view names its pairs once, by its own label members, and both
// the building and the filling read that list.

// One pair: the caption, the view's member for the value label, the header text it shows (none:
// the view fills it itself) and, where the view hides the pair, its member for the caption label.
struct HeaderField {
    const char* caption;
    QLabel** value;
    std::string HeaderTexts::*text = nullptr;
    QLabel** captionLabel = nullptr;
};

// How one view's header is laid out.
struct HeaderLook {
    int rows = 4;                  // pairs down each column
    int height = 0;                // fixed height in pixels; 0: as high as its contents
    int memoHeight = 0;            // the memo's greatest height; 0: none
    int columnSpacing = -1;        // between the columns; -1: the style's
    bool captionsRight = false;    // captions aligned to the right
    bool selectableValues = false; // the values can be selected with the mouse
};

// Makes the panel ("HeaderPanel", it takes the focus) on the view with the labels of the fields
// and the memo, and sets the view's members to them.
QFrame* BuildHeaderPanel(QWidget* view, const std::vector<HeaderField>& fields,
                         const HeaderLook& look, QPlainTextEdit*& memo);

// Shows the texts in the fields that take one, and the information in the memo a line a line.
void FillHeaderPanel(const std::vector<HeaderField>& fields, QPlainTextEdit& memo,
                     const HeaderTexts& texts);

} // namespace views
