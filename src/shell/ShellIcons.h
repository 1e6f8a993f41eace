#pragma once

#include <QIcon>
#include <QPixmap>

#include <vector>

// The pictures of the main window: the status bar's selection icons (16 × 16) and the 24 × 24
// tool-button images.
namespace ShellIcons {

// The status bar's selection icons by their indexes in SelectionImageList; 2 to 4 are blank.
enum class SelectionImage : int {
    Database = 0, // Database and Arrow stand beside "DB Selection"
    Arrow = 1,
    CounterMovement = 5,
    Squat = 6,
    Drop = 7,
    Elasticity = 8,
    Fatigue = 9,
    GroupOrOtherTest = 10, // a group, or a test of any other kind
    Man = 11,
    OtherPerson = 12, // any other person
};
constexpr int Code(SelectionImage image) {
    return static_cast<int>(image);
}

std::vector<QPixmap> SelectionImageList();

enum class Tool {
    Database,
    Search,
    Container,
    AddGroup,
    EditGroup,
    AddPerson,
    EditPerson,
    Delete,
    Export,
    PrintPreview,
    Print,
    Compare,
    PerformTest
};
QIcon ToolIcon(Tool tool);

// The browser's small image list (16 × 16) by the indexes its trees use.
enum class BrowserImage : int {
    Database = 0,
    Group = 1,
    Man = 2,
    OtherPerson = 3, // any other person
    Blank = 4,       // 4 and 5 are blank
    CounterMovement = 6,
    Squat = 7,
    Drop = 8,
    Elasticity = 9,
    Fatigue = 10,
    GDA = 11, // a general data acquisition
};
constexpr int Code(BrowserImage image) {
    return static_cast<int>(image);
}

std::vector<QIcon> BrowserImageList();

// The browser's pictures (177 × 105) above its information panels; Person is a man's, in the
// tree's blue, OtherPerson any other person's, in the tree's pink.
enum class Picture { SearchResults, Database, Group, Person, OtherPerson, Container };
QPixmap BrowserPicture(Picture picture);
// The options toggle's glyph: a chevron down (show) or up (hide).
QIcon OptionsGlyph(bool show);

// The program's icon: resources/pexil.svg, the picture installed for the desktop, built into
// the program so that a program run from its build folder shows it too. Drawn by Qt's SVG icon
// engine (libqt6svg6); null without it.
QIcon ProgramIcon();

} // namespace ShellIcons
