/*
 * Copies a group's texts into the edits with SetGroup and back out with GetGroup. The form keeps
 * no pointer to the group, so what the user types reaches a group only through a GetGroup call.
 * The check for a missing name sits in the OK handler alone.
 */
#include "shell/TEditGroupForm.h"

#include "classlib/QtText.h"
#include "ui_TEditGroupForm.h"

#include "classlib/Messages.h"
#include "data/CKyvGroup.h"
#include "shell/EditorPictures.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using classlib::Q;

} // namespace

TEditGroupForm::TEditGroupForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TEditGroupForm>()) {
    ui_->setupUi(this);
    ui_->MailBitBtn->setIcon(EditorPictures::MailIcon());
    // The memo wraps its lines at its width.
    ui_->AddInfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // OK runs the name check before it accepts, whereas Cancel rejects at once.
    connect(ui_->OKBitBtn, &QPushButton::clicked, this, &TEditGroupForm::OKBitBtnClick);
    connect(ui_->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TEditGroupForm::~TEditGroupForm() = default;

void TEditGroupForm::SetGroup(const CKyvGroup& group) {
    ui_->NameEdit->setText(Q(group.Name()));
    ui_->AddInfoMemo->setPlainText(Q(group.AdditionalInfo()));
    ui_->FNameEdit->setText(Q(group.ContactFirstName()));
    ui_->LNameEdit->setText(Q(group.ContactLastName()));
    ui_->PhoneEdit->setText(Q(group.ContactPhone()));
    ui_->EMailEdit->setText(Q(group.ContactEmail()));
}

// Writes every field, changed or not, and always returns true. It checks nothing itself: called
// without an accepted OK, it would store a blank name as an empty one.
bool TEditGroupForm::GetGroup(CKyvGroup& group) const {
    // The name is stored without the blanks around it.
    group.SetName(ui_->NameEdit->text().trimmed().toStdString());
    group.SetAdditionalInfo(ui_->AddInfoMemo->toPlainText().toStdString());
    group.SetContactFirstName(ui_->FNameEdit->text().toStdString());
    group.SetContactLastName(ui_->LNameEdit->text().toStdString());
    group.SetContactPhone(ui_->PhoneEdit->text().toStdString());
    group.SetContactEmail(ui_->EMailEdit->text().toStdString());
    return true;
}

void TEditGroupForm::OKBitBtnClick() {
    // Trimmed just as GetGroup does it, so a name of three blanks is refused here instead of being
    // stored empty.
    if (ui_->NameEdit->text().trimmed().isEmpty()) {
        classlib::ShowMessage("Please give a name for the group!");
        return;
    }
    accept();
}
