/*
 * Lets the user pick one counter movement test and one squat test of a person and joins them into
 * an elasticity test. LoadTests sorts the person's tests by kind into two vectors, and
 * FillTestLists shows the vector that belongs to the active tab. The select buttons and double
 * clicks copy the highlighted row's test into counterTest_ or squatTest_, which ShowSelection
 * displays below. Once both are set, Create can ask for a name, fill the elasticity test it was
 * given and hand it to the data manager. Changing the person discards both choices.
 */
#include "measurement/TCreateElasticForm.h"

#include "ui_TCreateElasticForm.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "data/TestKind.h"
#include "measurement/RecordIcons.h"
#include "measurement/StoreOrReport.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TSelectPersonForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Item data slot, on column 0, in which a list row keeps the address of its test. FillTestLists
// writes it and SelectedTestOf reads it.
constexpr int TestRole = Qt::UserRole;
// Page numbers must match the order of the tabs in the form, since they are compared with the tab
// widget's current index.
constexpr int CounterPage = 0;
constexpr int SquatPage = 1;
const char* const NotSavedText = "The elasticity test could not be saved.";

void SetIcon(QLabel* label, const QIcon& icon) {
    label->setPixmap(icon.pixmap(16, 16));
}

// A null person gives an empty text, so callers can pass on a missing person unchecked.
std::string FullName(const CKyvPerson* person) {
    return person ? person->FirstName() + " " + person->LastName() : std::string();
}

} // namespace

TCreateElasticForm::TCreateElasticForm(QWidget* owner, CKyvBDataManager* dataManager,
                                       CKyvFElasticityTest* elasticityTest, CKyvPerson* person)
    : QDialog(owner), ui_(std::make_unique<Ui::TCreateElasticForm>()), dataManager_(dataManager),
      elasticityTest_(elasticityTest), person_(person) {
    ui_->setupUi(this);

    // Dialog border; fixed client size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(511, 461);

    for (QLabel* image : {ui_->CDataBaseImage, ui_->SDataBaseImage})
        SetIcon(image, record_icons::Database());
    for (QLabel* image : {ui_->CGroupImage, ui_->SGroupImage})
        SetIcon(image, record_icons::Group());
    for (QLabel* image : {ui_->CPersonImage, ui_->SPersonImage})
        SetIcon(image, record_icons::Person());
    for (QLabel* image : {ui_->CounterImage, ui_->SquatImage})
        SetIcon(image, record_icons::Test());
    for (QTreeWidget* list : {ui_->CounterListView, ui_->SquatListView}) {
        list->setColumnWidth(0, 145);
        list->setColumnWidth(1, 185);
    }
    // The page is chosen before the handlers are connected, so this change of tab does not run
    // TestsPageControlChange on a form that has not been filled yet.
    ui_->TestsPageControl->setCurrentIndex(CounterPage);
    ConnectHandlers();
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TCreateElasticForm::~TCreateElasticForm() = default;

void TCreateElasticForm::ConnectHandlers() {
    connect(ui_->SelectPersonBitBtn, &QPushButton::clicked, this,
            &TCreateElasticForm::SelectPersonBitBtnClick);
    connect(ui_->TestsPageControl, &QTabWidget::currentChanged, this,
            &TCreateElasticForm::TestsPageControlChange);
    // Both lists share the same two handlers, which therefore have to look at the active page to
    // know which list counts.
    for (QTreeWidget* list : {ui_->CounterListView, ui_->SquatListView}) {
        connect(list, &QTreeWidget::itemSelectionChanged, this,
                &TCreateElasticForm::ListViewChange);
        connect(list, &QTreeWidget::itemDoubleClicked, this, &TCreateElasticForm::ListDoubleClick);
    }
    connect(ui_->SelectCounterBitBtn, &QPushButton::clicked, this,
            &TCreateElasticForm::SelectCounterClick);
    connect(ui_->SelectSquatBitBtn, &QPushButton::clicked, this,
            &TCreateElasticForm::SelectSquatClick);
    connect(ui_->CreateBitBtn, &QPushButton::clicked, this, &TCreateElasticForm::CreateBitBtnClick);
    connect(ui_->CloseBitBtn, &QPushButton::clicked, this, &TCreateElasticForm::CloseClick);
}

// Every show event starts afresh, so chosen tests do not survive hiding and showing the dialog.
void TCreateElasticForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TCreateElasticForm::FormShow() {
    counterTest_ = nullptr;
    squatTest_ = nullptr;
    ui_->PersonNameEdit->clear();
    LoadTests(person_);
    ShowSelection();
    FillTestLists();
}

// Without a person or a data manager both vectors stay empty, and the lists and the name field are
// still refreshed to match.
void TCreateElasticForm::LoadTests(CKyvPerson* person) {
    counterTests_.clear();
    squatTests_.clear();
    if (dataManager_ && person) {
        // NextTest takes no argument, so the data manager itself remembers the place in the walk.
        // Do not start another walk over its tests inside this loop. Tests of other kinds are
        // passed over.
        for (CKyvFTest* test = dataManager_->FirstTest(person); test;
             test = dataManager_->NextTest()) {
            if (test->Kind() == TestKind::CounterMovement)
                counterTests_.push_back(test);
            else if (test->Kind() == TestKind::Squat)
                squatTests_.push_back(test);
        }
    }
    FillTestLists();
    ShowSelection();
    ui_->PersonNameEdit->setText(QString::fromStdString(FullName(person)));
}

// Must run after a change of the vectors or of the page. Clearing also drops the highlighted row,
// but not the tests already chosen in counterTest_ and squatTest_.
void TCreateElasticForm::FillTestLists() {
    ui_->CounterListView->clear();
    ui_->SquatListView->clear();
    const bool counterPage = ui_->TestsPageControl->currentIndex() == CounterPage;
    QTreeWidget* list = counterPage ? ui_->CounterListView : ui_->SquatListView;
    for (CKyvFTest* test : counterPage ? counterTests_ : squatTests_) {
        // Constructing the item with the list as parent appends it and gives the list ownership,
        // so clear() deletes it later.
        auto* row = new QTreeWidgetItem(list);
        row->setText(0, QString::fromStdString(classlib::DateTimeToString(test->Created())));
        row->setText(1, QString::fromStdString(test->Name()));
        // The pointer is stored as quintptr and has to be read back as the same type. The row does
        // not own the test.
        row->setData(0, TestRole, QVariant::fromValue(quintptr(test)));
    }
}

// Shows one chosen test as group, person and test name side by side, or hides the whole row when
// the test is null. A test without a person, or a person without a group, leaves that text empty.
void TCreateElasticForm::ShowSelectionRow(const SelectionRow& row, const CKyvFTest* test) {
    QLabel* const controls[] = {row.groupImage,  row.groupLabel, row.personImage,
                                row.personLabel, row.testImage,  row.testLabel};
    for (QLabel* control : controls)
        control->setVisible(test != nullptr);
    if (!test)
        return;
    const CKyvPerson* person = test->Person();
    const CKyvGroup* group = person ? person->Group() : nullptr;
    row.groupLabel->setText(QString::fromStdString(group ? group->Name() : std::string()));
    row.personLabel->setText(QString::fromStdString(FullName(person)));
    row.testLabel->setText(QString::fromStdString(test->Name()));
    // The labels must take their new width before anything is moved, because the positions below
    // are computed from these widths.
    for (QLabel* label : {row.groupLabel, row.personLabel, row.testLabel})
        label->adjustSize();
    // In a row: each picture 10 pixels after the text before it, each text 1 pixel after its
    // picture.
    auto right = [](const QLabel* label) { return label->x() + label->width(); };
    // Works from left to right, as each position depends on the one just set. With a group label
    // at x 20 and 60 wide, the person picture goes to 90; if that is 16 wide, the person's name
    // starts at 107.
    row.personImage->move(right(row.groupLabel) + 10, row.personImage->y());
    row.personLabel->move(right(row.personImage) + 1, row.personLabel->y());
    row.testImage->move(right(row.personLabel) + 10, row.testImage->y());
    row.testLabel->move(right(row.testImage) + 1, row.testLabel->y());
}

void TCreateElasticForm::ShowSelection() {
    // The order must follow the fields of SelectionRow. All six are QLabel pointers, so the
    // compiler would accept two swapped ones.
    ShowSelectionRow({ui_->CGroupImage, ui_->CGroupLabel, ui_->CPersonImage, ui_->CPersonLabel,
                      ui_->CounterImage, ui_->CTestLabel},
                     counterTest_);
    ShowSelectionRow({ui_->SGroupImage, ui_->SGroupLabel, ui_->SPersonImage, ui_->SPersonLabel,
                      ui_->SquatImage, ui_->STestLabel},
                     squatTest_);
}

void TCreateElasticForm::TestsPageControlChange() {
    // Refilling the lists leaves no row highlighted, so neither select button has anything to act
    // on until ListViewChange runs again.
    ui_->SelectCounterBitBtn->setEnabled(false);
    ui_->SelectSquatBitBtn->setEnabled(false);
    FillTestLists();
}

CKyvFTest* TCreateElasticForm::SelectedTestOf(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    if (rows.isEmpty())
        return nullptr;
    return reinterpret_cast<CKyvFTest*>(rows.front()->data(0, TestRole).value<quintptr>());
}

void TCreateElasticForm::ListViewChange() {
    const int page = ui_->TestsPageControl->currentIndex();
    // A button is enabled only while its own page is active and a row is highlighted there; the
    // other one is switched off by the same call.
    ui_->SelectCounterBitBtn->setEnabled(page == CounterPage &&
                                         SelectedTestOf(ui_->CounterListView));
    ui_->SelectSquatBitBtn->setEnabled(page == SquatPage && SelectedTestOf(ui_->SquatListView));
}

// Only ever enables the button. PickPerson has to disable it when it drops the chosen tests.
void TCreateElasticForm::EnableCreateWhenComplete() {
    if (counterTest_ && squatTest_)
        ui_->CreateBitBtn->setEnabled(true);
}

void TCreateElasticForm::SelectCounterClick() {
    // Without a highlighted row the earlier choice is kept. The squat handler below does the same.
    if (CKyvFTest* test = SelectedTestOf(ui_->CounterListView))
        counterTest_ = test;
    ShowSelection();
    EnableCreateWhenComplete();
}

void TCreateElasticForm::SelectSquatClick() {
    if (CKyvFTest* test = SelectedTestOf(ui_->SquatListView))
        squatTest_ = test;
    ShowSelection();
    EnableCreateWhenComplete();
}

// A double click stands for highlighting a row and pressing the select button of its page. The
// page check keeps a row of the hidden list from being taken.
void TCreateElasticForm::ListDoubleClick() {
    const int page = ui_->TestsPageControl->currentIndex();
    if (CKyvFTest* test = SelectedTestOf(ui_->CounterListView); test && page == CounterPage) {
        counterTest_ = test;
        ShowSelection();
    }
    if (CKyvFTest* test = SelectedTestOf(ui_->SquatListView); test && page == SquatPage) {
        squatTest_ = test;
        ShowSelection();
    }
    EnableCreateWhenComplete();
}

void TCreateElasticForm::SelectPersonBitBtnClick() {
    PickPerson();
}

void TCreateElasticForm::PickPerson() {
    TSelectPersonForm picker(this, dataManager_);
    // Cancelling, or accepting without a person, leaves the person, the lists and the chosen tests
    // as they were.
    if (picker.ShowModal() != QDialog::Accepted || !picker.Person())
        return;
    person_ = picker.Person();
    // Tests chosen for the previous person cannot be part of this person's elasticity test.
    counterTest_ = nullptr;
    squatTest_ = nullptr;
    // Set back by hand because both choices are now null and EnableCreateWhenComplete would leave
    // the button as it is.
    ui_->CreateBitBtn->setEnabled(false);
    ShowSelection();
    LoadTests(person_);
}

void TCreateElasticForm::CreateBitBtnClick() {
    // Checked again here, so that a call made without the button cannot store a test lacking one
    // of its parts.
    if (!elasticityTest_ || !counterTest_ || !squatTest_)
        return;
    TSaveTestForm dialog(this);
    // Nothing has been written to the elasticity test yet, so cancelling the save dialog leaves it
    // unchanged.
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    elasticityTest_->SetInfo(dialog.Info);
    elasticityTest_->SetSupervisor(dialog.Supervisor);
    elasticityTest_->SetName(dialog.TestName);
    elasticityTest_->SetCounterTest(counterTest_);
    elasticityTest_->SetSquatTest(squatTest_);
    elasticityTest_->SetPerson(person_);
    CKyvFElasticityTest* stored = nullptr;
    // The callback tells StoreOrReport whether storing worked and also leaves the stored copy in
    // the local variable, which is captured by reference. A missing data manager counts as a
    // failure.
    StoreOrReport(
        [&] {
            return (stored = dataManager_ ? dataManager_->AddElasticityTest(*elasticityTest_, false)
                                          : nullptr) != nullptr;
        },
        NotSavedText);
    // A test that was not stored keeps the composer open with its selections.
    if (!stored)
        return;
    // Set only after success, so StoredTest() stays null for a composer that was cancelled or
    // could not save.
    storedTest_ = stored;
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(elasticityTest_);
    done(QDialog::Accepted);
}

void TCreateElasticForm::CloseClick() {
    reject();
}
