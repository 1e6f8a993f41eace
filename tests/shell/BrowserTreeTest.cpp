/*
 * Drives the browser form the way a user does and compares the tree, the contents list, the info
 * panels, the menus and the selection with what the seeded database should give. Most tests call
 * StartSeeded, click a tree node to fill the contents list, and then click, sort or search in that
 * list. The order matters because the list always depends on the focused node or the current mode.
 * Sorting and searching run as tables of cases. The last part draws the tree with and without the
 * focus and counts the pixels that differ clearly, to prove that the focus can be seen.
 */
#include "BrowserFixture.h"

#include "classlib/StringTable.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "shell/ShellIcons.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using namespace shell_testing;

TEST_F(BrowserTest, AnEmptyDatabaseShowsOnlyTheRootWhichCannotBeCollapsed) {
    // Started without seeding, so the root is the only node there can be.
    Start();
    ASSERT_NE(Controller().Browser(), nullptr);
    TBaseDBBrowserForm& f = Form();
    ASSERT_EQ(f.TreeModel->TopLevel().size(), 1u);
    Node* root = f.RootNode();
    EXPECT_EQ(root->data.Caption, "kyv");
    EXPECT_EQ(root->data.Kind, BrowserKind::Database);
    // The root stands for the database itself and carries no record. Code that reads Object has to
    // look at Kind first.
    EXPECT_EQ(root->data.Object, nullptr);
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(f.FocusedTreeNode(), root);
    const QModelIndex index = f.TreeModel->IndexOf(root);
    EXPECT_TRUE(f.Widgets().DBTree->isExpanded(index));
    // The collapse is asked for directly at the view, so this holds for every way of collapsing
    // and not only for a click on the branch.
    f.Widgets().DBTree->collapse(index);
    EXPECT_TRUE(f.Widgets().DBTree->isExpanded(index));

    // The program starts in browse mode on the root: the database panel and an empty list.
    EXPECT_EQ(Controller().WorkAreaForm(), &f);
    EXPECT_TRUE(form->DatabaseToolButton->isChecked());
    EXPECT_EQ(Browser().Mode(), BrowserMode::Browse);
    EXPECT_EQ(f.InfoPanelKind(), InfoPanel::Database);
    EXPECT_EQ(f.ContentsModel->Count(), 0);
    EXPECT_EQ(f.Widgets().DBLocationEdit->toPlainText().toStdString(), databasePath);
    EXPECT_FALSE(f.Widgets().DatabaseVersionEdit->text().isEmpty());
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Database);
}

// The database's location shows whole in the panel at the browser's default size: the path
// wraps after its folders or, in a folder name wider than the panel, anywhere, and the field
// grows to its lines, with nothing to scroll in it and nothing of it hidden by the panel.
TEST_F(BrowserTest, ThePhysicalLocationShowsTheWholePath) {
    const std::filesystem::path folder =
        dataHome.Path() / "Measurements_of_the_spring_season_at_the_training_centre";
    databasePath = (folder / "kyv.s3db").string();
    std::filesystem::create_directories(folder);
    // The path goes into both the settings and databasePath, and the folder is created, before the
    // start: the program and the fixture must agree on one file in a folder that exists.
    WriteSettings("[Database]\nOptional Path=" + databasePath + "\n");
    StartSeeded();
    form->resize(1100, 640);
    form->show();
    // The field gets its width, and from it its lines, only when the pending layout events have
    // run. Everything measured below depends on that.
    QCoreApplication::processEvents();
    QTextEdit& field = *Form().Widgets().DBLocationEdit;
    ASSERT_TRUE(field.isVisible());
    EXPECT_EQ(field.toPlainText().toStdString(), databasePath);
    // A scroll range of 0 means that the whole text fits into the field.
    EXPECT_EQ(field.verticalScrollBar()->maximum(), 0);
    const QTextLayout* layout = field.document()->lastBlock().layout();
    ASSERT_NE(layout, nullptr);
    // Makes sure that the path really wraps here. On one line the checks below would pass without
    // testing anything.
    EXPECT_GT(layout->lineCount(), 2);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    // The last line's foot lies inside the field's text area (the block's position counts the
    // document's margin), and every line inside its width.
    const QRect text = field.viewport()->geometry();
    EXPECT_LE(layout->position().y() + last.y() + last.height(), text.height());
    for (int i = 0; i < layout->lineCount(); ++i)
        EXPECT_LE(layout->lineAt(i).naturalTextWidth(), text.width()) << i;
    // A widget's visible region is cut by its parents, so it equals the full rectangle only if the
    // panel hides no part of the field.
    EXPECT_EQ(field.visibleRegion().boundingRect(), field.rect());
}

TEST_F(BrowserTest, GroupsPersonsAndTestsShowTheirCaptionsImagesAndOrder) {
    StartSeeded();
    TBaseDBBrowserForm& f = Form();
    Node* root = f.RootNode();
    // The tree is flattened to one list, persons indented by two spaces, so one comparison covers
    // the captions, the order and who belongs to which group.
    std::vector<std::string> tree;
    for (const auto& g : root->children) {
        tree.push_back(g->data.Caption);
        for (const auto& p : g->children)
            tree.push_back("  " + p->data.Caption);
    }
    EXPECT_EQ(tree, (std::vector<std::string>{"Alpha", "Jumpers", "  Cole Ida", "Sprinters",
                                              "  Adler Jon", "  Berg Anna"}));
    // Gives the image number of a node, or -1 if the model supplies no picture for it. The number
    // alone would not show that a picture really reaches the view.
    auto image = [&f](const Node* node) {
        return f.TreeModel->data(f.TreeModel->IndexOf(node), Qt::DecorationRole).isValid()
                   ? BrowserTexts::TreeImage(node->data)
                   : -1;
    };
    EXPECT_EQ(image(root), 0);
    EXPECT_EQ(image(TreeNode("Jumpers")), 1);
    // Adler Jon and Berg Anna get different numbers: the tree has one figure for men and another
    // for other persons.
    EXPECT_EQ(image(TreeNode("Sprinters", "Adler Jon")), 2);
    EXPECT_EQ(image(TreeNode("Sprinters", "Berg Anna")), 3);

    // The root lists the groups, with their owner, type and creation time.
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters"}));
    EXPECT_EQ(ContentsColumn(1), std::vector<std::string>(3, "Database"));
    EXPECT_EQ(ContentsColumn(2), std::vector<std::string>(3, "Group"));
    // The groups are created while the test runs, so only the form of the time can be checked and
    // not its value.
    for (const std::string& created : ContentsColumn(3))
        EXPECT_TRUE(
            QDateTime::fromString(QString::fromStdString(created), "dd.MM.yyyy hh:mm:ss").isValid())
            << created;

    ClickTreeNode(TreeNode("Sprinters"));
    EXPECT_EQ(f.InfoPanelKind(), InfoPanel::Group);
    EXPECT_EQ(f.Widgets().GroupNameEdit->text(), "Sprinters");
    EXPECT_EQ(f.Widgets().GroupContactPersonEdit->text(), "Koch Mira");
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"Adler Jon", "Berg Anna"}));
    EXPECT_EQ(ContentsColumn(1), std::vector<std::string>(2, "Sprinters"));
    EXPECT_EQ(ContentsColumn(2), std::vector<std::string>(2, "Person"));
    // The expected text is made from the same person's record, which checks that row and record
    // belong together without fixing a time.
    EXPECT_EQ(ContentsColumn(3)[0],
              BrowserTexts::CreatedText(Form().ContentsModel->Entries()[0].Person()->Created()));
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Group);
    EXPECT_EQ(Controller().CurrentSelection().group, TreeNode("Sprinters")->data.Object);

    // A person lists jump and fatigue tests, then data acquisitions, then elasticity tests.
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    EXPECT_EQ(f.InfoPanelKind(), InfoPanel::Person);
    EXPECT_EQ(f.Widgets().PersonFullNameEdit->text(), "Ida Cole");
    EXPECT_EQ(f.Widgets().PersonPhoneEdit->text(), "+386 1 Cole");
    EXPECT_EQ(f.Widgets().PersonEmailLabel->text(), "Ida@example.org");
    EXPECT_EQ(ContentsCaptions(),
              (std::vector<std::string>{"CMJ morning", "SJ one", "sj two", "DJ 40 cm", "Fatigue 30",
                                        "GDA raw", "Elastic A", "Elastic B"}));
    std::vector<BrowserKind> kinds;
    std::vector<int> images;
    for (const CBrowserNodeData& entry : f.ContentsModel->Entries()) {
        kinds.push_back(entry.Kind);
        images.push_back(BrowserTexts::ContentsImage(entry));
    }
    using enum BrowserKind;
    EXPECT_EQ(kinds, (std::vector<BrowserKind>{Test, Test, Test, Test, Test, GDA, Elasticity,
                                               Elasticity}));
    // The numbers follow the kind of test, not the row: both squats share 7 and both elasticity
    // tests 9. Elasticity stands last in the list although its image number is lower than those of
    // fatigue and acquisition.
    EXPECT_EQ(images, (std::vector<int>{6, 7, 7, 8, 10, 11, 9, 9}));
    EXPECT_EQ(ContentsColumn(1), std::vector<std::string>(8, "Cole Ida"));
    EXPECT_EQ(ContentsColumn(2),
              (std::vector<std::string>{"Counter Movement", "Squat", "Squat", "Drop", "Fatigue",
                                        "GDA", "Elasticity", "Elasticity"}));
    EXPECT_EQ(ContentsColumn(3)[0], "25.03.2023 00:00:00");
    // Eight tests are listed but none was clicked, so the person is still what is selected.
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Person);

    // A test entry becomes the selection, with its person and group.
    ClickContentsEntry("DJ 40 cm");
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Test);
    const CKyvBMainCtrl::Selection& s = Controller().CurrentSelection();
    ASSERT_NE(s.test, nullptr);
    EXPECT_EQ(s.test->Name(), "DJ 40 cm");
    EXPECT_EQ(s.person, TreeNode("Jumpers", "Cole Ida")->data.Object);
    EXPECT_EQ(s.group, TreeNode("Jumpers")->data.Object);
    EXPECT_EQ(f.Widgets().ProtocolNameLabel->text(), "Drop");
}

TEST_F(BrowserTest, AnEntryWithoutARecordOrWithAnUnknownTestKindShowsNothing) {
    Start();
    // These records live on the stack and belong to no database. The list gets only pointers to
    // them.
    CKyvGroup group;
    CKyvPerson person(&group);
    CKyvFTest test(&person);
    test.SetType(TestKind::GDASensor3); // no jump kind
    test.SetName("odd");
    Form().AddContentsItem({BrowserKind::Test, static_cast<CKyvFBaseTest*>(&test), "odd", 1});
    Form().AddContentsItem({BrowserKind::Person, nullptr, "gone", 2});
    CBrowserContentsModel& model = *Form().ContentsModel;
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    // The image depends on the kind alone, so an entry without a record still has one. Its texts
    // need the record: all four columns stay empty, even though the entry was given the caption
    // "gone".
    EXPECT_EQ(BrowserTexts::ContentsImage(model.Entries()[1]), 2);
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(model.data(model.index(1, column)).toString().isEmpty());
    // The list must let go of its entries before the local records end with this function, because
    // the form lives on until the fixture is torn down.
    Form().ContentsModel->Clear();
}

// The contents list of Cole Ida sorted by header clicks.
struct SortCase {
    const char* name;
    // Columns in the order they are clicked: 0 name, 1 owner, 2 type, 3 creation time.
    std::vector<int> clicks;
    // All eight captions as they stand after the last click.
    std::vector<std::string> order;
};

class ContentsSortTest : public BrowserTest, public testing::WithParamInterface<SortCase> {};

TEST_P(ContentsSortTest, HeaderClicksSortTheList) {
    StartSeeded();
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // Calls the header's handler once per click. Sort column and direction carry over from one
    // click to the next, and that is what the cases examine.
    for (int column : GetParam().clicks)
        Form().ContentsTreeHeaderClick(column);
    EXPECT_EQ(ContentsCaptions(), GetParam().order);
}

// The list starts sorted by column 0, ascending. A click on the current sort column turns the
// direction, and a click on another column starts ascending. With {3, 3, 1, 3} the time is
// ascending, then descending, the owner is ascending, and the time is ascending again: the earlier
// descending order is not remembered. Sorting by type gives the same order as by caption here only
// because the seeded names and types happen to run alike.
INSTANTIATE_TEST_SUITE_P(Browser, ContentsSortTest,
                         testing::Values(
                             // Column 0 is the sort column at first: its click flips to descending.
                             SortCase{"NameClickedOnceIsDescending",
                                      {0},
                                      {"sj two", "SJ one", "GDA raw", "Fatigue 30", "Elastic B",
                                       "Elastic A", "DJ 40 cm", "CMJ morning"}},
                             SortCase{"NameClickedTwiceIsAscending",
                                      {0, 0},
                                      {"CMJ morning", "DJ 40 cm", "Elastic A", "Elastic B",
                                       "Fatigue 30", "GDA raw", "SJ one", "sj two"}},
                             // Equal types are ordered by caption, letter case ignored.
                             SortCase{"OtherColumnSortsAscendingTiesByCaption",
                                      {2},
                                      {"CMJ morning", "DJ 40 cm", "Elastic A", "Elastic B",
                                       "Fatigue 30", "GDA raw", "SJ one", "sj two"}},
                             SortCase{"TypeTwiceIsDescending",
                                      {2, 2},
                                      {"sj two", "SJ one", "GDA raw", "Fatigue 30", "Elastic B",
                                       "Elastic A", "DJ 40 cm", "CMJ morning"}},
                             SortCase{"CreatedByTime",
                                      {3},
                                      {"Fatigue 30", "CMJ morning", "SJ one", "sj two", "DJ 40 cm",
                                       "GDA raw", "Elastic A", "Elastic B"}},
                             SortCase{"AnotherColumnAfterADescendingOneIsAscending",
                                      {3, 3, 1, 3},
                                      {"Fatigue 30", "CMJ morning", "SJ one", "sj two", "DJ 40 cm",
                                       "GDA raw", "Elastic A", "Elastic B"}},
                             SortCase{"OwnerIsOneForAllSoCaptionsDecide",
                                      {1},
                                      {"CMJ morning", "DJ 40 cm", "Elastic A", "Elastic B",
                                       "Fatigue 30", "GDA raw", "SJ one", "sj two"}}),
                         [](const testing::TestParamInfo<SortCase>& tested) {
                             // Names each generated test after its case, so a failure shows which
                             // clicks went wrong.
                             return tested.param.name;
                         });

// Searches typed into the search panel.
struct SearchCase {
    const char* name;
    std::string text;
    // Used directly as the index in the type box, so the numbers have to follow the order of that
    // box.
    int kind; // 0 any, 1 group, 2 person, 3 test
    // False means that the text may stand anywhere in the caption.
    bool beginsWith;
    bool caseSensitive;
    bool onlyScope; // filter the contents list of Cole Ida instead of the whole database
    // Captions in the order in which they are listed. Empty if nothing matches.
    std::vector<std::string> found;
};

class SearchTest : public BrowserTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, ListsTheMatches) {
    const SearchCase& c = GetParam();
    StartSeeded();
    // The scope is the list shown when the search begins, so the person has to be opened before
    // the switch to search mode.
    if (c.onlyScope)
        ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    form->SearchToolButton->click();
    TBaseDBBrowserForm& f = Form();
    EXPECT_EQ(Browser().Mode(), BrowserMode::Search);
    EXPECT_TRUE(f.Widgets().SearchPanel->isVisibleTo(&f));
    f.Widgets().SearchNameEdit->setText(QString::fromStdString(c.text));
    f.Widgets().SearchTypeComboBox->setCurrentIndex(c.kind);
    (c.beginsWith ? f.Widgets().BeginsWithRadioButton
                  : f.findChild<QRadioButton*>("ContainsRadioButton"))
        ->setChecked(true);
    f.Widgets().CaseSensitiveCheckBox->setChecked(c.caseSensitive);
    (c.onlyScope ? f.findChild<QRadioButton*>("OnlyScopeRadioButton")
                 : f.Widgets().EntireDatabaseRadioButton)
        ->setChecked(true);
    // The search is finished when the click returns. That is why the results can be read at once
    // and why the buttons below must be back in their idle state: search allowed, stop not.
    f.Widgets().SearchNowButton->click();
    EXPECT_EQ(ContentsCaptions(), c.found);
    EXPECT_EQ(f.InfoPanelKind(), InfoPanel::SearchResults);
    EXPECT_TRUE(f.Widgets().SearchNowButton->isEnabled());
    EXPECT_FALSE(f.Widgets().StopSearchButton->isEnabled());
}

// The cases come in pairs that differ in one setting. "sj" finds "SJ one" and "sj two" but with
// letter case only "sj two". "a" among tests finds just "Fatigue 30" in the whole database, but
// four entries within the scope, because the scope also filters acquisitions and elasticity tests.
// Asking the scope for persons gives nothing, since the list holds only tests. An empty text finds
// nothing instead of everything.
INSTANTIATE_TEST_SUITE_P(
    Browser, SearchTest,
    testing::Values(
        SearchCase{"EmptyTextFindsNothing", "", 0, false, false, false, {}},
        SearchCase{
            "AnyKindComesGroupByGroup",
            "e",
            0,
            false,
            false,
            false,
            {"Jumpers", "Cole Ida", "SJ one", "Fatigue 30", "Sprinters", "Adler Jon", "Berg Anna"}},
        SearchCase{"GroupsOnly", "s", 1, false, false, false, {"Jumpers", "Sprinters"}},
        SearchCase{
            "PersonsOnly", "a", 2, false, false, false, {"Cole Ida", "Adler Jon", "Berg Anna"}},
        // Captions start with the last name.
        SearchCase{"BeginsWithAFirstNameFindsNothing", "Anna", 2, true, false, false, {}},
        SearchCase{"ContainsFindsAFirstName", "Anna", 2, false, false, false, {"Berg Anna"}},
        SearchCase{"BeginsWithALastName", "ber", 0, true, false, false, {"Berg Anna"}},
        // Data acquisitions and elasticity tests are not searched.
        SearchCase{"TestsAreJumpAndFatigueTests", "a", 3, false, false, false, {"Fatigue 30"}},
        SearchCase{"SmallLettersFindCapitals", "sj", 3, true, false, false, {"SJ one", "sj two"}},
        SearchCase{"CaseSensitiveKeepsTheCase", "sj", 3, true, true, false, {"sj two"}},
        SearchCase{"CaseSensitiveCapitals", "SJ", 0, false, true, false, {"SJ one"}},
        // Only Scope filters the listed tests of every kind, in their order.
        SearchCase{"ScopeKeepsTestsOfEveryKind",
                   "a",
                   3,
                   false,
                   false,
                   true,
                   {"Fatigue 30", "GDA raw", "Elastic A", "Elastic B"}},
        SearchCase{"ScopeBeginsWith", "e", 0, true, false, true, {"Elastic A", "Elastic B"}},
        SearchCase{"ScopeOfAnotherKindKeepsNothing", "a", 2, false, false, true, {}}),
    [](const testing::TestParamInfo<SearchCase>& tested) { return tested.param.name; });

TEST_F(BrowserTest, EnterInTheSearchTextRunsTheSearchAndInsertsNothing) {
    StartSeeded();
    form->SearchToolButton->click();
    TBaseDBBrowserForm& f = Form();
    f.Widgets().SearchNameEdit->setText("Berg");
    f.findChild<QRadioButton*>("ContainsRadioButton")->setChecked(true);
    // A real key event is sent to the field, so the way from the key to the search is tested too,
    // which a click on the button would leave out.
    QTest::keyClick(f.Widgets().SearchNameEdit, Qt::Key_Return);
    EXPECT_EQ(f.Widgets().SearchNameEdit->text(), "Berg");
    EXPECT_EQ(ContentsCaptions(), std::vector<std::string>{"Berg Anna"});
    // Opening a found person goes back to the tree with it focused.
    ClickContentsEntry("Berg Anna");
    // The handler works on the focused entry, hence the single click before it.
    f.ContentsTreeDblClick();
    EXPECT_EQ(Browser().Mode(), BrowserMode::Browse);
    EXPECT_TRUE(form->DatabaseToolButton->isChecked());
    EXPECT_FALSE(form->SearchToolButton->isChecked());
    EXPECT_EQ(f.FocusedTreeNode(), TreeNode("Sprinters", "Berg Anna"));
}

TEST_F(BrowserTest, ClickingThePressedModeButtonHidesTheLeftPanel) {
    StartSeeded();
    // The program starts in browse mode with this button pressed, so the first click releases it
    // and the second one brings the same panel back.
    form->DatabaseToolButton->click();
    EXPECT_FALSE(form->DatabaseToolButton->isChecked());
    EXPECT_TRUE(Form().Widgets().BrowserPanel->isHidden());
    form->DatabaseToolButton->click();
    EXPECT_FALSE(Form().Widgets().BrowserPanel->isHidden());
    // Hiding and showing the panel must not change the mode, and the tree has to be in the panel
    // again.
    EXPECT_EQ(Browser().Mode(), BrowserMode::Browse);
    EXPECT_FALSE(Form().Widgets().DBTree->isHidden());
}

TEST_F(BrowserTest, FocusLostToAPopupMenuKeepsTheSelectedTest) {
    StartSeeded();
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("CMJ morning");
    ASSERT_EQ(Browser().GetSelectionLevel(), BrowserKind::Test);
    // With these three reasons the focus is only away for a while. A menu opened on a test has to
    // act on that test, so its selection must outlast the loss.
    for (Qt::FocusReason reason :
         {Qt::PopupFocusReason, Qt::MenuBarFocusReason, Qt::ActiveWindowFocusReason}) {
        // The event is sent straight to the list, so the reason can be chosen freely and no menu
        // or second window has to be opened.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(Form().Widgets().ContentsTree, &out);
        EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Test) << reason;
        EXPECT_NE(Browser().GetSelectedTest(), nullptr);
    }
    // Focus moved to another control leaves the person selected.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // A list that has really lost the focus gives up its test, and the selection falls back one
    // level to the tree's node.
    QCoreApplication::sendEvent(Form().Widgets().ContentsTree, &out);
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Person);
    EXPECT_EQ(Browser().GetSelectedTest(), nullptr);
}

TEST_F(BrowserTest, TheLowerPanelTakesAViewAtItsHeightOrHalfTheViewPanel) {
    Start();
    form->resize(1100, 640);
    form->show();
    QCoreApplication::processEvents();
    TBaseDBBrowserForm& f = Form();
    EXPECT_TRUE(f.LowerPanel()->isHidden());
    // Measured while the lower panel is still hidden, so this is the full height that the views
    // will have to share.
    const int viewPanel = f.Widgets().ViewPanel->height();
    auto* shortView = new QWidget;
    shortView->resize(600, 120);
    f.ShowLowerView(shortView);
    EXPECT_FALSE(f.LowerPanel()->isHidden());
    // The panel becomes the parent and with that the owner of the view, which is why the test
    // never deletes it.
    EXPECT_EQ(shortView->parentWidget(), f.LowerPanel());
    // The view is 120 high and the panel gets 125, so 5 pixels are added to the view's own height.
    EXPECT_EQ(f.Widgets().ViewPanel->sizes()[1], 125);
    auto* tallView = new QWidget;
    // Nearly as high as the whole view panel, so its own height cannot be granted. With a panel of
    // 600 the view would be 590 high and would get 300.
    tallView->resize(600, viewPanel - 10);
    f.ShowLowerView(tallView);
    EXPECT_EQ(f.Widgets().ViewPanel->sizes()[1], viewPanel / 2);
    f.Widgets().CloseLowerSpeedButton->click();
    EXPECT_TRUE(f.LowerPanel()->isHidden());
}

TEST_F(BrowserTest, TheContentsMenuFollowsTheEntryAndTheContainer) {
    StartSeeded();
    TBaseDBBrowserForm& f = Form();
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("GDA raw");
    EXPECT_EQ(f.ContentsMenuFor(f.FocusedContentsEntry()), f.TestPopupMenu);
    // Without an entry the menu is the one for the list itself. The last check asks the same again
    // in the container and must get a different menu.
    EXPECT_EQ(f.ContentsMenuFor(nullptr), f.ContentsListViewPopupMenu);
    ClickTreeNode(TreeNode("Jumpers"));
    ClickContentsEntry("Cole Ida");
    EXPECT_EQ(f.ContentsMenuFor(f.FocusedContentsEntry()), f.PersonPopupMenu);
    form->ContainerToolButton->click();
    EXPECT_EQ(f.InfoPanelKind(), InfoPanel::Container);
    // The entry has no record, which is enough here: the menu is chosen by the kind of entry and
    // the current mode.
    const CBrowserNodeData group{BrowserKind::Group, nullptr, "g", 1};
    EXPECT_EQ(f.ContentsMenuFor(&group), f.GroupInContainerPopupMenu);
    EXPECT_EQ(f.ContentsMenuFor(nullptr), f.ContentsListViewInContainerPopupMenu);
}

// The person panel shows the figure of the person's tree entry: a man's (blue) for a man, any
// other person's (pink) for a woman.
TEST_F(BrowserTest, ThePersonPanelShowsTheFigureOfThePersonsTreeEntry) {
    StartSeeded();
    auto* picture = Form().findChild<QLabel*>("PersonImage");
    ASSERT_NE(picture, nullptr);
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // Compared as images because pixmaps offer no comparison of their pixels.
    const QImage woman = picture->pixmap().toImage();
    ClickTreeNode(TreeNode("Sprinters", "Adler Jon"));
    const QImage man = picture->pixmap().toImage();
    // Checked first, because if both figures were the same picture the two comparisons below could
    // not notice a mix-up.
    EXPECT_NE(woman, man);
    EXPECT_EQ(woman, ShellIcons::BrowserPicture(ShellIcons::Picture::OtherPerson).toImage());
    EXPECT_EQ(man, ShellIcons::BrowserPicture(ShellIcons::Picture::Person).toImage());
}

} // namespace

namespace {

// The tree's viewport as drawn now, in the rectangle of the entry.
QImage EntryPicture(QTreeView* tree, const QModelIndex& index) {
    // visualRect is given in the coordinates of the viewport, so the viewport is drawn and not the
    // tree with its frame.
    const QImage whole = tree->viewport()->grab().toImage();
    return whole.copy(tree->visualRect(index));
}

// Relative luminance as the web accessibility guidelines define it: each sRGB channel is made
// linear and then weighted by how bright it looks. The weights add up to 1, so black gives 0 and
// white gives 1.
double Luminance(QRgb pixel) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

// The pixels of the two pictures of one size whose colours contrast by 3 to 1 or more, the
// least contrast that tells a focused control from an unfocused one.
int ContrastingPixels(const QImage& a, const QImage& b) {
    // Both pictures must have the same size, since b is read at the positions of a.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const double la = Luminance(a.pixel(x, y)), lb = Luminance(b.pixel(x, y));
            // The brighter value goes on top, so the order of the pictures does not matter, and
            // 0.05 keeps the ratio finite for black. White on black gives 1.05 / 0.05 = 21. White
            // against a luminance of 0.4 gives 1.05 / 0.45, about 2.3, and does not count.
            if ((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05) >= 3)
                ++count;
        }
    return count;
}

// How the tree's current entry shows the focus: the pixels that contrast between its picture
// with the focus in the tree and with the focus in the contents list. Reason is how the focus
// came into the tree.
int FocusMarkPixels(TBaseDBBrowserForm& browser, QWidget& window, const QModelIndex& current,
                    Qt::FocusReason reason) {
    QTreeView* tree = browser.Widgets().DBTree;
    // Styles may draw a focus frame only while this window attribute is set. It is set for Tab and
    // cleared for the other reasons, so that a frame allowed by an earlier Tab cannot help the
    // mouse case to pass.
    window.setAttribute(Qt::WA_KeyboardFocusChange, reason == Qt::TabFocusReason);
    // The focus goes to a neighbour in the same window, so the window stays active in both
    // pictures and only the tree's focus differs.
    browser.Widgets().ContentsTree->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(tree->hasFocus());
    const QImage unfocused = EntryPicture(tree, current);
    tree->setFocus(reason);
    EXPECT_TRUE(tree->hasFocus());
    // Taking the focus must not move the current entry, or the two pictures would show different
    // states of the entry for another reason than the focus.
    EXPECT_EQ(tree->currentIndex(), current);
    const QImage focused = EntryPicture(tree, current);
    EXPECT_EQ(focused.size(), unfocused.size());
    return ContrastingPixels(focused, unfocused);
}

} // namespace

// A keyboard user sees which entry of the tree has the focus: while the tree has the focus its
// current entry carries a mark that contrasts with the entry without it, at least a line along
// the entry, whether the entry is the selected one or the current entry was moved away from it
// (Ctrl with an arrow key), and after a click as after the Tab key.
TEST_F(BrowserTest, TheTreesCurrentEntryIsMarkedWhileTheTreeHasTheFocus) {
    StartSeeded();
    form->resize(1100, 640);
    form->show();
    // A widget has the keyboard focus only in the active window, so the hasFocus checks depend on
    // this.
    QApplication::setActiveWindow(form.get());
    QTreeView* tree = Form().Widgets().DBTree;
    tree->expandAll();
    ClickTreeNode(TreeNode("Sprinters"));
    const QModelIndex selected = tree->currentIndex();
    ASSERT_TRUE(selected.isValid());
    ASSERT_TRUE(tree->selectionModel()->isSelected(selected));
    // The width of the entry in pixels serves as the least number of contrasting pixels, which is
    // what a line one pixel thick along the entry would give.
    const int line = tree->visualRect(selected).width();
    for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason})
        EXPECT_GE(FocusMarkPixels(Form(), *form, selected, reason), line) << reason;

    // The entry above the selected one, current but not selected.
    const QModelIndex other = tree->indexAbove(selected);
    ASSERT_TRUE(other.isValid());
    // NoUpdate moves the current entry and leaves the selection alone, which is the state after
    // Ctrl with an arrow key. The two checks that follow make sure that current and selected
    // really are different entries, so the selection's colour cannot pass for the focus mark.
    tree->selectionModel()->setCurrentIndex(other, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(tree->selectionModel()->isSelected(selected));
    ASSERT_FALSE(tree->selectionModel()->isSelected(other));
    for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason})
        EXPECT_GE(FocusMarkPixels(Form(), *form, other, reason), line) << reason;
}
