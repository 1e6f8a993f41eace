/*
 * Runs the main window's settings, person, group, database information and about commands through
 * their real modal windows and checks what they leave behind in the settings file, the data
 * manager and the browser tree. A test first queues an action with OnNextModal and then triggers
 * the command, which blocks until that action has finished with the window. The fixture counts the
 * windows that were met, so that a test can tell that its queued checks ran. Groups are selected
 * through the controller and not by clicking in the tree.
 */
#include "ShellFixture.h"

#include "classlib/DateTime.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/DBTools.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/TAboutForm.h"
#include "shell/TBaseDBBrowserForm.h"
#include "shell/TDBSettingsForm.h"
#include "shell/TDatabaseInformationForm.h"
#include "shell/TEditGroupForm.h"
#include "shell/TEditPersonForm.h"
#include "shell/TSplashForm.h"
#include "ui_TAboutForm.h"
#include "ui_TDBSettingsForm.h"
#include "ui_TDatabaseInformationForm.h"
#include "ui_TEditGroupForm.h"
#include "ui_TEditPersonForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace shell_testing;

class EditorCommandsTest : public ShellTest {
protected:
    // The unit and country preferences are cached for the whole process and outlive a test.
    // Without the reset, the test that switches to US units would change what later person editors
    // show.
    void TearDown() override {
        ShellTest::TearDown();
        DBTools::CachedSIPreferred = true;
        DBTools::CachedPreferredCountry.clear();
    }
    // Runs `act` on the next modal window, which must be a T; closes it if `act` left it open.
    template <class T> void OnNextModal(std::function<void(T&)> act) {
        // The zero timer fires once an event loop runs, and that is the modal loop of the window
        // the command opens. OnNextModal must therefore be called before the command: afterwards
        // the command would already be blocking.
        QTimer::singleShot(0, [this, act] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* window = qobject_cast<T*>(modal);
            // The cast gives null both when no modal window is open and when it is of another
            // type. A window of the wrong type is closed as well, because its loop would otherwise
            // keep the test waiting.
            if (!window) {
                ADD_FAILURE() << "no modal window of the expected kind";
                if (modal)
                    modal->close();
                return;
            }
            // Counted before the action runs, so a window still counts when a fatal assertion ends
            // the action early.
            ++modalWindowsShown;
            act(*window);
            // Still visible means that the action only looked at the window or that its button did
            // not close it. Closing it here lets the command return.
            if (window->isVisible())
                window->close();
        });
    }
    // The browser tree's captions under the database root, each person after its group.
    std::vector<std::string> TreeCaptions() {
        std::vector<std::string> captions;
        TBaseDBBrowserForm& browser = *Controller().Browser()->Form();
        // A std::function, because the lambda has to call itself by name. It adds a node before
        // its children, which puts each person after the group.
        std::function<void(const CBrowserTreeModel::Node&)> walk =
            [&](const CBrowserTreeModel::Node& node) {
                // The database node gives no caption of its own, but its children are still
                // visited.
                if (node.data.Kind != BrowserKind::Database)
                    captions.push_back(node.data.Caption);
                for (const auto& child : node.children)
                    walk(*child);
            };
        for (const auto& top : browser.TreeModel->TopLevel())
            walk(*top);
        return captions;
    }
    int modalWindowsShown = 0;
};

TEST_F(EditorCommandsTest, USUnitsChosenInTheSettingsAreShownByTheNextPersonEditor) {
    Start();
    ASSERT_TRUE(form->Settings1->isEnabled());
    OnNextModal<TDBSettingsForm>([](TDBSettingsForm& settings) {
        // The second radio button stands for US units, as the "SI Units=0" found in the settings
        // file below confirms.
        settings.UnitsRadioGroupItems[1]->setChecked(true);
        settings.Widgets().BitBtn1->click();
    });
    form->Settings1->trigger();
    EXPECT_EQ(modalWindowsShown, 1);
    EXPECT_NE(ReadFile(Settings::DefaultFile()).find("SI Units=0"), std::string::npos);

    // The browser makes a group its selection; Add Person then runs the editor.
    CKyvGroup draft;
    // The draft is only a template. The pointer returned by AddGroup is the manager's own group,
    // and the selection and later checks use that one.
    draft.SetName("Sprinters");
    CKyvGroup* group = Controller().DataManager()->AddGroup(draft);
    ASSERT_NE(group, nullptr);
    Controller().SetSelection({BrowserKind::Group, group, nullptr, nullptr, InfoPanel::Database});
    ASSERT_TRUE(form->AddPersonItem->isEnabled());
    ASSERT_TRUE(form->AddPersonToolButton->isEnabled());
    OnNextModal<TEditPersonForm>([](TEditPersonForm& editor) {
        EXPECT_EQ(editor.Widgets().HeightLabel->text(), "Height [ft, in]");
        EXPECT_EQ(editor.Widgets().WeightLabel->text(), "Weight [lb]");
        // The default weight of 70 kg is about 154.3 lb and is shown as 154.
        EXPECT_EQ(editor.Widgets().WeightEdit->text(), "154");
        editor.Widgets().FirstNameEdit->setText("Anna");
        editor.Widgets().LastNameEdit->setText("Berg");
        editor.Widgets().OKBitBtn->click();
    });
    form->AddPersonToolButton->click();
    EXPECT_EQ(modalWindowsShown, 2);
    CKyvPerson* person = group->FirstPerson();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->FirstName(), "Anna");
    // The new person shows in the tree under the group (the tree was filled before the group was
    // added behind the browser's back, so the group comes with it).
    const std::vector<std::string> tree = TreeCaptions();
    // A fatal check, because the next lines index both captions.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0], "Sprinters");
    EXPECT_NE(tree[1].find("Berg"), std::string::npos) << tree[1];
    EXPECT_EQ(person->Height(), 175);
    // Weight is kept in grams. Converting the shown 154 lb back would give about 69853, so exactly
    // 70000 shows that the untouched field did not replace the stored weight with its rounded
    // text.
    EXPECT_EQ(person->Weight(), 70000);
}

// Adds, renames and then cancels an edit of one group, checking both the group object and the tree
// after each step.
TEST_F(EditorCommandsTest, TheGroupCommandsRunTheGroupEditor) {
    Start();
    ASSERT_TRUE(form->AddGroupToolButton->isEnabled());
    OnNextModal<TEditGroupForm>([](TEditGroupForm& editor) {
        editor.Widgets().NameEdit->setText("Sprinters");
        editor.Widgets().OKBitBtn->click();
    });
    form->AddGroupToolButton->click();
    CKyvGroup* group = Controller().DataManager()->FirstGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), "Sprinters");
    EXPECT_EQ(TreeCaptions(), std::vector<std::string>{"Sprinters"});

    Controller().SetSelection({BrowserKind::Group, group, nullptr, nullptr, InfoPanel::Database});
    OnNextModal<TEditGroupForm>([](TEditGroupForm& editor) {
        EXPECT_EQ(editor.Widgets().NameEdit->text(), "Sprinters");
        editor.Widgets().NameEdit->setText("Jumpers");
        editor.Widgets().OKBitBtn->click();
    });
    form->ViewEditGroupItem->trigger();
    // The pointer taken before the edit is read again, so this also checks that the editor changed
    // the manager's group in place.
    EXPECT_EQ(group->Name(), "Jumpers");
    EXPECT_EQ(modalWindowsShown, 2);
    EXPECT_EQ(TreeCaptions(), std::vector<std::string>{"Jumpers"});

    // A cancelled editor changes neither the group nor the tree. (The test chose the group
    // behind the tree's back; the refilled tree reported its own selection.)
    Controller().SetSelection({BrowserKind::Group, group, nullptr, nullptr, InfoPanel::Database});
    OnNextModal<TEditGroupForm>([](TEditGroupForm& editor) {
        // The name is changed before cancelling, so that there is something to discard.
        editor.Widgets().NameEdit->setText("Throwers");
        editor.Widgets().CancelBitBtn->click();
    });
    form->ViewEditGroupItem->trigger();
    // Unchanged names alone would also result if no editor had opened. The count of 3 rules that
    // out.
    EXPECT_EQ(modalWindowsShown, 3);
    EXPECT_EQ(group->Name(), "Jumpers");
    EXPECT_EQ(TreeCaptions(), std::vector<std::string>{"Jumpers"});
}

TEST_F(EditorCommandsTest, DatabaseInformationShowsTheOpenDatabase) {
    Start();
    ASSERT_TRUE(form->DatabaseInformationItem->isEnabled());
    OnNextModal<TDatabaseInformationForm>([this](TDatabaseInformationForm& information) {
        QTreeWidget* list = information.Widgets().GeneralInformationListView;
        // A failed assertion leaves only this lambda. OnNextModal then closes the window, so the
        // command still returns. The rows are read by position, with the value in column 1.
        ASSERT_EQ(list->topLevelItemCount(), 4);
        EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), databasePath);
        EXPECT_EQ(list->topLevelItem(3)->text(1), "Off");
    });
    form->DatabaseInformationItem->trigger();
    EXPECT_EQ(modalWindowsShown, 1);
}

TEST_F(EditorCommandsTest, AboutShowsTheVersionAndTheExecutablesTime) {
    Start();
    ASSERT_TRUE(form->MenuItem2->isEnabled());
    OnNextModal<TAboutForm>([this](TAboutForm& about) {
        EXPECT_EQ(about.parentWidget(), form.get());
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.Widgets().Label2->text(), "Kyv Pexil");
        EXPECT_EQ(about.Widgets().Label2->font().family(), "DejaVu Sans");
        EXPECT_EQ(about.Widgets().VersionLabel->text().toStdString(),
                  TSplashForm::GetVersionInfo("FileVersion"));
        // Two empty strings would pass the comparison above, so the version text must also not be
        // empty.
        EXPECT_FALSE(about.Widgets().VersionLabel->text().isEmpty());
        const QFileInfo executable(QCoreApplication::applicationFilePath());
        // The build time shown is the last modification time of the running executable, formatted
        // by the same function the test uses here.
        EXPECT_EQ(about.Widgets().BuildLabel->text().toStdString(),
                  classlib::DateTimeToString(classlib::ToDateTime(executable.lastModified())));
        // No address in this build: no link.
        EXPECT_EQ(about.Widgets().LinkLabel->isVisibleTo(&about),
                  !TAboutForm::WebAddress().empty());
        about.Widgets().CloseButton->click();
        // Checked inside the action, because OnNextModal closes a window left open and would hide
        // a close button that does nothing.
        EXPECT_FALSE(about.isVisible());
    });
    form->MenuItem2->trigger();
    EXPECT_EQ(modalWindowsShown, 1);
}

} // namespace
