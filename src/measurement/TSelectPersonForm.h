#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>

#include <memory>
#include <string>

class CKyvBDataManager;
class CKyvPerson;
class QTreeWidgetItem;

namespace Ui {
class TSelectPersonForm;
}

// The elasticity composer's person picker: a tree of every group with its persons; OK is
// offered only on a person, so a group cannot be picked.
//
// Created by the composer, shown modally and destroyed by it. Holds the data manager and the
// picked person, neither owned. User-interface thread only.
class TSelectPersonForm : public QDialog {
    Q_OBJECT

public:
    TSelectPersonForm(QWidget* owner, CKyvBDataManager* dataManager);
    ~TSelectPersonForm() override;

    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include "ui_TSelectPersonForm.h").
    const Ui::TSelectPersonForm& Widgets() const { return *ui_; }

    // Image 0 a group, image 1 a person.
    QList<QIcon> ImageList1;

    // Null until OK on a person.
    CKyvPerson* Person() const { return person_; }
    // The picked person's LastName + " " + FirstName.
    const std::string& PersonText() const { return personText_; }

    // Fills the tree with every group and its persons.
    void FormShow();
    void OkBitBtnClick();
    void TreeView1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TSelectPersonForm> ui_;

    // The person of a person node; null for a group node or none.
    static CKyvPerson* PersonOf(const QTreeWidgetItem* item);

    CKyvBDataManager* dataManager_;
    CKyvPerson* person_ = nullptr;
    std::string personText_;
};
