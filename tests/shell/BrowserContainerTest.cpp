/*
 * Exercises the browser's container, a collection of groups, persons and tests gathered from
 * different places in the tree. Entries are focused in the contents list, added through the
 * browser controller, and then read back from the same list once the container mode shows them.
 * The tests compare three views of one state: the controller's count, the listed captions and the
 * label's text. The list depends on the filter while the count does not, so the two may differ.
 */
#include "BrowserFixture.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace shell_testing;

class ContainerTest : public BrowserTest {
protected:
    // The container holds one entry of every kind: a group, a person, a counter movement, a
    // squat, a drop and a fatigue test, a data acquisition and an elasticity test.
    void FillContainer() {
        StartSeeded();
        // An entry can be focused only while the contents list shows it, so each addition first
        // selects the tree node that lists it.
        ClickTreeNode(Form().RootNode());
        ClickContentsEntry("Jumpers");
        Browser().AddToContainer(*Form().FocusedContentsEntry());
        ClickTreeNode(TreeNode("Sprinters"));
        ClickContentsEntry("Berg Anna");
        Browser().AddToContainer(*Form().FocusedContentsEntry());
        ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
        // The seeded "sj two" and "Elastic B" are left out, which gives 1 group + 1 person + 6
        // tests = 8 entries.
        for (const char* test :
             {"CMJ morning", "SJ one", "DJ 40 cm", "Fatigue 30", "GDA raw", "Elastic A"}) {
            ClickContentsEntry(test);
            Browser().AddToContainer(*Form().FocusedContentsEntry());
        }
        form->ContainerToolButton->click();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(Browser().Mode(), BrowserMode::Container);
    }

    // Counts exact captions among the rows now shown, so an active filter lowers the result, and
    // an absent caption gives 0 without failing the test.
    long Listed(const std::string& caption) {
        const std::vector<std::string> captions = ContentsCaptions();
        return std::count(captions.begin(), captions.end(), caption);
    }

    // The code must be a button id of the group, since QButtonGroup returns null for an unknown
    // one.
    void Filter(int code) { Form().ContainerNodesRadioGroup->button(code)->click(); }
};

// The captions are compared as a whole, so they must stand in the order in which FillContainer
// added them.
struct FilterCase {
    int code;
    std::vector<std::string> listed;
};

class ContainerFilterTest : public ContainerTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(ContainerFilterTest, TheFilterCodeListsItsKinds) {
    FillContainer();
    Filter(GetParam().code);
    EXPECT_EQ(Code(Browser().ContainerFilter()), GetParam().code);
    EXPECT_EQ(ContentsCaptions(), GetParam().listed);
    // The count is of every entry, also those the filter hides.
    EXPECT_EQ(Form().Widgets().ObjectsInContainerLabel->text(), "Objects in Container: 8");
}

// Codes 1, 2 and 3 split the eight entries into 1 + 1 + 6, and codes 4 to 9 split those six tests
// by kind, in an order other than that of adding.
INSTANTIATE_TEST_SUITE_P(
    Browser, ContainerFilterTest,
    testing::Values(
        FilterCase{0,
                   {"Jumpers", "Berg Anna", "CMJ morning", "SJ one", "DJ 40 cm", "Fatigue 30",
                    "GDA raw", "Elastic A"}},
        FilterCase{1, {"Jumpers"}}, FilterCase{2, {"Berg Anna"}},
        FilterCase{3, {"CMJ morning", "SJ one", "DJ 40 cm", "Fatigue 30", "GDA raw", "Elastic A"}},
        FilterCase{4, {"CMJ morning"}}, FilterCase{5, {"SJ one"}}, FilterCase{6, {"DJ 40 cm"}},
        FilterCase{7, {"Elastic A"}}, FilterCase{8, {"GDA raw"}}, FilterCase{9, {"Fatigue 30"}}),
    [](const testing::TestParamInfo<FilterCase>& tested) {
        // GoogleTest needs unique alphanumeric names, so a code may appear in one case only.
        return "Code" + std::to_string(tested.param.code);
    });

TEST_F(ContainerTest, EntriesAreKeptInOrderWithDuplicatesUntilRemoved) {
    FillContainer();
    TBaseDBBrowserForm& f = Form();
    EXPECT_EQ(f.InfoPanelKind(), InfoPanel::Container);
    EXPECT_TRUE(f.Widgets().ContainerViewPanel->isVisibleTo(&f));
    // The same test twice: two entries, listed twice.
    ClickContentsEntry("SJ one");
    Browser().AddToContainer(*f.FocusedContentsEntry());
    Browser().ShowContainer();
    EXPECT_EQ(Browser().GetContainerCount(), 9);
    EXPECT_EQ(Listed("SJ one"), 2);
    f.Widgets().RemoveDuplicatesButton->click();
    EXPECT_EQ(Browser().GetContainerCount(), 8);
    EXPECT_EQ(Listed("SJ one"), 1);

    // Removing one of two equal entries removes both; the label counts what is left.
    ClickContentsEntry("DJ 40 cm");
    Browser().AddToContainer(*f.FocusedContentsEntry());
    f.RemoveFromContainerItemClick();
    EXPECT_EQ(Browser().GetContainerCount(), 7);
    // The text is compared exactly: after a removal "container" has a small c, after listing a
    // capital one.
    EXPECT_EQ(f.Widgets().ObjectsInContainerLabel->text(), "Objects in container: 7");
    Browser().ShowContainer();
    EXPECT_EQ(Listed("DJ 40 cm"), 0);

    // The container survives a change of mode.
    form->DatabaseToolButton->click();
    form->ContainerToolButton->click();
    EXPECT_EQ(Form().ContentsModel->Count(), 7);

    f.Widgets().ClearContainerButton->click();
    EXPECT_EQ(Browser().GetContainerCount(), 0);
    EXPECT_EQ(f.ContentsModel->Count(), 0);
}

TEST_F(ContainerTest, AllTestsOfAGroupOrPersonAndAllListedEntries) {
    StartSeeded();
    ClickTreeNode(TreeNode("Jumpers"));
    ClickContentsEntry("Cole Ida");
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    // Cole Ida's eight seeded tests, including the two that FillContainer skips.
    EXPECT_EQ(Browser().GetContainerCount(), 8);
    // A group whose persons have no tests adds nothing, nor does a test entry.
    ClickTreeNode(Form().RootNode());
    ClickContentsEntry("Sprinters");
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    Browser().AddAllToContainer();
    // 8 tests + 0 from Sprinters + the 3 groups listed under the root = 11.
    EXPECT_EQ(Browser().GetContainerCount(), 11);
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("SJ one");
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    EXPECT_EQ(Browser().GetContainerCount(), 11);
    form->ContainerToolButton->click();
    Filter(1);
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters"}));
    EXPECT_EQ(Form().Widgets().ObjectsInContainerLabel->text(), "Objects in Container: 11");
}

} // namespace
