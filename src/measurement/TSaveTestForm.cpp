#include "measurement/TSaveTestForm.h"

#include "ui_TSaveTestForm.h"

#include "classlib/Messages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TSaveTestForm::TSaveTestForm(QWidget* owner) : QDialog(owner) {
    Ui::TSaveTestForm ui;
    ui.setupUi(this);
    TestNameEdit = ui.TestNameEdit;
    SupervisorEdit = ui.SupervisorEdit;
    InfoMemo = ui.InfoMemo;
    SaveTestBitBtn = ui.SaveTestBitBtn;
    CancelBitBtn = ui.CancelBitBtn;

    // Single border without border icons; fixed client size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(381, 248);

    connect(SaveTestBitBtn, &QPushButton::clicked, this, &TSaveTestForm::SaveTestBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveTestForm::SaveTestBitBtnClick() {
    // A name of blanks alone shows as no name in the lists, the reports and the exports.
    if (TestNameEdit->text().trimmed().isEmpty()) {
        classlib::ShowMessage("Please give a name for the test!");
        return;
    }
    Supervisor = SupervisorEdit->text().toStdString();
    Info = InfoMemo->toPlainText().toStdString();
    TestName = TestNameEdit->text().toStdString();
    accept();
}
