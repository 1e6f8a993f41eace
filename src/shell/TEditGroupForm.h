#pragma once

#include <QDialog>

#include <memory>

class CKyvGroup;

namespace Ui {
class TEditGroupForm;
}

// The group editor: the group's name and additional information and its contact person.
// SetGroup fills the controls from a group, GetGroup writes them back; OK refuses an empty name.
//
// Created and owned by CKyvEditGroupCtrl for one edit. Never touches the database.
// User-interface thread only.
class TEditGroupForm : public QDialog {
    Q_OBJECT

public:
    explicit TEditGroupForm(QWidget* owner = nullptr);
    ~TEditGroupForm() override;

    int ShowModal() { return exec(); }
    void SetGroup(const CKyvGroup& group);
    bool GetGroup(CKyvGroup& group) const;

    // The widgets as the form's .ui file names them (callers include "ui_TEditGroupForm.h").
    const Ui::TEditGroupForm& Widgets() const { return *ui_; }

    // Closes with OK unless the name is empty or only blanks.
    void OKBitBtnClick();

private:
    std::unique_ptr<Ui::TEditGroupForm> ui_;
};
