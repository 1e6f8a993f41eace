/*
 * Drives the group editor through its widgets, both on a bare group and over a database. WhenShown
 * is given the steps to take in the window, and the RunEditor, Add or Edit call after it opens the
 * editor and reports how it ended. That order matters, since the steps have to be in place before
 * the call that waits for the window. Message boxes are answered through Responder, which also
 * records their texts for the checks.
 */
#include "EditorTestSupport.h"

#include "data/CKyvGroup.h"
#include "shell/CKyvEditGroupCtrl.h"
#include "shell/TEditGroupForm.h"
#include "ui_TEditGroupForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace editor_testing;

class TEditGroupFormTest : public DatabaseTest {};

TEST_F(TEditGroupFormTest, TheFieldsGoBothWays) {
    CKyvGroup group;
    group.SetName("Sprinters");
    group.SetAdditionalInfo("Tuesdays\nand Thursdays");
    group.SetContactFirstName("Eva");
    group.SetContactLastName("Holm");
    group.SetContactPhone("+358 40 123");
    group.SetContactEmail("eva@example.org");
    CKyvEditGroupCtrl ctrl;
    TEditGroupForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        EXPECT_EQ(f.Widgets().NameEdit->text(), "Sprinters");
        EXPECT_EQ(f.Widgets().AddInfoMemo->toPlainText(), "Tuesdays\nand Thursdays");
        EXPECT_EQ(f.Widgets().FNameEdit->text(), "Eva");
        EXPECT_EQ(f.Widgets().LNameEdit->text(), "Holm");
        EXPECT_EQ(f.Widgets().PhoneEdit->text(), "+358 40 123");
        EXPECT_EQ(f.Widgets().EMailEdit->text(), "eva@example.org");
        // Just two fields are changed, so the checks after closing cover edited values as well as
        // one left alone, the note with its line break.
        f.Widgets().NameEdit->setText("Jumpers");
        f.Widgets().EMailEdit->setText("holm@example.org");
        f.Widgets().OKBitBtn->click();
    });
    ASSERT_TRUE(ctrl.RunEditor(group));
    EXPECT_EQ(group.Name(), "Jumpers");
    EXPECT_EQ(group.ContactEmail(), "holm@example.org");
    EXPECT_EQ(group.AdditionalInfo(), "Tuesdays\nand Thursdays");
}

TEST_F(TEditGroupFormTest, AnEmptyNameKeepsTheEditorOpen) {
    // Blanks alone are no name either.
    for (const char* typed : {"", "   ", "\t "}) {
        SCOPED_TRACE(typed);
        CKyvGroup group;
        group.SetName("Sprinters");
        CKyvEditGroupCtrl ctrl;
        // RunEditor gives false for a cancelled editor too; this flag shows that the OK click
        // itself did not close the window.
        bool stillOpen = false;
        // The answer is set beforehand because the message comes up inside the OK click.
        Responder().Answer(classlib::MessageButton::Ok);
        WhenShown(
            ctrl.Form(),
            [&] {
                ctrl.Form()->Widgets().NameEdit->setText(typed);
                ctrl.Form()->Widgets().OKBitBtn->click();
            },
            &stillOpen);
        EXPECT_FALSE(ctrl.RunEditor(group));
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{"Please give a name for the group!"});
        EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Information);
        EXPECT_EQ(group.Name(), "Sprinters");
        // Responder keeps its record between the passes; without this the second pass would find
        // two texts instead of one.
        Responder().Reset();
    }
}

TEST_F(TEditGroupFormTest, TheNameIsStoredWithoutTheBlanksAroundIt) {
    CKyvGroup group;
    CKyvEditGroupCtrl ctrl;
    WhenShown(ctrl.Form(), [&] {
        // Only the outer blanks go; the one between the two words stays.
        ctrl.Form()->Widgets().NameEdit->setText("  Long Jumpers ");
        ctrl.Form()->Widgets().OKBitBtn->click();
    });
    ASSERT_TRUE(ctrl.RunEditor(group));
    EXPECT_EQ(group.Name(), "Long Jumpers");
}

TEST_F(TEditGroupFormTest, AddAndEditStoreTheGroupCancelStoresNothing) {
    // With a manager the controller can store: Add returns the stored group, or null when
    // cancelled, and Edit changes the group it is given.
    CKyvEditGroupCtrl cancelled(manager.get());
    WhenShown(cancelled.Form(), [&] {
        cancelled.Form()->Widgets().NameEdit->setText("Never");
        cancelled.Form()->Widgets().CancelBitBtn->click();
    });
    EXPECT_EQ(cancelled.Add(), nullptr);
    EXPECT_EQ(manager->FirstGroup(), nullptr);

    CKyvEditGroupCtrl add(manager.get());
    WhenShown(add.Form(), [&] {
        add.Form()->Widgets().NameEdit->setText("Sprinters");
        add.Form()->Widgets().OKBitBtn->click();
    });
    CKyvGroup* stored = add.Add();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), "Sprinters");

    CKyvEditGroupCtrl edit(manager.get());
    WhenShown(edit.Form(), [&] {
        edit.Form()->Widgets().NameEdit->setText("Jumpers");
        edit.Form()->Widgets().OKBitBtn->click();
    });
    EXPECT_TRUE(edit.Edit(*stored));
    EXPECT_EQ(stored->Name(), "Jumpers");
    // Reading the groups again shows that the new name reached the database and not just the
    // object in memory. The group is then fetched anew from the manager, not through the earlier
    // pointer.
    ASSERT_TRUE(manager->Reload());
    ASSERT_NE(manager->FirstGroup(), nullptr);
    EXPECT_EQ(manager->FirstGroup()->Name(), "Jumpers");
}

TEST_F(TEditGroupFormTest, OKOnAGroupAnotherStationChangedMeanwhileWritesNothingAndTellsSo) {
    CKyvGroup draft;
    draft.SetName("Jumpers");
    draft.SetContactPhone("+49 30 1234");
    CKyvGroup* group = manager->AddGroup(draft);
    ASSERT_NE(group, nullptr);
    {
        // A second station on the same database changes the phone while this manager still holds
        // the old one. ID, creation time and name are copied over, so the phone is all that
        // differs.
        auto other = OtherStation();
        CKyvGroup changed;
        CKyvGroup* theirs = other->FirstGroup();
        changed.SetID(theirs->ID());
        changed.SetCreated(theirs->Created());
        changed.SetName(theirs->Name());
        changed.SetContactPhone("+49 30 5555");
        ASSERT_TRUE(other->UpdateGroup(changed));
    }
    CKyvEditGroupCtrl edit(manager.get());
    // No field is touched before OK, so the refusal comes from the other station's change alone.
    WhenShown(edit.Form(), [&] { edit.Form()->Widgets().OKBitBtn->click(); });
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(edit.Edit(*group));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string told = Responder().Shown()[0].text;
    EXPECT_NE(told.find("Group 'Jumpers'"), std::string::npos) << told;
    EXPECT_NE(told.find("Phone: +49 30 5555"), std::string::npos) << told;
    // After the refusal the group in memory has taken over the other station's phone; the reload
    // below shows that the database kept it as well.
    EXPECT_EQ(group->ContactPhone(), "+49 30 5555");
    ASSERT_TRUE(manager->Reload());
    EXPECT_EQ(manager->FirstGroup()->ContactPhone(), "+49 30 5555");
}

// Tab leads out of the additional information into the contact person, as a keyboard user
// expects; the note keeps what was typed into it, the contact's name goes where it belongs.
TEST_F(TEditGroupFormTest, TabLeadsFromTheNoteToTheContactPerson) {
    CKyvGroup group;
    CKyvEditGroupCtrl ctrl;
    TEditGroupForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        f.Widgets().NameEdit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f.Widgets().NameEdit, "Sprinters");
        QTest::keyClick(f.Widgets().NameEdit, Qt::Key_Tab);
        ASSERT_EQ(f.focusWidget(), f.Widgets().AddInfoMemo);
        QTest::keyClicks(f.Widgets().AddInfoMemo, "Tuesdays");
        // A QPlainTextEdit takes Tab as a character by default. If it did so here, the next keys
        // would land in the note too, which would read "Tuesdays\tEva".
        QTest::keyClick(f.Widgets().AddInfoMemo, Qt::Key_Tab);
        // The keys go to whatever field has the focus now, so the first name checked at the end
        // proves where Tab led.
        QTest::keyClicks(f.focusWidget(), "Eva");
        f.Widgets().OKBitBtn->click();
    });
    ASSERT_TRUE(ctrl.RunEditor(group));
    EXPECT_EQ(group.Name(), "Sprinters");
    EXPECT_EQ(group.AdditionalInfo(), "Tuesdays");
    EXPECT_EQ(group.ContactFirstName(), "Eva");
}

} // namespace
