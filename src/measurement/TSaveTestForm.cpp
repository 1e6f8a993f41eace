#include "measurement/TSaveTestForm.h"

#include "ui_TSaveTestForm.h"

#include "classlib/Messages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TSaveTestForm::TSaveTestForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TSaveTestForm>()) {
    ui_->setupUi(this);

    // Single border without border icons; fixed client size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(381, 248);

    connect(ui_->SaveTestBitBtn, &QPushButton::clicked, this, &TSaveTestForm::SaveTestBitBtnClick);
    connect(ui_->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TSaveTestForm::~TSaveTestForm() = default;

void TSaveTestForm::SaveTestBitBtnClick() {
    // A name of blanks alone shows as no name in the lists, the reports and the exports.
    if (ui_->TestNameEdit->text().trimmed().isEmpty()) {
        classlib::ShowMessage("Please give a name for the test!");
        return;
    }
    Supervisor = ui_->SupervisorEdit->text().toStdString();
    Info = ui_->InfoMemo->toPlainText().toStdString();
    TestName = ui_->TestNameEdit->text().toStdString();
    accept();
}
