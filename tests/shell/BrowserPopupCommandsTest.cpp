// The browser's popup menus reach the main window's commands: the group and person editors
// for the node under the mouse, and Compare Results for the kind chosen.

#include "BrowserFixture.h"
#include "common/WhenShown.h"

#include "shell/TEditGroupForm.h"
#include "shell/TEditPersonForm.h"
#include "ui_TEditGroupForm.h"
#include "ui_TEditPersonForm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <string>

namespace {

using namespace shell_testing;
using testing_support::WhenShown;

class BrowserPopupCommandsTest : public BrowserTest {
protected:
    // The entry of the menu or one of its submenus by its caption.
    static QAction* Entry(QMenu* menu, const std::string& caption) {
        for (QAction* action : menu->actions()) {
            if (action->text().toStdString() == caption)
                return action;
            if (QMenu* sub = action->menu())
                if (QAction* found = Entry(sub, caption))
                    return found;
        }
        return nullptr;
    }
    // Triggers the entry; the editor it must open is read and cancelled.
    template <class Editor> std::string EditorFrom(QMenu* menu, const std::string& caption) {
        QAction* entry = Entry(menu, caption);
        EXPECT_NE(entry, nullptr) << caption;
        if (!entry)
            return {};
        EXPECT_TRUE(entry->isEnabled()) << caption;
        std::string seen = "(none)";
        WhenShown<Editor>([&](Editor& editor) {
            seen = editor.windowTitle().toStdString();
            editor.Widgets().CancelBitBtn->click();
        });
        entry->trigger();
        return seen;
    }
};

TEST_F(BrowserPopupCommandsTest, TheEditorEntriesOpenTheirEditors) {
    StartSeeded();
    ClickTreeNode(TreeNode("Jumpers"));
    EXPECT_NE(EditorFrom<TEditGroupForm>(Form().GroupPopupMenu, "Edit Group"), "(none)");
    EXPECT_NE(EditorFrom<TEditPersonForm>(Form().GroupPopupMenu, "Add Person"), "(none)");
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    EXPECT_NE(EditorFrom<TEditPersonForm>(Form().PersonPopupMenu, "Edit Person"), "(none)");
    // Cancelled: nothing was added or changed.
    EXPECT_EQ(TreeNode("Jumpers", "Cole Ida")->data.Caption, "Cole Ida");
}

TEST_F(BrowserPopupCommandsTest, CompareResultsRunsTheComparisonOfItsKind) {
    StartSeeded();
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // Cole Ida's two squat tests have no recordings: the comparison runs and finds too few.
    QAction* squats = Entry(Form().TestPopupMenu, "Squat Tests");
    ASSERT_NE(squats, nullptr);
    ASSERT_TRUE(squats->isEnabled());
    Responder().Answer(classlib::MessageButton::Ok);
    squats->trigger();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Not enough tests to compare!"});
}

} // namespace
