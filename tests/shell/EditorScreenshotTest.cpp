/*
 * Shows the shell's dialogs one after another with sample data, checks that each is at least as
 * large as its layout asks for, and can save a picture of each. One test fills the windows and
 * passes them to Save, which does the checking and the optional writing. The database fixture
 * supplies the temporary folder, the settings file and the data manager that some of the windows
 * need.
 */
#include "EditorTestSupport.h"

#include "classlib/DateTime.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "shell/CKyvEditGroupCtrl.h"
#include "shell/CKyvEditPersonCtrl.h"
#include "shell/TAboutForm.h"
#include "shell/TDBSettingsForm.h"
#include "shell/TDatabaseInformationForm.h"
#include "shell/TEditGroupForm.h"
#include "shell/TEditPersonForm.h"
#include "shell/TFKyvSelectDirectoryForm.h"
#include "ui_TDBSettingsForm.h"

#include <QDir>
#include <QImage>
#include <QTabWidget>

#include <cstdlib>

namespace {

using namespace editor_testing;

// The settings pages, both editors (the person editor in both units), the about window, the
// folder picker and the database information, saved as pictures when PEXIL_SCREENSHOT_DIR
// names a folder.
void Save(QWidget& window, const char* name) {
    // The window is shown first so that its layout has been applied when the picture is taken and
    // the sizes are compared.
    window.show();
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Every window fits the layout it shows: nothing is cut at the right or the bottom.
    EXPECT_GE(window.width(), window.minimumSizeHint().width()) << name;
    EXPECT_GE(window.height(), window.minimumSizeHint().height()) << name;
    // The checks above run with or without the variable. The folder must already exist, because
    // saving an image does not create it.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
    window.hide();
}

class EditorScreenshots : public DatabaseTest {};

TEST_F(EditorScreenshots, Windows) {
    // Written before the settings window is built, so that its backup path is a folder that exists
    // for this test.
    WriteSettings("[BackupPath]\nPath=" + folder.Path().string() + "\n");
    {
        TDBSettingsForm settings;
        const char* names[] = {"settings-general.png", "settings-analysis.png",
                               "settings-test.png"};
        // The names follow the order of the tabs, so a page added or moved needs the same change
        // in the list.
        for (int page = 0; page < 3; ++page) {
            settings.Widgets().PageControl1->setCurrentIndex(page);
            Save(settings, names[page]);
        }
    }
    CKyvGroup group;
    group.SetName("Sprinters 2024");
    group.SetContactFirstName("Eva");
    group.SetContactLastName("Holm");
    group.SetContactPhone("+358 40 1234567");
    group.SetContactEmail("eva.holm@example.org");
    group.SetAdditionalInfo("Training on Tuesdays and Thursdays.");
    {
        CKyvEditGroupCtrl editor;
        editor.Form()->SetGroup(group);
        Save(*editor.Form(), "group-editor.png");
    }
    // The person is given the address of the group, so the group is declared outside the blocks
    // and outlives it.
    CKyvPerson person(&group);
    person.SetFirstName("Anna");
    person.SetLastName("Berg");
    person.SetStreetAddress("Rantakatu 5");
    person.SetTown("Oulu");
    person.SetPostCode("90100");
    person.SetCountry("Finland");
    person.SetEMail("anna.berg@example.org");
    person.SetSex("F");
    person.SetHeight(178);
    // In grams, so 64.5 kg, or about 142 lb in the second picture.
    person.SetWeight(64500);
    person.SetDateOfBirth(classlib::EncodeDate(1998, 5, 14));
    person.SetFlightContractionBaseline(0.63);
    for (const bool si : {true, false}) {
        // Set before the editor is built, and each pass builds a new one. The last pass leaves US
        // units on, which the fixture's TearDown puts back.
        DBTools::CachedSIPreferred = si;
        CKyvEditPersonCtrl editor;
        editor.Form()->SetPerson(person);
        Save(*editor.Form(), si ? "person-editor-si.png" : "person-editor-us.png");
    }
    {
        TAboutForm about;
        Save(about, "about.png");
    }
    {
        TFKyvSelectDirectoryForm picker(nullptr, folder.Path().string());
        Save(picker, "folder-picker.png");
    }
    {
        // The window only borrows the manager. The block ends the window's life before the fixture
        // destroys the manager.
        TDatabaseInformationForm information(nullptr, manager.get());
        Save(information, "database-information.png");
    }
}

} // namespace
