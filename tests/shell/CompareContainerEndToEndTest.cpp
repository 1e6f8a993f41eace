// The program as a new user compares what the container holds: two groups put into the
// container, Compare > Groups shows them side by side with Export and Print disabled; Persons
// and too small a container are refused with their messages.

#include "BrowserFixture.h"

#include "comparison/ComparisonCtrl.h"
#include "comparison/TCompareGroupForm.h"
#include "comparison/TComparePersonForm.h"
#include "ui_TCompareGroupForm.h"
#include "ui_TComparePersonForm.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>

namespace {

using namespace shell_testing;

// Fills the browser's container by clicking entries as a user would, starts comparisons from the
// menu, the tool button and the container's person menu, and checks what the lower panel holds
// afterwards. Put needs the wanted entry in the contents list, so a tree node is clicked before
// it. Shown reads the panel's controller anew on each call. Answers to messages are queued before
// the action that raises them, and the texts shown add up over a test.
class CompareContainerEndToEndTest : public BrowserTest {
protected:
    void Put(const std::string& entry) {
        ClickContentsEntry(entry);
        // The dereference relies on the click above having given an entry the focus.
        Browser().AddToContainer(*Form().FocusedContentsEntry());
    }
    comparison::ComparisonCtrl* Shown() {
        // The cast gives null both for an empty panel and for a controller of another kind, so a
        // null result means only that no comparison is shown.
        return dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
    }
};

TEST_F(CompareContainerEndToEndTest, TwoGroupsComparedWithoutExportOrPrint) {
    StartSeeded();
    ClickTreeNode(Form().RootNode());
    Put("Jumpers");
    Put("Sprinters");
    form->ContainerToolButton->click();
    ASSERT_TRUE(form->TrainerToolButton->isEnabled());
    ASSERT_TRUE(form->CompareGroups1->isEnabled());

    form->CompareGroups1->trigger();
    comparison::ComparisonCtrl* ctrl = Shown();
    ASSERT_NE(ctrl, nullptr);
    QPointer<comparison::TCompareGroupForm> view =
        dynamic_cast<comparison::TCompareGroupForm*>(ctrl->GetForm());
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), Form().LowerPanel());
    // isVisibleTo asks about visibility relative to the main window, so it holds even if that
    // window itself is not on screen.
    EXPECT_TRUE(view->isVisibleTo(form.get()));
    ASSERT_EQ(view->Widgets().GroupStringGrid->rowCount(), 2);
    // Rows follow the order of the Put calls: Jumpers is row 0, Sprinters row 1.
    EXPECT_EQ(view->Widgets().GroupStringGrid->item(0, 1)->text(), "Jumpers");
    EXPECT_EQ(view->Widgets().GroupStringGrid->item(0, 3)->text(), "1");
    EXPECT_EQ(view->Widgets().GroupStringGrid->item(1, 3)->text(), "2");
    EXPECT_FALSE(form->ExportDataItem->isEnabled());
    EXPECT_FALSE(form->PrintItem->isEnabled());
    EXPECT_FALSE(form->PrintPreviewItem->isEnabled());

    // The container holds no persons: the view shown stays.
    Responder().Answer(classlib::MessageButton::Ok);
    form->ComparePersons1->trigger();
    EXPECT_EQ(Responder().ShownTexts().back(), "Not enough persons to compare!");
    EXPECT_EQ(Shown(), ctrl);
    // The tool button repeats the comparison chosen last.
    Responder().Answer(classlib::MessageButton::Ok);
    form->TrainerToolButton->click();
    // One text came from the menu and one from the button. Had the button repeated the groups
    // comparison instead, no second refusal would appear.
    EXPECT_EQ(Responder().ShownTexts().size(), 2u);
    EXPECT_EQ(Shown(), ctrl);
}

TEST_F(CompareContainerEndToEndTest, PersonsComparedAndASingleEntryRefused) {
    StartSeeded();
    ClickTreeNode(TreeNode("Sprinters"));
    Put("Berg Anna");
    form->ContainerToolButton->click();
    Responder().Answer(classlib::MessageButton::Ok);
    form->ComparePersons1->trigger();
    // One entry in all gives this message; the two groups of the other test were enough entries
    // but no persons, which gives the other one.
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{"Not enough objects to compare!"}));
    EXPECT_EQ(Shown(), nullptr);

    form->DatabaseToolButton->click();
    // Back in the database view the node is clicked again to list its persons; Berg Anna stays in
    // the container meanwhile.
    ClickTreeNode(TreeNode("Sprinters"));
    Put("Adler Jon");
    form->ContainerToolButton->click();
    form->ComparePersons1->trigger();
    ASSERT_NE(Shown(), nullptr);
    auto* view = dynamic_cast<comparison::TComparePersonForm*>(Shown()->GetForm());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Widgets().PersonStringGrid->rowCount(), 2);
    // The contents list puts the family name first, the grid the given name: "Berg Anna" becomes
    // "Anna Berg".
    EXPECT_EQ(view->Widgets().PersonStringGrid->item(0, 1)->text(), "Anna Berg");
    EXPECT_EQ(view->Widgets().PersonStringGrid->item(1, 1)->text(), "Jon Adler");
    EXPECT_FALSE(form->ExportDataItem->isEnabled());

    // The container's person menu compares the persons too, in a new view.
    comparison::ComparisonCtrl* before = Shown();
    QAction* compare = nullptr;
    for (QAction* item : Form().PersonInContainerPopupMenu->actions())
        if (item->text() == "Compare Persons")
            compare = item;
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(compare->isEnabled());
    compare->trigger();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_NE(Shown(), before);
    EXPECT_NE(dynamic_cast<comparison::TComparePersonForm*>(Shown()->GetForm()), nullptr);
}

} // namespace
