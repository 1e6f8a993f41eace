#pragma once

#include <QDialog>

class CKyvGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The group editor: the group's name and additional information and its contact person.
// SetGroup fills the controls from a group, GetGroup writes them back; OK refuses an empty name.
//
// Created and owned by CKyvEditGroupCtrl for one edit. Never touches the database.
// User-interface thread only.
class TEditGroupForm : public QDialog {
    Q_OBJECT

public:
    explicit TEditGroupForm(QWidget* owner = nullptr);

    int ShowModal() { return exec(); }
    void SetGroup(const CKyvGroup& group);
    bool GetGroup(CKyvGroup& group) const;

    QLineEdit* NameEdit = nullptr;
    QPlainTextEdit* AddInfoMemo = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QLineEdit* LNameEdit = nullptr;
    QLineEdit* PhoneEdit = nullptr;
    QLineEdit* EMailEdit = nullptr;
    QToolButton* MailBitBtn = nullptr;
    QPushButton* OKBitBtn = nullptr;
    QPushButton* CancelBitBtn = nullptr;

    // Closes with OK unless the name is empty or only blanks.
    void OKBitBtnClick();
};
