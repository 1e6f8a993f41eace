/*
 * Gathers the facts about the open database once, while the dialog is constructed, and shows them
 * as text in two columns. The constructor takes the database from the data manager and passes each
 * fact to AddRow, which appends rows in the order of the calls. The width is measured from the
 * filled list, so the rows have to be added first.
 */
#include "shell/TDatabaseInformationForm.h"

#include "ui_TDatabaseInformationForm.h"

#include "data/CBaseKyvDataManager.h"
#include "data/CKyvDatabase_SQLite.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>

#include <filesystem>
#include <system_error>

TDatabaseInformationForm::TDatabaseInformationForm(QWidget* owner, CBaseKyvDataManager* dataManager)
    : QDialog(owner), ui_(std::make_unique<Ui::TDatabaseInformationForm>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont bold("Tahoma");
    bold.setBold(true);
    ui_->Label1->setFont(bold);

    // Without a data manager or a database the list stays empty and the dialog still opens.
    if (CKyvDatabase_SQLite* database = dataManager ? dataManager->Database() : nullptr) {
        const std::string file = database->GetFileName();
        const char* version = database->GetEngineVersion();
        AddRow("Database Physical Location", file);
        // A std::string must not be built from a null pointer, so a null version gives an empty
        // cell.
        AddRow("Database Version", version ? version : "");
        AddRow("Database File Size", GetFileSizeText(file));
        AddRow("Encryption", database->HasKey() ? "On" : "Off");
    }
    QHeaderView* header = ui_->GeneralInformationListView->header();
    header->setSectionsClickable(false);
    // A stretched last section takes its size from the view, not from its text, so stretching
    // stays off until both columns are measured.
    header->setStretchLastSection(false);
    for (int column = 0; column < 2; ++column)
        ui_->GeneralInformationListView->resizeColumnToContents(column);
    // Wide enough for the longest path, within reason.
    const int wanted = header->sectionSize(0) + header->sectionSize(1) + 60;
    header->setStretchLastSection(true);
    resize(std::clamp(wanted, 420, 900), height());
}

TDatabaseInformationForm::~TDatabaseInformationForm() = default;

std::string TDatabaseInformationForm::GetFileSizeText(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    // The division rounds down: 2047 bytes show as "1 KB", while 1023 bytes give 0 and show as
    // "1023 bytes".
    const std::uintmax_t kilobytes = size / 1024;
    if (kilobytes > 0)
        return std::to_string(kilobytes) + " KB";
    return std::to_string(size) + " bytes";
}

void TDatabaseInformationForm::AddRow(const std::string& attribute, const std::string& value) {
    auto* item = new QTreeWidgetItem(ui_->GeneralInformationListView);
    item->setText(0, QString::fromStdString(attribute));
    item->setText(1, QString::fromStdString(value));
}
