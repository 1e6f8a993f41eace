/*
 * Runs the modal group form and passes accepted input to the data manager. Adding fills a
 * temporary record and returns the manager's pointer; editing writes a copy first and touches the
 * caller's group only after the update succeeds.
 */
#include "shell/CKyvEditGroupCtrl.h"

#include "data/CBaseKyvDataManager.h"
#include "data/CKyvGroup.h"
#include "shell/TEditGroupForm.h"

#include <QDialog>

CKyvEditGroupCtrl::CKyvEditGroupCtrl(CBaseKyvDataManager* dataManager)
    : dataManager_(dataManager), form_(std::make_unique<TEditGroupForm>()) {}

CKyvEditGroupCtrl::~CKyvEditGroupCtrl() = default;

bool CKyvEditGroupCtrl::RunEditor(CKyvGroup& group) {
    form_->SetGroup(group);
    if (form_->ShowModal() != QDialog::Accepted)
        return false;
    return form_->GetGroup(group);
}

CKyvGroup* CKyvEditGroupCtrl::Add() {
    CKyvGroup group;
    if (!dataManager_ || !RunEditor(group))
        return nullptr;
    return dataManager_->AddGroup(group);
}

bool CKyvEditGroupCtrl::Edit(CKyvGroup& group) {
    if (!dataManager_)
        return false;
    form_->SetGroup(group);
    if (form_->ShowModal() != QDialog::Accepted)
        return false;
    // The row is written from a copy of the fields, so that a failed write leaves the stored
    // group as it was.
    CKyvGroup edited;
    // A fresh record lacks the stored group's ID, creation value and old ID, so they are carried
    // over before the form's fields and the update.
    edited.SetID(group.ID());
    edited.SetCreated(group.Created());
    edited.SetOldID(group.OldID());
    form_->GetGroup(edited);
    if (!dataManager_->UpdateGroup(edited))
        return false;
    return form_->GetGroup(group);
}
