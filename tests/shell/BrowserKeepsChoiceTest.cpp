// The browser keeps what the user chose: the contents list selects no entry of its own accord
// when it takes the focus, and adding or editing a group or person leaves the expanded groups
// expanded.

#include "BrowserFixture.h"

#include "shell/TEditGroupForm.h"
#include "shell/TEditPersonForm.h"
#include "ui_TBaseDBBrowserForm.h"
#include "ui_TEditGroupForm.h"
#include "ui_TEditPersonForm.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using namespace shell_testing;

class BrowserKeepsChoiceTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
    }

    // The selection-dependent commands a selected group turns on.
    bool GroupCommandsOn() {
        return form->ViewEditGroupItem->isEnabled() || form->AddPersonItem->isEnabled() ||
               form->RemoveGroupItem->isEnabled();
    }

    void FocusIn(Qt::FocusReason reason) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(Form().Widgets().ContentsTree, &in);
    }

    bool Expanded(const std::string& group) {
        return Form().Widgets().DBTree->isExpanded(Form().TreeModel->IndexOf(TreeNode(group)));
    }

    // Runs `act` on the next modal window, which must be a T.
    template <class T> void OnNextModal(std::function<void(T&)> act) {
        QTimer::singleShot(0, [act] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* window = qobject_cast<T*>(modal);
            if (!window) {
                ADD_FAILURE() << "no modal window of the expected kind";
                if (modal)
                    modal->close();
                return;
            }
            act(*window);
            if (window->isVisible())
                window->close();
        });
    }
};

// With the root selected, the list taking the focus back (a popup menu or a dialog closed, the
// window activated, Tab) picks no entry: the selection stays the root's.
TEST_F(BrowserKeepsChoiceTest, TheContentsListTakingTheFocusSelectsNoEntry) {
    struct Case {
        const char* name;
        Qt::FocusReason reason;
    };
    const Case cases[] = {
        {"a popup menu closed", Qt::PopupFocusReason},
        {"the window activated", Qt::ActiveWindowFocusReason},
        {"Tab", Qt::TabFocusReason},
        {"Shift+Tab", Qt::BacktabFocusReason},
        {"another reason", Qt::OtherFocusReason},
    };
    ClickTreeNode(Form().RootNode());
    ASSERT_EQ(ContentsCaptions(), (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusIn(c.reason);
        EXPECT_EQ(Form().FocusedContentsEntry(), nullptr);
        EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Database);
        EXPECT_EQ(Controller().CurrentSelection().group, nullptr);
        EXPECT_FALSE(GroupCommandsOn());
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(Form().Widgets().ContentsTree, &out);
    }
    // Refresh with the root focused keeps the root focused, the menu closing over the list.
    Form().RefreshItem->trigger();
    FocusIn(Qt::PopupFocusReason);
    EXPECT_EQ(Form().FocusedTreeNode(), Form().RootNode());
    EXPECT_EQ(Form().FocusedContentsEntry(), nullptr);
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Database);
    EXPECT_FALSE(GroupCommandsOn());

    // A click still picks its entry, and the list taking the focus back keeps it.
    ClickContentsEntry("Jumpers");
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Group);
    FocusIn(Qt::ActiveWindowFocusReason);
    ASSERT_NE(Form().FocusedContentsEntry(), nullptr);
    EXPECT_EQ(Form().FocusedContentsEntry()->Caption, "Jumpers");
    EXPECT_TRUE(GroupCommandsOn());
}

// Adding a group or person and editing either leave the groups the user expanded expanded; the
// group a person went into shows her.
TEST_F(BrowserKeepsChoiceTest, AddingOrEditingLeavesTheExpandedGroupsExpanded) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* expanded;  // expanded before, and after
        const char* collapsed; // collapsed before
        bool collapsedShows;   // the person went into it, or is the one edited
    };
    const Case cases[] = {
        {"Add Group",
         [this] {
             ClickTreeNode(Form().RootNode());
             OnNextModal<TEditGroupForm>([](TEditGroupForm& editor) {
                 editor.Widgets().NameEdit->setText("Zeta");
                 editor.Widgets().OKBitBtn->click();
             });
             form->AddGroupItem->trigger();
             EXPECT_EQ(TreeNode("Zeta")->data.Caption, "Zeta");
         },
         "Jumpers", "Sprinters", false},
        {"Edit Group",
         [this] {
             ClickTreeNode(TreeNode("Alpha"));
             OnNextModal<TEditGroupForm>([](TEditGroupForm& editor) {
                 editor.Widgets().NameEdit->setText("Alphas");
                 editor.Widgets().OKBitBtn->click();
             });
             form->ViewEditGroupItem->trigger();
             EXPECT_EQ(TreeNode("Alphas")->data.Caption, "Alphas");
         },
         "Jumpers", "Sprinters", false},
        {"Add Person",
         [this] {
             ClickTreeNode(TreeNode("Sprinters"));
             OnNextModal<TEditPersonForm>([](TEditPersonForm& editor) {
                 editor.Widgets().FirstNameEdit->setText("Eva");
                 editor.Widgets().LastNameEdit->setText("Dahl");
                 editor.Widgets().OKBitBtn->click();
             });
             form->AddPersonItem->trigger();
             EXPECT_NE(TreeNode("Sprinters", "Dahl Eva"), nullptr);
         },
         "Jumpers", "Sprinters", true},
        {"Edit Person",
         [this] {
             ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
             OnNextModal<TEditPersonForm>([](TEditPersonForm& editor) {
                 editor.Widgets().FirstNameEdit->setText("Idina");
                 editor.Widgets().OKBitBtn->click();
             });
             form->ViewEditPersonItem->trigger();
             EXPECT_NE(TreeNode("Jumpers", "Cole Idina"), nullptr);
         },
         "Sprinters", "Jumpers", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form().Widgets().DBTree->collapseAll();
        Form().ExpandTreeNode(Form().RootNode());
        Form().ExpandTreeNode(TreeNode(c.expanded));
        c.act();
        EXPECT_TRUE(Expanded(c.expanded));
        EXPECT_EQ(Expanded(c.collapsed), c.collapsedShows);
        ExpectNoStaleEntry();
    }
}

} // namespace
