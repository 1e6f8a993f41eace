/*
 * Checks the dialog that picks one person from a tree with groups at the top level and their
 * persons beneath. The first test shows the window without waiting and reads the tree. The other
 * two register their clicks with WhenShown before ShowModal, which returns once the dialog has
 * closed, and then read the picked person from the same object.
 */
#include "measurement/TSelectPersonForm.h"

#include "ComposerTestSupport.h"
#include "ui_TSelectPersonForm.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace measurement_testing;

using SelectPersonTest = ComposerTest;

TEST_F(SelectPersonTest, ShowsEveryGroupWithItsPersons) {
    TSelectPersonForm picker(nullptr, manager.get());
    picker.show();
    EXPECT_EQ(picker.windowTitle().toStdString(), "Select Person");
    EXPECT_GE(picker.minimumWidth(), 300);
    EXPECT_GE(picker.minimumHeight(), 400);
    QTreeWidget* tree = picker.Widgets().TreeView1;
    // The count is asserted because topLevelItem returns null for a missing row, and the lines
    // below dereference its result.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "Sprinters");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0).toStdString(), "Berg Anna");
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0).toStdString(), "Kranjc Bo");
    EXPECT_EQ(tree->topLevelItem(1)->text(0).toStdString(), "Throwers");
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0).toStdString(), "Zupan Cene");
    EXPECT_EQ(tree->indentation(), 19);
    EXPECT_FALSE(picker.Widgets().OkBitBtn->isEnabled());
}

TEST_F(SelectPersonTest, OnlyAPersonCanBePicked) {
    TSelectPersonForm picker(nullptr, manager.get());
    WhenShown<TSelectPersonForm>([](TSelectPersonForm& shown) {
        QTreeWidget* tree = shown.Widgets().TreeView1;
        // A group can be the current row but is no person, so OK stays disabled until the
        // selection moves to a child.
        tree->setCurrentItem(tree->topLevelItem(1));
        EXPECT_FALSE(shown.Widgets().OkBitBtn->isEnabled());
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        EXPECT_TRUE(shown.Widgets().OkBitBtn->isEnabled());
        shown.Widgets().OkBitBtn->click();
    });
    EXPECT_EQ(picker.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(picker.Person(), bo);
    EXPECT_EQ(picker.PersonText(), "Kranjc Bo");
}

TEST_F(SelectPersonTest, CancelPicksNobody) {
    TSelectPersonForm picker(nullptr, manager.get());
    WhenShown<TSelectPersonForm>([](TSelectPersonForm& shown) {
        // A person is selected before cancelling, so the null result shows that the selection was
        // dropped and not that there was none.
        shown.Widgets().TreeView1->setCurrentItem(
            shown.Widgets().TreeView1->topLevelItem(0)->child(0));
        shown.Widgets().BitBtn2->click();
    });
    EXPECT_EQ(picker.ShowModal(), QDialog::Rejected);
    EXPECT_EQ(picker.Person(), nullptr);
}

} // namespace
