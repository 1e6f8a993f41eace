#include "measurement/TFatigueSettingsForm.h"

#include "ui_TFatigueSettingsForm.h"

#include "data/Settings.h"

#include <QButtonGroup>
#include <QRadioButton>

TFatigueSettingsForm::TFatigueSettingsForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFatigueSettingsForm>()) {
    ui_->setupUi(this);
    // A single-line border with the system menu only; fixed client size, wide enough for the
    // title bar to show the whole title beside its close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(240, 255);

    items_ = new QButtonGroup(this);
    int id = 0;
    for (QRadioButton* item : {ui_->Item15, ui_->Item30, ui_->Item45, ui_->Item60})
        items_->addButton(item, id++);
    connect(ui_->SaveTestBitBtn, &QPushButton::clicked, this,
            &TFatigueSettingsForm::SaveTestBitBtnClick);
    connect(ui_->CancelBitBtn, &QPushButton::clicked, this,
            &TFatigueSettingsForm::CancelBitBtnClick);

    // The stored index of the item last chosen; from 4 up the last item.
    const int stored = Settings::Instance().GetFatigueTime();
    SetItemIndex(stored > 3 ? 3 : stored);
}

TFatigueSettingsForm::~TFatigueSettingsForm() = default;

int TFatigueSettingsForm::ItemIndex() const {
    return items_->checkedId();
}

void TFatigueSettingsForm::SetItemIndex(int index) {
    if (index >= 0 && index < 4) {
        items_->button(index)->setChecked(true);
        return;
    }
    // No item: the group's exclusivity would keep one checked.
    items_->setExclusive(false);
    for (QAbstractButton* item : items_->buttons())
        item->setChecked(false);
    items_->setExclusive(true);
}

int TFatigueSettingsForm::GetDurationSeconds() const {
    switch (ItemIndex()) {
    case 0:
        return 15;
    case 1:
        return 30;
    case 2:
        return 45;
    case 3:
        return 60;
    default:
        return DefaultSeconds;
    }
}

void TFatigueSettingsForm::SaveTestBitBtnClick() {
    Settings& settings = Settings::Instance();
    settings.SetFatigueTime(ItemIndex());
    settings.Save();
    accept();
}

void TFatigueSettingsForm::CancelBitBtnClick() {
    reject();
}
