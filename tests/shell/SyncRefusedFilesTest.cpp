// The synchronisation dialog's refusal of second files it must not work with: a file that is
// not a database (or a damaged one) is said to be so without a password question, an empty file
// is refused and left empty, and this program's own database is never its own second file.

#include "SyncFixture.h"
#include "ui_TSyncForm.h"

#include <QComboBox>
#include <QTreeWidget>

#include <array>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

std::string BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

const std::string NotADatabase =
    "The file cannot be read as a database: it is not one, or it is damaged.";

class SyncRefusedFilesTest : public SyncTest {
protected:
    std::string Refusal(const std::string& path, const std::string& why) const {
        return "Couldn't load database '" + path + "'. " + why;
    }
    std::string InFolder(const std::string& name) const {
        return (dataHome.Path() / "KyvDB30" / name).string();
    }
};

TEST_F(SyncRefusedFilesTest, AFileThatIsNoDatabaseIsSaidToBeSoWithoutAPasswordQuestion) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"a text file",
         [](const std::string& path) { WriteBytes(path, "Groups and persons\nnot here\n"); }},
        {"random bytes not sized in pages",
         [](const std::string& path) { WriteBytes(path, RandomBytes(3000)); }},
        {"a page of zeros",
         [](const std::string& path) { WriteBytes(path, std::string(4096, '\0')); }},
        {"a database whose header is damaged",
         [this](const std::string& path) {
             MakeOther(Throwers, path);
             std::string bytes = BytesOf(path);
             ASSERT_GT(bytes.size(), 100u);
             for (std::size_t i = 16; i < 100; ++i)
                 bytes[i] = '\xFF';
             WriteBytes(path, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Responder().Reset();
        const std::string path = InFolder("not-a-database.s3db");
        std::filesystem::remove(path);
        c.make(path);
        const std::string before = BytesOf(path);
        TSyncForm dialog(nullptr, &Manager());
        Responder().Answer(MessageButton::Ok);
        {
            PasswordScript script({});
            dialog.OpenDatabase(path);
            EXPECT_EQ(script.asked, 0);
        }
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{Refusal(path, NotADatabase)});
        EXPECT_EQ(dialog.OtherDataManager(), nullptr);
        EXPECT_EQ(dialog.Widgets().DBTreeView->topLevelItemCount(), 0);
        EXPECT_EQ(BytesOf(path), before);
    }
}

// An enciphered file still gets the password question, and a wrong password still the answer
// that it is wrong: only files that cannot be enciphered databases are refused outright.
TEST_F(SyncRefusedFilesTest, AnEncipheredFileIsStillAskedForItsPassword) {
    MakeOther(Throwers, otherPath, "secret");
    TSyncForm dialog(nullptr, &Manager());
    Responder().Answer(MessageButton::Ok);
    {
        PasswordScript script({"wrong", "secret"});
        dialog.OpenDatabase(otherPath);
        EXPECT_EQ(script.asked, 2);
    }
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Wrong password!"});
    EXPECT_NE(dialog.OtherDataManager(), nullptr);
}

// An empty file gets no tables written into it: it is refused, stays empty, and the database
// open before stays open. A name that does not exist yet still makes a new database.
TEST_F(SyncRefusedFilesTest, AnEmptyFileIsRefusedAndLeftEmpty) {
    MakeOther(Throwers);
    auto dialog = DialogOnOther();
    CKyvBDataManager* open = dialog->OtherDataManager();
    const std::string empty = InFolder("empty.s3db");
    WriteBytes(empty, "");
    Responder().Answer(MessageButton::Ok);
    dialog->OpenDatabase(empty);
    EXPECT_EQ(
        Responder().ShownTexts(),
        std::vector<std::string>{Refusal(empty, "The file is empty: choose a database file, or a "
                                                "new file name for a new database.")});
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
    EXPECT_EQ(dialog->OtherDataManager(), open);

    const std::string fresh = InFolder("fresh.s3db");
    dialog->OpenDatabase(fresh);
    EXPECT_NE(dialog->OtherDataManager(), nullptr);
    EXPECT_EQ(Responder().ShownTexts().size(), 1u);
    EXPECT_GT(std::filesystem::file_size(fresh), 0u);
}

// This program's own database, by its own path or another spelling of it, is refused with a
// message, and the actions then still ask for a database.
TEST_F(SyncRefusedFilesTest, ThisProgramsOwnDatabaseIsRefused) {
    const std::string before = ThisContents();
    const std::filesystem::path own(databasePath);
    const std::string link = InFolder("link.s3db");
    std::filesystem::create_symlink(own, link);
    const std::string spelled = (own.parent_path() / ".." / "KyvDB30" / own.filename()).string();
    for (const std::string& path : {databasePath, link, spelled}) {
        SCOPED_TRACE(path);
        Responder().Reset();
        TSyncForm dialog(nullptr, &Manager());
        Responder().Answer(MessageButton::Ok);
        dialog.OpenDatabase(path);
        EXPECT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{Refusal(path, "This is the program's own database: "
                                                         "choose another file to synchronize "
                                                         "with.")});
        EXPECT_EQ(dialog.OtherDataManager(), nullptr);
        Responder().Answer(MessageButton::Ok);
        dialog.ImportSpeedButtonClick();
        EXPECT_EQ(Responder().ShownTexts().back(), "Select a database!");
    }
    EXPECT_EQ(ThisContents(), before);
}

std::array<std::string, 5> RememberedFiles() {
    std::array<std::string, 5> files;
    Settings::Instance().GetSyncDatabases(files[0], files[1], files[2], files[3], files[4]);
    return files;
}

// A refused file is not remembered and not shown as the location: the file open before stays
// the one shown and worked on, and the next dialog does not refuse it again.
TEST_F(SyncRefusedFilesTest, ARefusedFileIsNeitherRememberedNorShownAsTheLocation) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"this program's own database", [this] { return databasePath; }},
        {"an empty file",
         [this] {
             const std::string path = InFolder("empty.s3db");
             WriteBytes(path, "");
             return path;
         }},
        {"a file that is no database",
         [this] {
             const std::string path = InFolder("text.s3db");
             WriteBytes(path, "Groups and persons\nnot here\n");
             return path;
         }},
    };
    MakeOther(Throwers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refused = c.make();
        for (const bool otherOpen : {false, true}) {
            SCOPED_TRACE(otherOpen ? "another file open" : "no file open");
            Responder().Reset();
            Settings::Instance().SetSyncDatabases("", "", "", "", "");
            {
                TSyncForm dialog(nullptr, &Manager());
                std::string next = otherPath;
                TSyncForm::SetFileChooser(
                    [&next](const std::string&, const std::string&, const std::string&) {
                        return std::optional<std::string>(next);
                    });
                if (otherOpen)
                    dialog.BrowseButtonClick();
                CKyvBDataManager* open = dialog.OtherDataManager();
                next = refused;
                Responder().Answer(MessageButton::Ok);
                dialog.BrowseButtonClick();
                EXPECT_EQ(Responder().ShownTexts().size(), 1u);
                EXPECT_EQ(dialog.OtherDataManager(), open);
                if (otherOpen) {
                    ASSERT_EQ(dialog.Widgets().DBComboBox->count(), 1);
                    EXPECT_EQ(dialog.Widgets().DBComboBox->currentText().toStdString(), otherPath);
                    ASSERT_EQ(dialog.Widgets().DBTreeView->topLevelItemCount(), 1);
                    EXPECT_EQ(dialog.Widgets().DBTreeView->topLevelItem(0)->text(0).toStdString(),
                              otherPath);
                } else {
                    EXPECT_EQ(dialog.Widgets().DBComboBox->count(), 0);
                    EXPECT_EQ(dialog.Widgets().DBComboBox->currentIndex(), -1);
                }
            }
            EXPECT_EQ(RememberedFiles(),
                      (std::array<std::string, 5>{otherOpen ? otherPath : "", "", "", "", ""}));
            // The next dialog opens what it remembers without a refusal.
            Responder().Reset();
            TSyncForm again(nullptr, &Manager());
            EXPECT_TRUE(Responder().ShownTexts().empty());
            EXPECT_EQ(again.OtherDataManager() != nullptr, otherOpen);
        }
    }
}

// A remembered file that is refused when the dialog opens it (emptied since) is refused once
// and then forgotten.
TEST_F(SyncRefusedFilesTest, ARememberedFileRefusedNowIsForgotten) {
    const std::string empty = InFolder("emptied.s3db");
    WriteBytes(empty, "");
    Settings::Instance().SetSyncDatabases(empty, "", "", "", "");
    Responder().Answer(MessageButton::Ok);
    {
        TSyncForm dialog(nullptr, &Manager());
        EXPECT_EQ(Responder().ShownTexts().size(), 1u);
        EXPECT_EQ(dialog.Widgets().DBComboBox->count(), 0);
        EXPECT_EQ(dialog.OtherDataManager(), nullptr);
    }
    EXPECT_EQ(RememberedFiles(), (std::array<std::string, 5>{"", "", "", "", ""}));
    Responder().Reset();
    TSyncForm again(nullptr, &Manager());
    EXPECT_TRUE(Responder().ShownTexts().empty());
}

} // namespace
