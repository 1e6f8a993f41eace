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

TEditGroupForm::TEditGroupForm(QWidget* owner) : QDialog(owner) {
    Ui::TEditGroupForm ui;
    ui.setupUi(this);
    NameEdit = ui.NameEdit;
    AddInfoMemo = ui.AddInfoMemo;
    FNameEdit = ui.FNameEdit;
    LNameEdit = ui.LNameEdit;
    PhoneEdit = ui.PhoneEdit;
    EMailEdit = ui.EMailEdit;
    MailBitBtn = ui.MailBitBtn;
    OKBitBtn = ui.OKBitBtn;
    CancelBitBtn = ui.CancelBitBtn;
    MailBitBtn->setIcon(EditorPictures::MailIcon());
    // The memo wraps its lines at its width.
    AddInfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    connect(OKBitBtn, &QPushButton::clicked, this, &TEditGroupForm::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditGroupForm::SetGroup(const CKyvGroup& group) {
    NameEdit->setText(Q(group.Name()));
    AddInfoMemo->setPlainText(Q(group.AdditionalInfo()));
    FNameEdit->setText(Q(group.ContactFirstName()));
    LNameEdit->setText(Q(group.ContactLastName()));
    PhoneEdit->setText(Q(group.ContactPhone()));
    EMailEdit->setText(Q(group.ContactEmail()));
}

bool TEditGroupForm::GetGroup(CKyvGroup& group) const {
    // The name is stored without the blanks around it.
    group.SetName(NameEdit->text().trimmed().toStdString());
    group.SetAdditionalInfo(AddInfoMemo->toPlainText().toStdString());
    group.SetContactFirstName(FNameEdit->text().toStdString());
    group.SetContactLastName(LNameEdit->text().toStdString());
    group.SetContactPhone(PhoneEdit->text().toStdString());
    group.SetContactEmail(EMailEdit->text().toStdString());
    return true;
}

void TEditGroupForm::OKBitBtnClick() {
    if (NameEdit->text().trimmed().isEmpty()) {
        classlib::ShowMessage("Please give a name for the group!");
        return;
    }
    accept();
}
