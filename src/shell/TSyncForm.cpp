/*
 * Runs a dialog that opens a second database beside the program's own and copies records between
 * the two. The location list and the browse button both lead to OpenDatabase, which checks the
 * path, opens a connection, asks for a password if needed, and only then replaces other_,
 * openPath_ and the tree. The three actions go through RunAction, which raises passing_ and
 * disables the controls while CopyPass hands a source and a target to syncpass::CopyDatabase.
 * Events are processed during a copy, so passing_ is what stops the handlers, reject and
 * closeEvent from acting in the middle of one. The location list is filled from the settings at
 * construction and written back at destruction.
 */
#include "shell/TSyncForm.h"

#include "classlib/QtText.h"
#include "ui_TSyncForm.h"

#include "classlib/BusyCursor.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/Settings.h"
#include "data/TextDecoding.h"
#include "shell/DatabaseOpening.h"
#include "shell/ShellIcons.h"
#include "shell/SyncPass.h"
#include "shell/TEnterPassword.h"
#include "shell/TestsExport.h"
#include "ui_TEnterPassword.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr const char* OtherDatabaseName = "Temp Kyv Database";
constexpr int AnimationFrames = 62;
// The frame shown at rest: set at construction and again whenever a pass ends.
constexpr int AnimationStopFrame = 61;

using classlib::Q;

std::optional<std::string> DialogChoice(const std::string& title, const std::string& filter,
                                        const std::string& folder) {
    QFileDialog dialog(nullptr, Q(title), Q(folder), Q(filter));
    // AnyFile also accepts a name that does not exist yet, which is how the user names a new
    // database.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

TSyncForm::FileChooser& Chooser() {
    // Built on the first call, so SetFileChooser can be called before any dialog exists.
    static TSyncForm::FileChooser chooser = DialogChoice;
    return chooser;
}

// The tree's pictures by its image indexes: 1 database, 2 group, 3 a person, 4 a man.
QIcon TreeIcon(int index) {
    // Loaded on the first call and then kept, so a first call needs the application object to
    // exist, as icons do.
    static const std::vector<QIcon> browser = ShellIcons::BrowserImageList();
    using ShellIcons::BrowserImage;
    static const std::array<BrowserImage, 5> inBrowser = {
        BrowserImage::Blank, BrowserImage::Database, BrowserImage::Group, BrowserImage::OtherPerson,
        BrowserImage::Man};
    // The index is not checked: it must be 0 to 4, the positions of the array above.
    return browser[static_cast<size_t>(Code(inBrowser[static_cast<size_t>(index)]))];
}

// The text's Windows-1252 bytes; nothing when a character has none.
std::optional<std::string> Windows1252Bytes(const QString& text) {
    std::string bytes;
    // Works on whole code points, so a character outside the basic plane is looked up once and not
    // as two surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        // In these two ranges the code point equals the Windows-1252 byte: é is U+00E9 and becomes
        // E9.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes += static_cast<char>(c);
            continue;
        }
        // Other characters can only sit in bytes 80 to 9F, so each of those is decoded and
        // compared as UTF-8. The euro sign, U+20AC, matches at 80.
        const std::string utf8 = QString::fromUcs4(&c, 1).toUtf8().toStdString();
        bool found = false;
        for (int b = 0x80; b < 0xA0 && !found; ++b) {
            const char byte = static_cast<char>(b);
            if (Utf8FromWindows1252(std::string_view(&byte, 1)) == utf8) {
                bytes += byte;
                found = true;
            }
        }
        // One character without a byte rejects the whole text, since a key with a character left
        // out would be a different key.
        if (!found)
            return std::nullopt;
    }
    return bytes;
}

// The same file on disk (a link or another spelling of the path included).
bool SameFile(const std::string& a, const std::string& b) {
    // With an error code nothing is thrown for a path that does not exist; the answer is then
    // false, so a new file name passes as a different file.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

void TSyncForm::SetFileChooser(FileChooser chooser) {
    // An empty function restores the file dialog.
    Chooser() = chooser ? std::move(chooser) : FileChooser(DialogChoice);
}

TSyncForm::TSyncForm(QWidget* owner, CKyvBDataManager* dataManager)
    : QDialog(owner), ui_(std::make_unique<Ui::TSyncForm>()), dataManager_(dataManager) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The titles stand on the frames' top lines, clear of their corners.
    for (QGroupBox* box : {ui_->GroupBox1, ui_->GroupBox2})
        box->setStyleSheet("QGroupBox { margin-top: 8px; border: 1px solid palette(mid); "
                           "border-radius: 3px; }"
                           "QGroupBox::title { subcontrol-origin: margin; left: 8px; "
                           "padding: 0 3px; }");

    const QSize glyph(24, 24);
    for (QToolButton* button : {ui_->SyncSpeedButton, ui_->ExportSpeedButton,
                                ui_->ImportSpeedButton, ui_->CloseSpeedButton})
        button->setIconSize(glyph);
    ui_->SyncSpeedButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui_->ExportSpeedButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ui_->ImportSpeedButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    ui_->CloseSpeedButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    animationTimer_ = new QTimer(this);
    animationTimer_->setInterval(40);
    // The timer runs only during a pass. At 40 ms a frame, the 62 frames take about 2.5 seconds
    // before starting again at 0.
    connect(animationTimer_, &QTimer::timeout, this,
            [this] { ShowAnimationFrame((animationFrame_ + 1) % AnimationFrames); });
    ShowAnimationFrame(AnimationStopFrame);

    // Only the user's choice of an entry opens it; entries selected from code do not.
    connect(ui_->DBComboBox, &QComboBox::activated, this, [this] { DBComboBoxChange(); });
    connect(ui_->BrowseButton, &QPushButton::clicked, this, &TSyncForm::BrowseButtonClick);
    connect(ui_->SyncSpeedButton, &QToolButton::clicked, this, &TSyncForm::SyncSpeedButtonClick);
    connect(ui_->ExportSpeedButton, &QToolButton::clicked, this,
            &TSyncForm::ExportSpeedButtonClick);
    connect(ui_->ImportSpeedButton, &QToolButton::clicked, this,
            &TSyncForm::ImportSpeedButtonClick);
    connect(ui_->CloseSpeedButton, &QToolButton::clicked, this, &TSyncForm::CloseSpeedButtonClick);

    // Files that are gone are left out of the list, and the destructor saves that list, so they
    // also drop out of the settings.
    std::array<std::string, 5> remembered;
    Settings::Instance().GetSyncDatabases(remembered[0], remembered[1], remembered[2],
                                          remembered[3], remembered[4]);
    for (const std::string& file : remembered) {
        // The error code keeps an unreachable path from throwing out of the constructor.
        std::error_code error;
        if (!file.empty() && std::filesystem::is_regular_file(file, error))
            ui_->DBComboBox->addItem(Q(file));
    }
    if (ui_->DBComboBox->count() > 0) {
        ui_->DBComboBox->setCurrentIndex(0);
        // Called directly because setCurrentIndex does not emit activated. It may show a message
        // or the password question before the dialog itself appears.
        DBComboBoxChange();
    }
}

TSyncForm::~TSyncForm() {
    // Slots beyond the list's length are saved as empty strings, which the constructor skips.
    std::array<std::string, 5> files;
    for (int i = 0; i < 5 && i < ui_->DBComboBox->count(); ++i)
        files[static_cast<size_t>(i)] = ui_->DBComboBox->itemText(i).toStdString();
    Settings& settings = Settings::Instance();
    settings.SetSyncDatabases(files[0], files[1], files[2], files[3], files[4]);
    settings.Save();
    other_.reset();
}

void TSyncForm::ShowAnimationFrame(int frame) {
    animationFrame_ = frame;
    // A ring of twelve dots, the brightest one turning with the frame.
    QPixmap picture(ui_->LoadAnimate->size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(picture.width() / 2.0, picture.height() / 2.0);
    // Dot i stands i * 30 degrees clockwise from the top, and the lead moves one dot per frame. At
    // frame 61 the lead is 61 % 12 = 1.
    const int lead = frame % 12;
    for (int i = 0; i < 12; ++i) {
        // Counts how many steps the dot lies behind the lead; the + 12 keeps the remainder from
        // going negative. With lead 1, dot 1 has age 0 and opacity 255, dot 0 has age 1 and 237,
        // and dot 2 has age 11 and 57.
        const int age = (lead - i + 12) % 12;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 170, 255 - age * 18));
        // Saved and restored for each dot, as the rotations would otherwise add up.
        painter.save();
        painter.rotate(i * 30.0);
        painter.drawEllipse(QPointF(0, -22), 5, 5);
        painter.restore();
    }
    painter.end();
    ui_->LoadAnimate->setPixmap(picture);
}

void TSyncForm::DBComboBoxChange() {
    if (passing_ || ui_->DBComboBox->currentIndex() < 0)
        return;
    // Kept for the removal below. A cancelled password question counts as a refusal too and takes
    // the entry off the list.
    const int chosen = ui_->DBComboBox->currentIndex();
    if (OpenDatabase(ui_->DBComboBox->currentText().toStdString()))
        return;
    // A remembered file that is refused now is remembered no longer.
    ui_->DBComboBox->removeItem(chosen);
    // Removing the current entry makes the combo box select a neighbour, which is not the open
    // file, so the selection is set again.
    ShowOpenLocation();
}

void TSyncForm::BrowseButtonClick() {
    if (passing_)
        return;
    const std::optional<std::string> chosen = Chooser()(
        classlib::LoadStr(6323), classlib::LoadStr(6324) + " (*.s3db)",
        std::filesystem::path(Settings::Instance().GetOptionalPath()).parent_path().string());
    if (!chosen || chosen->empty())
        return;
    // Added before opening, so that the file opened, listed and remembered is the same one: "club"
    // becomes "club.s3db".
    const std::string path = tests_export::WithDefaultExtension(*chosen, "s3db");
    // Only a file that opened is remembered and shown as the location.
    if (!OpenDatabase(path)) {
        ShowOpenLocation();
        return;
    }
    // A path already in the list is selected again and not added twice.
    int index = ui_->DBComboBox->findText(Q(path), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        // The settings hold five files. New ones are added at the end, so the entry at the top
        // makes room.
        if (ui_->DBComboBox->count() > 4)
            ui_->DBComboBox->removeItem(0);
        ui_->DBComboBox->addItem(Q(path));
        index = ui_->DBComboBox->count() - 1;
    }
    ui_->DBComboBox->setCurrentIndex(index);
}

void TSyncForm::ShowOpenLocation() {
    // Selecting from code does not emit activated, so this never reopens the file. A path no
    // longer in the list gives -1, an empty selection.
    ui_->DBComboBox->setCurrentIndex(
        other_ ? ui_->DBComboBox->findText(Q(openPath_), Qt::MatchExactly | Qt::MatchCaseSensitive)
               : -1);
}

bool TSyncForm::OpenDatabase(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // A bare file name has an empty parent path and is taken relative to the current directory, so
    // it skips this check.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        classlib::ShowMessage(classlib::LoadStr(6317) + " '" + path + "'. " +
                              classlib::LoadStr(6318));
        return false;
    }
    const std::string refused = classlib::LoadStr(6317) + " '" + path + "'. ";
    // Compared on disk and not by text, since a copy of the database onto itself could be started
    // through a link.
    if (CKyvDatabase_SQLite* own = dataManager_->Database();
        own && SameFile(path, own->GetFileName())) {
        classlib::ShowMessage(refused + "This is the program's own database: choose another file "
                                        "to synchronize with.");
        return false;
    }
    // A new name makes a new database; an existing file must already be one.
    if (std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) == 0 && !error) {
        classlib::ShowMessage(refused + "The file is empty: choose a database file, or a new file "
                                        "name for a new database.");
        return false;
    }

    // The file open before stays open, and shown, until this one has opened.
    auto database = std::make_unique<CKyvDatabase_SQLite>(OtherDatabaseName);
    bool readable = false;
    {
        // The inner block ends the busy cursor before any message or password question appears.
        classlib::BusyCursor busy;
        readable = database_opening::OpenWithSettingsKey(*database, path);
    }
    if (!readable) {
        // A password is asked for only when the file looks enciphered; for a damaged file no
        // password could ever work.
        if (!database_opening::LooksEnciphered(path)) {
            database->Close();
            classlib::ShowError(refused + "The file cannot be read as a database: it is not one, "
                                          "or it is damaged.");
            return false;
        }
        // On cancel AskPassword has already closed the connection; on success it is open with the
        // right key.
        if (!AskPassword(*database, path))
            return false;
    }
    std::unique_ptr<CKyvBDataManager> opened;
    try {
        classlib::BusyCursor busy;
        // The manager takes over the connection. If its constructor throws, other_ has not been
        // touched and the earlier file stays in use.
        opened = std::make_unique<CKyvBDataManager>(std::move(database));
    } catch (const classlib::Exception& failure) {
        classlib::ShowError(failure.what());
        return false;
    }
    // The earlier manager is destroyed here, so pointers to its groups and persons are invalid
    // from now on.
    other_ = std::move(opened);
    openPath_ = path;
    ShowDatabase(path);
    return true;
}

bool TSyncForm::AskPassword(CKyvDatabase_SQLite& database, const std::string& path) {
    // Ends only with a key that opens the file or with a cancelled question.
    for (;;) {
        QString text;
        {
            // Each attempt gets a new, empty window; the text is copied out before the window is
            // destroyed.
            TEnterPassword window(this);
            if (window.exec() != QDialog::Accepted) {
                database.Close();
                return false;
            }
            text = window.Widgets().PassEdit->text();
        }
        // The key is the password's UTF-8 bytes; a file keyed by a program that took the
        // Windows-1252 bytes opens with those.
        std::vector<std::string> keys{text.toUtf8().toStdString()};
        // A plain ASCII password gives the same bytes both ways and is tried once. "é" gives C3 A9
        // and then E9, so two keys are tried before the password counts as wrong.
        if (const std::optional<std::string> legacy = Windows1252Bytes(text);
            legacy && *legacy != keys.front())
            keys.push_back(*legacy);
        for (const std::string& key : keys) {
            database.SetKey(key.data(), static_cast<int>(key.size()));
            if (database_opening::OpenReadable(database, path))
                return true;
        }
        // The failed key is dropped and the connection closed before the next question, so each
        // round starts from the same state.
        database.ClearKey();
        database.Close();
        classlib::ShowError(classlib::LoadStr(6319));
    }
}

void TSyncForm::ShowDatabase(const std::string& path) {
    ui_->DBTreeView->clear();
    if (!other_)
        return;
    auto* root = new QTreeWidgetItem(ui_->DBTreeView, QStringList{Q(path)});
    root->setIcon(0, TreeIcon(1));
    // The manager and each group keep the position of their own walk, so nothing inside these
    // loops may start another one over the same list.
    for (CKyvGroup* group = other_->FirstGroup(); group; group = other_->NextGroup()) {
        auto* groupItem = new QTreeWidgetItem(root, QStringList{Q(group->Name())});
        groupItem->setIcon(0, TreeIcon(2));
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            // The last name comes first because the sort below goes by this text.
            auto* item = new QTreeWidgetItem(
                groupItem, QStringList{Q(person->LastName() + " " + person->FirstName())});
            // Any value other than "M", an empty one included, gets the general person picture.
            item->setIcon(0, TreeIcon(person->Sex() == "M" ? 4 : 3));
        }
    }
    ui_->DBTreeView->setCurrentItem(root);
    // Sorts the groups and also the persons within each group.
    ui_->DBTreeView->sortItems(0, Qt::AscendingOrder);
    root->setExpanded(true);
    ui_->DBTreeView->repaint();
}

void TSyncForm::SyncSpeedButtonClick() {
    RunAction(
        [this] {
            // An exception here skips both the reload and the export; RunAction catches it.
            ImportDatabase();
            // Nothing is exported against records that are not what the file now holds.
            if (!other_->Reload())
                throw std::runtime_error("the database to synchronize with could not be read");
            ExportDatabase();
        },
        "Error while synchronizing!");
}

void TSyncForm::ExportSpeedButtonClick() {
    RunAction([this] { ExportDatabase(); }, "Error while exporting!");
}

void TSyncForm::ImportSpeedButtonClick() {
    RunAction([this] { ImportDatabase(); }, "Error while importing!");
}

void TSyncForm::CloseSpeedButtonClick() {
    reject();
}

void TSyncForm::RunAction(const std::function<void()>& work, const char* failure) {
    // A click delivered while a pass processes events ends here and starts no second pass.
    if (passing_)
        return;
    if (!other_) {
        // The dialog stays open, so the user can choose a file and try again.
        classlib::ShowMessage(classlib::LoadStr(6322));
        return;
    }
    bool failed = false;
    {
        classlib::BusyCursor busy;
        // Set before the work, which processes events, and lowered on failure as well, or the
        // dialog could no longer be cancelled or closed.
        passing_ = true;
        SetControlsEnabled(false);
        try {
            work();
        } catch (const std::exception&) {
            // The exception's own text is not shown; the user sees the action's message, once the
            // busy cursor is gone.
            failed = true;
        }
        passing_ = false;
        SetControlsEnabled(true);
    }
    if (failed)
        classlib::ShowMessage(failure);
    // Closes with OK after a failure too, so the browser reloads this database in both cases.
    accept();
}

void TSyncForm::ImportDatabase() {
    // This database is reloaded by the browser once the dialog has closed: its records are
    // the ones the browser shows.
    CopyPass(*other_, *dataManager_);
}

void TSyncForm::ExportDatabase() {
    CopyPass(*dataManager_, *other_);
    // Brings the other manager's records in line with the file just written.
    other_->Reload();
}

void TSyncForm::CopyPass(CKyvBDataManager& source, CKyvBDataManager& target) {
    ui_->InfoLabel->setText("Starting");
    ui_->AnimationPanel->show();
    ui_->AnimationPanel->raise();
    animationTimer_->start();
    // Painted at once, because no events are processed until the first progress report.
    ui_->AnimationPanel->repaint();
    // A guard object, so that the timer stops and the panel is hidden even when the copy throws.
    struct HidePanel {
        TSyncForm* form;
        ~HidePanel() {
            form->animationTimer_->stop();
            form->ShowAnimationFrame(AnimationStopFrame);
            form->ui_->AnimationPanel->hide();
        }
    } hide{this};
    syncpass::CopyDatabase(source, target, [this](int g, int groups, int p, int persons) {
        // Lets the animation timer tick and the window repaint. It can also deliver user input,
        // which the disabled controls and passing_ hold off.
        QCoreApplication::processEvents();
        ui_->InfoLabel->setText(Q(classlib::LoadStr(6320) + " " + std::to_string(g) + "/" +
                                  std::to_string(groups) + ", " + classlib::LoadStr(6321) + " " +
                                  std::to_string(p) + "/" + std::to_string(persons)));
        ui_->AnimationPanel->repaint();
    });
}

void TSyncForm::SetControlsEnabled(bool enabled) {
    // The title bar's close button is not in this list; reject and closeEvent deal with it.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->DBComboBox, ui_->BrowseButton, ui_->DBTreeView, ui_->SyncSpeedButton,
             ui_->ExportSpeedButton, ui_->ImportSpeedButton, ui_->CloseSpeedButton})
        control->setEnabled(enabled);
}

// The Escape key arrives here as well as the Close button, so disabling the button alone would not
// be enough.
void TSyncForm::reject() {
    if (!passing_)
        QDialog::reject();
}

// Closing from the title bar comes as an event, which must be ignored for the window to stay.
void TSyncForm::closeEvent(QCloseEvent* event) {
    if (passing_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
