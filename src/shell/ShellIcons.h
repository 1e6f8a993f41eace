#pragma once

#include <QIcon>
#include <QPixmap>

#include <vector>

// The pictures of the main window: the status bar's selection icons (16 × 16, by the indexes
// the main window's status bar uses: 0 and 1 beside "DB Selection"; 5 counter movement, 6 squat,
// 7 drop, 8 elasticity, 9 fatigue, 10 group or any other test; 11 a man, 12 any other person)
// and the 24 × 24 tool-button images.
namespace ShellIcons {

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

// The browser's small image list (16 × 16) by the indexes its trees use: 0 database, 1 group,
// 2 man, 3 any other person, 6 counter movement, 7 squat, 8 drop, 9 elasticity, 10 fatigue,
// 11 general data acquisition; 4 and 5 are blank.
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
