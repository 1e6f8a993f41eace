// The synchronisation dialog's opening of an enciphered second file: the configured key, the
// password window, asked again after a wrong password, and one question per choice of a file.

#include "SyncFixture.h"
#include "ui_TSyncForm.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

// The 16 bytes of the key that the settings hold in hexadecimal.
constexpr char ConfiguredKey[] = "0123456789abcdef";
constexpr char ConfiguredKeyHex[] = "30313233343536373839616263646566";

class SyncPasswordTest : public SyncTest {
protected:
    void ConfigureKey() {
        WriteSettings("[Database]\nOptional Path=" + databasePath +
                      "\nCipher Key=" + ConfiguredKeyHex + "\n");
    }

    void MakeKeyedOther(const std::string& key) { MakeOther(Throwers, otherPath, key); }

    static std::vector<std::string> GroupsOf(TSyncForm& dialog) {
        std::vector<std::string> names;
        if (CKyvBDataManager* other = dialog.OtherDataManager())
            for (CKyvGroup* g = other->FirstGroup(); g; g = other->NextGroup())
                names.push_back(g->Name());
        return names;
    }
};

TEST_F(SyncPasswordTest, AnEncipheredFileOpensWithTheKeyOrThePasswordThatFitsIt) {
    struct Case {
        const char* name;
        std::string fileKey;
        bool configured; // the settings hold ConfiguredKey
        std::deque<std::optional<std::string>> typed;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"the configured key, unasked", ConfiguredKey, true, {}, {}},
        {"the configured key does not fit: asked", "secret", true, {"secret"}, {}},
        {"a wrong password, then the right one",
         "secret",
         false,
         {"nope", "secret"},
         {"Wrong password!"}},
        {"two wrong passwords, then the right one",
         "secret",
         false,
         {"", "nope", "secret"},
         {"Wrong password!", "Wrong password!"}},
        {"a password typed as UTF-8", "p\xC3\xA4ss", false, {"p\xC3\xA4ss"}, {}},
        {"a file keyed with the password's Windows-1252 bytes",
         "p\xE4ss\x80",
         false,
         {"p\xC3\xA4ss\xE2\x82\xAC"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.configured)
            ConfigureKey();
        MakeKeyedOther(c.fileKey);
        for (size_t i = 0; i < c.messages.size(); ++i)
            Responder().Answer(MessageButton::Ok);
        TSyncForm dialog(nullptr, &Manager());
        {
            PasswordScript script(c.typed);
            dialog.OpenDatabase(otherPath);
            EXPECT_EQ(script.asked, static_cast<int>(c.typed.size()));
        }
        EXPECT_EQ(Responder().ShownTexts(), c.messages);
        EXPECT_EQ(GroupsOf(dialog), std::vector<std::string>{"Throwers"});
        ASSERT_EQ(dialog.Widgets().DBTreeView->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.Widgets().DBTreeView->topLevelItem(0)->childCount(), 1);
        Responder().Reset();
    }
}

// Cancel in the password window: the file open before stays open and shown, the dialog stays
// open and nothing is reported but the wrong password.
TEST_F(SyncPasswordTest, CancellingThePasswordKeepsTheFileOpenBefore) {
    const std::string plain = (dataHome.Path() / "KyvDB30" / "plain.s3db").string();
    MakeOther([](CKyvBDataManager& m) { AddGroup(m, "Plain", 1); }, plain);
    MakeKeyedOther("secret");
    TSyncForm dialog(nullptr, &Manager());
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.OpenDatabase(plain);
    ASSERT_EQ(GroupsOf(dialog), std::vector<std::string>{"Plain"});
    CKyvBDataManager* open = dialog.OtherDataManager();
    {
        PasswordScript script({"nope", std::nullopt});
        Responder().Answer(MessageButton::Ok);
        EXPECT_FALSE(dialog.OpenDatabase(otherPath));
        EXPECT_EQ(script.asked, 2);
    }
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Wrong password!"});
    EXPECT_EQ(dialog.OtherDataManager(), open);
    EXPECT_EQ(GroupsOf(dialog), std::vector<std::string>{"Plain"});
    EXPECT_FALSE(finished);
}

// The remembered keyed file asks once when the dialog opens it; browsing to it again asks once
// more; choosing its entry in the list asks once. Selecting an entry from code opens nothing.
TEST_F(SyncPasswordTest, EachChoiceOfAFileAsksOnce) {
    MakeKeyedOther("secret");
    Settings::Instance().SetSyncDatabases(otherPath, "", "", "", "");
    ASSERT_TRUE(Settings::Instance().Save());
    ASSERT_TRUE(Settings::Instance().Load());
    PasswordScript script({"secret", "secret", "secret"});
    TSyncForm dialog(nullptr, &Manager());
    EXPECT_EQ(script.asked, 1);
    EXPECT_EQ(GroupsOf(dialog), std::vector<std::string>{"Throwers"});

    TSyncForm::SetFileChooser([this](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(otherPath);
    });
    dialog.BrowseButtonClick();
    EXPECT_EQ(script.asked, 2);
    EXPECT_EQ(dialog.Widgets().DBComboBox->count(), 1);

    emit dialog.Widgets().DBComboBox->activated(0);
    EXPECT_EQ(script.asked, 3);
    EXPECT_EQ(GroupsOf(dialog), std::vector<std::string>{"Throwers"});
}

} // namespace
