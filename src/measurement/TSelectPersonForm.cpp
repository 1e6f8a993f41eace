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
    : QDialog(owner), dataManager_(dataManager) {
    Ui::TSelectPersonForm ui;
    ui.setupUi(this);
    TreeView1 = ui.TreeView1;
    OkBitBtn = ui.OkBitBtn;
    BitBtn2 = ui.BitBtn2;
    setWindowIcon(QApplication::windowIcon());
    ImageList1 = {record_icons::Group(), record_icons::Person()};
    TreeView1->setIconSize(QSize(16, 16));

    connect(OkBitBtn, &QPushButton::clicked, this, &TSelectPersonForm::OkBitBtnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TSelectPersonForm::TreeView1Change);
}

void TSelectPersonForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TSelectPersonForm::FormShow() {
    TreeView1->clear();
    if (!dataManager_)
        return;
    for (CKyvGroup* group = dataManager_->FirstGroup(); group; group = dataManager_->NextGroup()) {
        auto* groupNode = new QTreeWidgetItem(TreeView1);
        groupNode->setText(0, QString::fromStdString(group->Name()));
        groupNode->setIcon(0, ImageList1[0]);
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            auto* personNode = new QTreeWidgetItem(groupNode);
            personNode->setText(0, QString::fromStdString(DisplayText(*person)));
            personNode->setIcon(0, ImageList1[1]);
            personNode->setData(0, RecordRole, QVariant::fromValue(quintptr(person)));
        }
    }
    TreeView1Change();
}

CKyvPerson* TSelectPersonForm::PersonOf(const QTreeWidgetItem* item) {
    // Persons are the nodes of the second level.
    if (!item || !item->parent())
        return nullptr;
    return reinterpret_cast<CKyvPerson*>(item->data(0, RecordRole).value<quintptr>());
}

void TSelectPersonForm::TreeView1Change() {
    OkBitBtn->setEnabled(PersonOf(TreeView1->currentItem()) != nullptr);
}

void TSelectPersonForm::OkBitBtnClick() {
    CKyvPerson* person = PersonOf(TreeView1->currentItem());
    if (!person)
        return;
    person_ = person;
    personText_ = DisplayText(*person);
    accept();
}
