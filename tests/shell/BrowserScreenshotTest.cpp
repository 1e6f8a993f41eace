// The browser with a populated database, as pictures when PEXIL_SCREENSHOT_DIR names a folder:
// the tree with a person's tests, a search's results and the container.

#include "BrowserFixture.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QDir>
#include <QImage>

namespace {

using namespace shell_testing;

// Pending events are handled first, so that layout and painting are finished before the window is
// grabbed. Without the environment variable no file is written, but the window must still give a
// picture.
void Save(QWidget& window, const char* name) {
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
}

TEST_F(BrowserTest, Screenshots) {
    StartSeeded();
    form->resize(1100, 640);
    form->show();
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("SJ one");
    // Opens all groups, so the picture shows every person and not just the branch in use.
    Form().Widgets().DBTree->expandAll();
    Save(*form, "browser-person-tests.png");

    ClickTreeNode(Form().RootNode());
    Save(*form, "browser-database.png");

    form->SearchToolButton->click();
    Form().Widgets().SearchNameEdit->setText("a");
    Form().findChild<QRadioButton*>("ContainsRadioButton")->setChecked(true);
    Form().Widgets().SearchNowButton->click();
    Save(*form, "browser-search.png");

    form->DatabaseToolButton->click();
    // The container is filled from the group's list. Both additions use the same focused entry, so
    // the tests come first and Cole Ida after them.
    ClickTreeNode(TreeNode("Jumpers"));
    ClickContentsEntry("Cole Ida");
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    Browser().AddToContainer(*Form().FocusedContentsEntry());
    form->ContainerToolButton->click();
    Save(*form, "browser-container.png");
}

} // namespace
