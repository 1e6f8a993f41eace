/*
 * Lets the user pick a directory through three linked views that follow one field, current_.
 * SetCurrentFolder is the one place that changes it, and it then refills the folder list, the file
 * list and the drive selection so that they agree. The Directory edit stands apart: the handlers
 * write it after a step, the user may type in it, and GetDirectory and OkButtonClick read it and
 * not current_. A caller that uses SetCurrentFolder directly therefore leaves the edit's text as
 * it was.
 */
#include "shell/TFKyvSelectDirectoryForm.h"

#include "ui_TFKyvSelectDirectoryForm.h"

#include "classlib/Messages.h"

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder item keeps its full path under this role, because its visible text is indented and
// holds just the last name, from which no handler could rebuild the path.
constexpr int PathRole = Qt::UserRole;

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

bool IsFolder(const fs::path& path) {
    // The error_code overload makes a missing or unreachable path answer false instead of
    // throwing.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The entries of a folder that are (or are not) folders, sorted, without hidden ones.
std::vector<fs::path> Entries(const fs::path& folder, bool folders) {
    std::vector<fs::path> entries;
    std::error_code error;
    // The loop uses increment(error) because ++ would throw. A failure ends the loop and keeps the
    // entries gathered so far; a folder that cannot be opened gives an empty result.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // An entry whose kind cannot be read, or a dangling link, counts as no folder and so lands
        // in the file list. It has its own error variable, so it does not end the loop.
        std::error_code kindError;
        if (it->is_directory(kindError) == folders)
            entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

TFKyvSelectDirectoryForm::TFKyvSelectDirectoryForm(QWidget* owner, const std::string& folder)
    : QDialog(owner), ui_(std::make_unique<Ui::TFKyvSelectDirectoryForm>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    FillDrives();
    std::error_code error;
    // Normalising removes "." and "..", which FillFolders would otherwise show as levels of their
    // own: "/data/../home" becomes "/home".
    const fs::path start =
        IsFolder(folder) ? fs::absolute(folder, error).lexically_normal() : fs::current_path(error);
    SetCurrentFolder(start);
    ui_->DirectoryEdit->setText(Q(current_));

    connect(ui_->DirectoryListBox1, &QListWidget::itemClicked, this,
            &TFKyvSelectDirectoryForm::DirectoryListBox1Click);
    // Activation also comes from the Enter key, so the keyboard can open a folder too.
    connect(ui_->DirectoryListBox1, &QListWidget::itemActivated, this,
            &TFKyvSelectDirectoryForm::DirectoryListBox1DblClick);
    // The activated signal comes from the user's choice alone, so setCurrentIndex in SelectDrive
    // does not lead back into DriveComboBox1Change.
    connect(ui_->DriveComboBox1, &QComboBox::activated, this,
            &TFKyvSelectDirectoryForm::DriveComboBox1Change);
    connect(ui_->OkButton, &QPushButton::clicked, this, &TFKyvSelectDirectoryForm::OkButtonClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFKyvSelectDirectoryForm::~TFKyvSelectDirectoryForm() = default;

std::string TFKyvSelectDirectoryForm::GetDirectory() const {
    return ui_->DirectoryEdit->text().toStdString();
}

// "/home/user/" has no file name and becomes "/home/user", while "/" equals its own root path and
// is kept. Nothing checks that the folder exists: a missing one shows its path with no sub-folders
// and no files.
void TFKyvSelectDirectoryForm::SetCurrentFolder(const fs::path& folder) {
    // A path that names a folder with a trailing separator lists like the folder itself.
    current_ =
        folder.has_filename() || folder == folder.root_path() ? folder : folder.parent_path();
    FillFolders();
    FillFiles();
    SelectDrive();
}

void TFKyvSelectDirectoryForm::FillDrives() {
    ui_->DriveComboBox1->clear();
    std::vector<QString> roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.push_back(volume.rootPath());
    std::sort(roots.begin(), roots.end());
    // std::unique drops neighbouring duplicates only, so it depends on the sort before it.
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    // The root volume first, then the others in path order.
    std::stable_partition(roots.begin(), roots.end(), [](const QString& r) { return r == "/"; });
    // "/" is offered even when the system does not report it as ready, so an absolute path always
    // finds a match in SelectDrive.
    if (roots.empty() || roots.front() != "/")
        roots.insert(roots.begin(), "/");
    for (const QString& root : roots)
        ui_->DriveComboBox1->addItem(root, root);
}

void TFKyvSelectDirectoryForm::SelectDrive() {
    // The volume whose root is the longest leading part of the current folder.
    const QString path = Q(current_);
    int best = -1, bestLength = -1;
    for (int i = 0; i < ui_->DriveComboBox1->count(); ++i) {
        QString root = ui_->DriveComboBox1->itemData(i).toString();
        // The added separator keeps "/mnt" from claiming "/mnt2/a", which goes to "/". For
        // "/mnt/a" both "/" (length 1) and "/mnt" (length 4) match, and the longer one wins.
        const bool inside =
            path == root || root == "/" || path.startsWith(root.endsWith('/') ? root : root + "/");
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = static_cast<int>(root.size());
        }
    }
    ui_->DriveComboBox1->setCurrentIndex(best);
}

void TFKyvSelectDirectoryForm::FillFolders() {
    ui_->DirectoryListBox1->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    std::vector<fs::path> chain;
    // "/home/user" gives "/home/user", "/home" and "/". The parent of "/" is "/" again, which the
    // inner test catches; a relative path ends when its parent is empty. After the reversal these
    // get 0, 2 and 4 spaces, and the sub-folders all get 6.
    for (fs::path p = current_; !p.empty(); p = p.parent_path()) {
        chain.push_back(p);
        if (p == p.parent_path())
            break;
    }
    std::reverse(chain.begin(), chain.end());
    int depth = 0;
    QListWidgetItem* currentItem = nullptr;
    for (const fs::path& p : chain) {
        const QString name =
            p.has_filename() ? QString::fromStdString(p.filename().string()) : Q(p.root_path());
        // Passing the list to the constructor appends the item and gives the list ownership, so
        // clear() deletes it.
        auto* item =
            new QListWidgetItem(open, QString(depth * 2, ' ') + name, ui_->DirectoryListBox1);
        item->setData(PathRole, Q(p));
        currentItem = item;
        ++depth;
    }
    for (const fs::path& p : Entries(current_, true)) {
        auto* item = new QListWidgetItem(
            closed, QString(depth * 2, ' ') + QString::fromStdString(p.filename().string()),
            ui_->DirectoryListBox1);
        item->setData(PathRole, Q(p));
    }
    ui_->DirectoryListBox1->setCurrentItem(currentItem);
}

void TFKyvSelectDirectoryForm::FillFiles() {
    ui_->x->clear();
    for (const fs::path& p : Entries(current_, false))
        ui_->x->addItem(QString::fromStdString(p.filename().string()));
}

void TFKyvSelectDirectoryForm::DirectoryListBox1Click(QListWidgetItem* item) {
    if (item)
        ui_->DirectoryEdit->setText(item->data(PathRole).toString());
}

void TFKyvSelectDirectoryForm::DirectoryListBox1DblClick(QListWidgetItem* item) {
    if (!item)
        return;
    // SetCurrentFolder clears the list and thereby deletes this item. Its path is copied out
    // first, and the item must not be used afterwards.
    SetCurrentFolder(item->data(PathRole).toString().toStdString());
    ui_->DirectoryEdit->setText(Q(current_));
}

void TFKyvSelectDirectoryForm::DriveComboBox1Change(int index) {
    if (index < 0)
        return;
    SetCurrentFolder(ui_->DriveComboBox1->itemData(index).toString().toStdString());
    ui_->DirectoryEdit->setText(Q(current_));
}

void TFKyvSelectDirectoryForm::OkButtonClick() {
    // The typed text decides here, whatever the list shows. Declining the question or failing to
    // create the folder leaves the window open for another try; mkdir also fails when the parent
    // is missing or a file has that name.
    const fs::path folder = GetDirectory();
    if (IsFolder(folder)) {
        accept();
        return;
    }
    if (!classlib::AskYesNo("Folder don't exist"))
        return;
    // A folder for the backups, which hold every person's data: its owner's alone.
    if (!folder.empty() && ::mkdir(folder.c_str(), 0700) == 0) {
        accept();
        return;
    }
    classlib::ShowError("Error creating folder");
}
