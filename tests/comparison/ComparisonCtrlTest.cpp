/*
 * Drives ComparisonCtrl through its constructors, which choose the records to compare from a list,
 * a person or a group, then either build the view of the asked kind or refuse with a message. The
 * outcome is read back from Built, the form, the grid rows and the texts kept by the fixture's
 * responder. Since the whole comparison happens during construction, the answer to an expected
 * message has to be queued before the controller is made. Resetting the responder between cases
 * empties its record, so each case sees just its own messages.
 */
#include "ComparisonFixture.h"

#include "comparison/TCompareGroupForm.h"
#include "comparison/TComparePersonForm.h"
#include "comparison/TComparisonFatigueForm.h"
#include "comparison/TComparisonForm.h"
#include "comparison/TComparisonGDAForm.h"
#include "data/CKyvFTest.h"
#include "ui_TCompareGroupForm.h"
#include "ui_TComparePersonForm.h"
#include "ui_TComparisonFatigueForm.h"
#include "ui_TComparisonForm.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include <optional>

namespace {

using comparison::ComparisonCtrl;
using comparison::ComparisonKind;
using comparison::ComparisonSource;
using comparison::ContentsEntry;
using comparison_testing::ComparisonFixture;

// Expected from the controller when its selection is too small, and also from the GDA view, which
// counts for itself.
const char* const NotEnoughTests = "Not enough tests to compare!";

class ComparisonCtrlTest : public ComparisonFixture {
protected:
    // The names of the rows of a built comparison.
    static std::vector<std::string> RowNames(ComparisonCtrl& ctrl) {
        // Stays empty when there is no comparison view, so a refused comparison equals a case
        // whose expected rows are empty.
        std::vector<std::string> names;
        comparison::TComparisonForm* view = ctrl.ComparisonView();
        if (!view)
            return names;
        // Elasticity tests are listed in a grid of their own; reading the other one would miss
        // their rows.
        QTableWidget* grid = ctrl.CompareKind == comparison::ComparisonKind::Elasticity
                                 ? view->Widgets().ElasticStringGrid
                                 : view->Widgets().DataStringGrid;
        // Column 1 holds the test's name. QTableWidget returns null for a cell that was never set,
        // so the view must fill this column in every row.
        for (int r = 0; r < grid->rowCount(); ++r)
            names.push_back(grid->item(r, 1)->text().toStdString());
        return names;
    }
};

// Each container or search list, the comparison of each kind: the tests it takes in list order,
// or the refusal with its message. Group and person entries never count as tests.
TEST_F(ComparisonCtrlTest, TheTestsTakenFromTheListPerKind) {
    CKyvFTest* cm1 = Store(TestKind::CounterMovement, "CM 1", {2.4});
    CKyvFTest* cm2 = Store(TestKind::CounterMovement, "CM 2", {2.5});
    CKyvFTest* cm3 = Store(TestKind::CounterMovement, "CM 3", {2.3});
    CKyvFTest* sq1 = Store(TestKind::Squat, "SJ 1", {2.2});
    CKyvFTest* sq2 = Store(TestKind::Squat, "SJ 2", {2.1});
    CKyvFTest* fatigue = Store(TestKind::Fatigue, "Fatigue", {2.0});
    // Built from two tests already stored, so those have to come first.
    CKyvFElasticityTest* elasticity = StoreElasticity("Elastic", cm1, sq1);
    CKyvGroup other = dmtest::MakeGroup("Throwers");
    // The person made below for this group needs the pointer the manager returns, so the group is
    // added before its person.
    CKyvGroup* group2 = manager->AddGroup(other);
    CKyvPerson p2 = dmtest::MakePerson(group, "Lind", "Eva");
    CKyvPerson p3 = dmtest::MakePerson(group2, "Novak", "Ivo");
    CKyvPerson* eva = manager->AddPerson(p2);
    CKyvPerson* ivo = manager->AddPerson(p3);

    // Groups and persons are no tests; the elasticity test is compared with elasticity only.
    const std::vector<ContentsEntry> others = {
        {BrowserKind::Group, group}, {BrowserKind::Group, group2}, {BrowserKind::Person, person},
        {BrowserKind::Person, eva},  {BrowserKind::Person, ivo},   Entry(elasticity)};
    // A comparison needs two tests of its kind: the lists with one fatigue, one counter movement
    // or one elasticity test are refused. Entries are counted as they stand in the list, so the
    // same test given twice makes two rows and is enough. The mixed lists alternate the kinds to
    // show that filtering keeps the list's order.
    const struct {
        const char* name;
        std::vector<ContentsEntry> list;
        ComparisonKind kind;
        std::vector<std::string> rows; // empty: refused with "Not enough tests to compare!"
    } cases[] = {
        {"three CM, two squat: CM",
         {Entry(cm1), Entry(sq1), Entry(cm2), Entry(sq2), Entry(cm3)},
         ComparisonKind::CounterMovement,
         {"CM 1", "CM 2", "CM 3"}},
        {"three CM, two squat: squat",
         {Entry(cm1), Entry(sq1), Entry(cm2), Entry(sq2), Entry(cm3)},
         ComparisonKind::Squat,
         {"SJ 1", "SJ 2"}},
        {"three CM, two squat: drop",
         {Entry(cm1), Entry(sq1), Entry(cm2), Entry(sq2)},
         ComparisonKind::Drop,
         {}},
        {"fatigue and CM: fatigue", {Entry(fatigue), Entry(cm1)}, ComparisonKind::Fatigue, {}},
        {"fatigue and CM: CM", {Entry(fatigue), Entry(cm1)}, ComparisonKind::CounterMovement, {}},
        {"one CM twice",
         {Entry(cm2), Entry(cm2)},
         ComparisonKind::CounterMovement,
         {"CM 2", "CM 2"}},
        {"groups, persons, elasticity: elasticity", others, ComparisonKind::Elasticity, {}},
        {"groups, persons, elasticity: CM", others, ComparisonKind::CounterMovement, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before, which would otherwise be counted with this one's.
        responder.Reset();
        // An answer is scripted only where a message is due; one left unused would mean that the
        // refusal never came.
        if (c.rows.empty())
            responder.Answer(classlib::MessageButton::Ok);
        ComparisonCtrl ctrl(manager.get(), c.list, Code(ComparisonSource::Container), Code(c.kind));
        EXPECT_EQ(RowNames(ctrl), c.rows);
        EXPECT_EQ(ctrl.Built, !c.rows.empty());
        if (c.rows.empty()) {
            EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{NotEnoughTests});
            // A selection refused by the controller itself leaves no form at all, unlike a view
            // that refuses after it was made.
            EXPECT_EQ(ctrl.GetForm(), nullptr);
        } else {
            EXPECT_TRUE(responder.ShownTexts().empty());
            EXPECT_TRUE(ctrl.CanExport());
            EXPECT_TRUE(ctrl.CanPrint());
            // The header panel belongs to the view, and the controller only hands it on.
            EXPECT_EQ(ctrl.GetHeaderPanel(), ctrl.ComparisonView()->Widgets().HeaderPanel);
        }
    }
    responder.Reset();

    // Groups and persons of the list: too few of either are refused with their own message.
    const struct {
        std::vector<ContentsEntry> list;
        bool groups;
        const char* message;
    } refusals[] = {
        {{{BrowserKind::Group, group},
          {BrowserKind::Person, person},
          {BrowserKind::Person, eva},
          Entry(cm1)},
         true,
         "Not enough groups to compare!"},
        {{{BrowserKind::Group, group},
          {BrowserKind::Group, group2},
          {BrowserKind::Person, person},
          Entry(cm1)},
         false,
         "Not enough persons to compare!"},
    };
    for (const auto& r : refusals) {
        responder.Reset();
        responder.Answer(classlib::MessageButton::Ok);
        // The constructor arguments decide what is compared, a list with the manager for groups
        // and a list alone for persons. The optional lets either one fill the same variable.
        std::optional<ComparisonCtrl> ctrl;
        if (r.groups)
            ctrl.emplace(r.list, manager.get());
        else
            ctrl.emplace(r.list);
        EXPECT_FALSE(ctrl->Built);
        EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{r.message});
        EXPECT_FALSE(ctrl->CanExport());
        EXPECT_FALSE(ctrl->CanPrint());
        EXPECT_EQ(ctrl->GetForm(), nullptr);
    }
    responder.Reset();
}

TEST_F(ComparisonCtrlTest, TheSelectionsTestsInTheManagersOrderAndTheRootRefused) {
    // Stored with a squat test between the two counter movement tests, so the rows show both the
    // filter and the order.
    Store(TestKind::CounterMovement, "CM 1", {2.4});
    Store(TestKind::Squat, "SJ 1", {2.2});
    Store(TestKind::CounterMovement, "CM 2", {2.5});
    CKyvPerson other = dmtest::MakePerson(group, "Lind", "Eva");
    CKyvPerson* eva = manager->AddPerson(other);
    Store(TestKind::CounterMovement, "CM Eva", {2.1}, eva);
    {
        // Without a list the tests come from the selected record; the parameter for the other sort
        // of record is null.
        ComparisonCtrl ctrl(manager.get(), Code(ComparisonSource::Person),
                            Code(ComparisonKind::CounterMovement), person, nullptr);
        EXPECT_EQ(RowNames(ctrl), (std::vector<std::string>{"CM 1", "CM 2"}));
        EXPECT_EQ(ctrl.ComparisonView()->Widgets().FromLabel->text(), "Anna Berg");
    }
    {
        ComparisonCtrl ctrl(manager.get(), Code(ComparisonSource::Group),
                            Code(ComparisonKind::CounterMovement), nullptr, group);
        // A group brings the tests of all its persons, so Eva's test joins the two of the first
        // person.
        EXPECT_EQ(RowNames(ctrl), (std::vector<std::string>{"CM 1", "CM 2", "CM Eva"}));
        EXPECT_EQ(ctrl.ComparisonView()->Widgets().OwnerLabel->text(), "Group:");
    }
    // The first case has a single squat test, the second no person at all, as when the root is
    // selected; both end in the same refusal. The null pointers are cast because the elements of
    // the braced list must all have one tuple type, and a bare nullptr would give another.
    for (const auto& [source, kind, who, team] :
         {std::tuple{ComparisonSource::Person, ComparisonKind::Squat, person, (CKyvGroup*)nullptr},
          std::tuple{ComparisonSource::Person, ComparisonKind::CounterMovement,
                     (CKyvPerson*)nullptr, (CKyvGroup*)nullptr}}) {
        responder.Reset();
        responder.Answer(classlib::MessageButton::Ok);
        ComparisonCtrl ctrl(manager.get(), Code(source), Code(kind), who, team);
        EXPECT_FALSE(ctrl.Built);
        EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{NotEnoughTests});
    }
    responder.Reset();
}

TEST_F(ComparisonCtrlTest, ExportOffersTwoFileTypesAndWritesTheViewsText) {
    CKyvFTest* a = Store(TestKind::CounterMovement, "CM 1", {2.4});
    CKyvFTest* b = Store(TestKind::CounterMovement, "CM 2", {2.5});
    ComparisonCtrl ctrl(manager.get(), {Entry(a), Entry(b)}, Code(ComparisonSource::Container),
                        Code(ComparisonKind::CounterMovement));
    std::vector<std::string> offered;
    const std::string path = file.Path() + "-export";
    // The chooser is set for the class and not for this controller, so it stays in force until it
    // is taken off. It holds references to local variables and must be gone before they are. Here
    // it answers at once with a path and a type, and keeps the types it was offered.
    views::CBaseWithFormCtrl::SetFileChooser(
        [&](const std::string&, const std::vector<std::string>& types) {
            offered = types;
            return views::CBaseWithFormCtrl::FileChoice{path, 2};
        });
    // A finished export reports with a message box, which needs its answer queued beforehand.
    responder.Answer(classlib::MessageButton::Ok);
    EXPECT_TRUE(ctrl.ExportToFile());
    views::CBaseWithFormCtrl::SetFileChooser(nullptr);
    EXPECT_EQ(offered, (std::vector<std::string>{"Excel files, normal style (*.xls)",
                                                 "Txt files, normal style (*.txt)"}));
    // Fatal on failure, because the next line reads the first message.
    ASSERT_EQ(responder.Shown().size(), 1u);
    EXPECT_EQ(responder.Shown()[0].caption, "Test Comparison");
    // The chosen path has no extension and is kept as it was given.
    EXPECT_EQ(ctrl.ExportFileName, path);
}

// Fatigue tests, groups, persons and acquisitions are compared by views the controller makes
// itself, with nothing set up beforehand; each is served through the one lower-panel view.
TEST_F(ComparisonCtrlTest, TheControllerMakesTheViewOfEveryKind) {
    CKyvFTest* f1 = Store(TestKind::Fatigue, "Fatigue 1", {2.0});
    CKyvFTest* f2 = Store(TestKind::Fatigue, "Fatigue 2", {2.1});
    CKyvGroup other = dmtest::MakeGroup("Throwers");
    CKyvGroup* group2 = manager->AddGroup(other);
    CKyvPerson p2 = dmtest::MakePerson(group2, "Novak", "Ivo");
    CKyvPerson* ivo = manager->AddPerson(p2);
    // One list serves all three comparisons below: each must pick its own sort of record and pass
    // over the others mixed in between.
    const std::vector<ContentsEntry> list = {Entry(f1),
                                             {BrowserKind::Group, group},
                                             Entry(f2),
                                             {BrowserKind::Group, group2},
                                             {BrowserKind::Person, person},
                                             {BrowserKind::Person, ivo}};
    {
        ComparisonCtrl ctrl(manager.get(), list, Code(ComparisonSource::Container),
                            Code(ComparisonKind::Fatigue));
        ASSERT_TRUE(ctrl.Built);
        // The cast shows which view class was made; it gives null for any other, and the assertion
        // after it stops the test before the view is used.
        auto* view = dynamic_cast<comparison::TComparisonFatigueForm*>(ctrl.GetForm());
        ASSERT_NE(view, nullptr);
        // The fatigue view is reached as a lower-panel view and not through ComparisonView(),
        // which is null for this kind, so callers must check that pointer before using it.
        EXPECT_EQ(ctrl.View(), static_cast<views::LowerPanelView*>(view));
        EXPECT_EQ(ctrl.GetHeaderPanel(), view->Widgets().HeaderPanel);
        EXPECT_TRUE(ctrl.CanExport());
        EXPECT_TRUE(ctrl.CanPrint());
        EXPECT_EQ(ctrl.ComparisonView(), nullptr);
    }
    const struct {
        const char* name;
        bool groups;
    } records[] = {{"groups", true}, {"persons", false}};
    for (const auto& c : records) {
        SCOPED_TRACE(c.name);
        // Made on the heap since the two sorts of record need different constructors.
        auto ctrl = c.groups ? std::make_unique<ComparisonCtrl>(list, manager.get())
                             : std::make_unique<ComparisonCtrl>(list);
        ASSERT_TRUE(ctrl->Built);
        if (c.groups) {
            auto* view = dynamic_cast<comparison::TCompareGroupForm*>(ctrl->GetForm());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(ctrl->GetHeaderPanel(), view->Widgets().HeaderPanel);
            // The records keep the order of the list, with the tests between them left out.
            EXPECT_EQ(ctrl->GroupList, (std::vector<CKyvGroup*>{group, group2}));
        } else {
            auto* view = dynamic_cast<comparison::TComparePersonForm*>(ctrl->GetForm());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(ctrl->GetHeaderPanel(), view->Widgets().HeaderPanel);
            EXPECT_EQ(ctrl->PersonList, (std::vector<CKyvPerson*>{person, ivo}));
        }
        EXPECT_FALSE(ctrl->CanExport());
        EXPECT_FALSE(ctrl->CanPrint());
        // Group and person views are never exported or printed: not even the dialog shows.
        bool asked = false;
        // Only notes that it was called, and returns no choice, as a cancelled dialog would. A
        // check of the result alone could not tell a refused export from a cancelled one.
        views::CBaseWithFormCtrl::SetFileChooser(
            [&](const std::string&, const std::vector<std::string>&) {
                asked = true;
                return std::optional<views::CBaseWithFormCtrl::FileChoice>();
            });
        EXPECT_FALSE(ctrl->ExportToFile());
        views::CBaseWithFormCtrl::SetFileChooser(nullptr);
        EXPECT_FALSE(asked);
        EXPECT_FALSE(ctrl->PrintReport(1));
    }
    {
        // A view that found too few refuses the comparison itself, after its own message.
        responder.Answer(classlib::MessageButton::Ok);
        // The person has fatigue tests only, so the GDA view is made but finds too little to
        // compare.
        ComparisonCtrl ctrl(manager.get(), Code(ComparisonSource::Person),
                            Code(ComparisonKind::GDA), person, nullptr);
        EXPECT_FALSE(ctrl.Built);
        EXPECT_FALSE(ctrl.CanExport());
        // The form exists although the comparison was refused. Built is therefore what tells
        // success, not a form that is not null.
        EXPECT_NE(dynamic_cast<comparison::TComparisonGDAForm*>(ctrl.GetForm()), nullptr);
        EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{NotEnoughTests});
    }
    responder.Reset();
}

} // namespace
