/*
 * Lets the user pick one person from a two-level tree of groups and their persons. Showing the
 * dialog refills the tree from the data manager, and each person node carries a pointer to its
 * record. PersonOf is the one place that turns a node back into a person; both the state of the OK
 * button and the final pick go through it. The pick and its text are set together, just before the
 * dialog is accepted.
 */
#include "measurement/TSelectPersonForm.h"

#include "ui_TSelectPersonForm.h"

#include "data/CKyvBDataManager.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "measurement/RecordIcons.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int RecordRole = Qt::UserRole;

std::string DisplayText(const CKyvPerson& person) {
    return person.LastName() + " " + person.FirstName();
}

} // namespace

TSelectPersonForm::TSelectPersonForm(QWidget* owner, CKyvBDataManager* dataManager)
    : QDialog(owner), ui_(std::make_unique<Ui::TSelectPersonForm>()), dataManager_(dataManager) {
    ui_->setupUi(this);
    setWindowIcon(QApplication::windowIcon());
    ImageList1 = {record_icons::Group(), record_icons::Person()};
    ui_->TreeView1->setIconSize(QSize(16, 16));

    connect(ui_->OkBitBtn, &QPushButton::clicked, this, &TSelectPersonForm::OkBitBtnClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->TreeView1, &QTreeWidget::currentItemChanged, this,
            &TSelectPersonForm::TreeView1Change);
}

TSelectPersonForm::~TSelectPersonForm() = default;

// Refills the tree before the base class handles the event, so records added or removed since the
// last showing are taken into account.
void TSelectPersonForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TSelectPersonForm::FormShow() {
    ui_->TreeView1->clear();
    if (!dataManager_)
        return;
    for (CKyvGroup* group = dataManager_->FirstGroup(); group; group = dataManager_->NextGroup()) {
        auto* groupNode = new QTreeWidgetItem(ui_->TreeView1);
        groupNode->setText(0, QString::fromStdString(group->Name()));
        groupNode->setIcon(0, ImageList1[0]);
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            auto* personNode = new QTreeWidgetItem(groupNode);
            personNode->setText(0, QString::fromStdString(DisplayText(*person)));
            personNode->setIcon(0, ImageList1[1]);
            // The pointer is stored as an integer and owns nothing: the node is valid only as long
            // as the data manager keeps that person.
            personNode->setData(0, RecordRole, QVariant::fromValue(quintptr(person)));
        }
    }
    // Filling the tree need not change the current item, so the OK button is brought up to date
    // explicitly.
    TreeView1Change();
}

CKyvPerson* TSelectPersonForm::PersonOf(const QTreeWidgetItem* item) {
    // Persons are the nodes of the second level.
    if (!item || !item->parent())
        return nullptr;
    return reinterpret_cast<CKyvPerson*>(item->data(0, RecordRole).value<quintptr>());
}

void TSelectPersonForm::TreeView1Change() {
    ui_->OkBitBtn->setEnabled(PersonOf(ui_->TreeView1->currentItem()) != nullptr);
}

// Reads the current node again instead of relying on the disabled button; without a person the
// dialog stays open and the earlier pick is untouched.
void TSelectPersonForm::OkBitBtnClick() {
    CKyvPerson* person = PersonOf(ui_->TreeView1->currentItem());
    if (!person)
        return;
    person_ = person;
    personText_ = DisplayText(*person);
    accept();
}
