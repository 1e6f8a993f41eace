/*
 * Checks what the database information window tells about a database: the text for a file's size,
 * and the rows it lists. Rows opens a SQLite database, hands it to a manager, builds the form over
 * that manager and copies the list into plain string pairs, so that the second test compares
 * strings and not widgets. Both tests put their files into a temporary folder of their own.
 */
#include "EditorTestSupport.h"

#include "shell/TDatabaseInformationForm.h"
#include "ui_TDatabaseInformationForm.h"

#include <QTreeWidget>

namespace {

using namespace editor_testing;

TEST(TDatabaseInformationForm, FileSizesInBytesOrWholeKilobytes) {
    testing_support::TempDir folder;
    // The cases sit on both sides of the change of unit at 1024. Kilobytes are cut, not rounded:
    // 10000 / 1024 is about 9.77 and gives "9 KB".
    const std::pair<size_t, const char*> cases[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1 KB"}, {10000, "9 KB"}};
    for (const auto& [size, text] : cases) {
        const auto file = folder / std::string("f").append(std::to_string(size));
        WriteBytes(file, std::string(size, 'x'));
        EXPECT_EQ(TDatabaseInformationForm::GetFileSizeText(file.string()), text) << size;
    }
    // A missing file gives an empty text, which keeps it apart from an empty file with its "0
    // bytes".
    EXPECT_EQ(TDatabaseInformationForm::GetFileSizeText((folder / "missing").string()), "");
}

// The rows of the window over a database opened with the given key (none when empty).
std::vector<std::pair<std::string, std::string>> Rows(const std::string& file,
                                                      const std::string& key) {
    auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    // The key has to be there before Open, which works on the file with it.
    if (!key.empty())
        database->SetKey(key.data(), static_cast<int>(key.size()));
    EXPECT_TRUE(database->Open(file));
    // The manager takes over the database; the form gets a plain pointer to the manager, which is
    // declared first and so outlives it.
    CKyvBDataManager manager(std::move(database));
    TDatabaseInformationForm form(nullptr, &manager);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < form.Widgets().GeneralInformationListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = form.Widgets().GeneralInformationListView->topLevelItem(i);
        rows.emplace_back(item->text(0).toStdString(), item->text(1).toStdString());
    }
    EXPECT_EQ(form.Widgets().GeneralInformationListView->headerItem()->text(0), "Attribute");
    EXPECT_EQ(form.Widgets().GeneralInformationListView->headerItem()->text(1), "Value");
    return rows;
}

TEST(TDatabaseInformationForm, RowsNameTheFileVersionSizeAndEncryption) {
    testing_support::TempDir folder;
    for (const std::string& key : {std::string(), std::string("0123456789abcdef")}) {
        SCOPED_TRACE(key.empty() ? "main database" : "keyed database");
        const std::string file = (folder / (key.empty() ? "plain.s3db" : "keyed.s3db")).string();
        const auto rows = Rows(file, key);
        // Stops here on a wrong count, as the indexes below would run past the end.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0],
                  (std::pair<std::string, std::string>{"Database Physical Location", file}));
        EXPECT_EQ(rows[1].first, "Database Version");
        EXPECT_FALSE(rows[1].second.empty());
        EXPECT_EQ(rows[2].first, "Database File Size");
        EXPECT_NE(rows[2].second.find(" KB"), std::string::npos);
        EXPECT_EQ(rows[3],
                  (std::pair<std::string, std::string>{"Encryption", key.empty() ? "Off" : "On"}));
    }
}

} // namespace
