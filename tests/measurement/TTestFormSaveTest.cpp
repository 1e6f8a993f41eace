#include "measurement/TTestForm.h"

#include "TTestFormSupport.h"
#include "measurement/TSaveTestForm.h"
#include "ui_TBaseTestForm.h"
#include "ui_TSaveTestForm.h"

#include <QPushButton>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;

TEST_F(TTestFormTest, SaveTestAutomaticallyNamesTheTestByTheTime) {
    Settings::Instance().SaveTestAutomatically = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    form->Widgets().SaveBitBtn->click();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(host.calls.size(), 1u);
    const std::string name = host.calls[0].name;
    const QDateTime named =
        QDateTime::fromString(QString::fromStdString(name), "dd.MM.yyyy HH.mm.ss");
    ASSERT_TRUE(named.isValid()) << name;
    EXPECT_EQ(name.size(), 19u);
    EXPECT_GE(named, before.addMSecs(-before.time().msec()));
    EXPECT_LE(named, after);
    EXPECT_EQ(host.calls[0].info, "");
    EXPECT_EQ(host.calls[0].supervisor, "");
    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name(), name);
}

TEST_F(TTestFormTest, AnEmptyNameIsRefusedAndCancelKeepsTheWindowOpen) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Responder().Answer(MessageButton::Ok);
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().SaveTestBitBtn->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.Widgets().CancelBitBtn->click();
    });
    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Please give a name for the test!"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(StoredTests().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);
}

// A test that could not be stored is said to be so; the window keeps it for another try and
// the main window is not asked to analyse it.
TEST_F(TTestFormTest, AFailedSaveKeepsTheWindowAndTheTest) {
    Settings::Instance().SaveTestAutomatically = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances");
    Responder().Answer(MessageButton::Ok);
    form->Widgets().SaveBitBtn->click();
    SqlStatement::ClearFaults();
    // One box: what failed, and the database's reason under it.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Error);
    const std::string said = Responder().Shown()[0].text;
    EXPECT_EQ(said.substr(0, 30), "The test could not be saved.\n\n") << said;
    EXPECT_GT(said.size(), 30u) << said;
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(StoredTests().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);

    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(host.calls.size(), 1u);
    ASSERT_EQ(StoredTests().size(), 1u);
    EXPECT_EQ(StoredTests()[0].Performances().size(), 1u);
}

// Another program removed the person while she was tested. Nothing is stored under her ID,
// which the next person added anywhere would take; the recording stays in the window until the
// user saves it for a person who exists.
TEST_F(TTestFormTest, ATestOfAPersonRemovedElsewhereIsKeptUntilSavedForAnotherPerson) {
    Settings::Instance().SaveTestAutomatically = true;
    CKyvPerson second = dmtest::MakePerson(storedGroup, "Dahl", "Bo");
    const CKyvPerson* bo = manager->AddPerson(second);
    ASSERT_NE(bo, nullptr);
    const int boID = bo->ID();
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    {
        auto other = file.Manager();
        CKyvBDataManager::RecordFinder find(*other);
        ASSERT_TRUE(other->RemovePerson(*find.Person(person->ID())));
    }

    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::No);
    form->Widgets().SaveBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Error);
    EXPECT_NE(Responder().Shown()[0].text.find("Anna Berg"), std::string::npos);
    EXPECT_NE(Responder().Shown()[0].text.find("removed by another program"), std::string::npos);
    EXPECT_EQ(Responder().Shown()[1].kind, MessageKind::Question);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(StoredTests().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);

    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Yes);
    WhenPickerShownChoose("Dahl");
    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(host.calls.size(), 1u);
    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Performances().size(), 1u);
    // Stored under Bo; the copies' persons went with the load that found them, so a load of
    // its own names the owner.
    auto fresh = file.Manager();
    std::vector<int> owners;
    for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            if (fresh->FirstTest(p))
                owners.push_back(p->ID());
    EXPECT_EQ(owners, std::vector<int>{boID});
}

} // namespace
