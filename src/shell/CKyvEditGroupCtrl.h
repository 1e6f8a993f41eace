#pragma once

#include <memory>

class CBaseKyvDataManager;
class CKyvGroup;
class TEditGroupForm;

// Runs the group editor. RunEditor only fills a group record from what the user typed; Add and
// Edit also store the result through the data manager, which reports its own write failures.
//
// Created for one edit by whoever runs it (the application controller, the browser) and deleted
// after it; owns its editor window, created in the constructor. The data manager is not owned.
// User-interface thread only.
class CKyvEditGroupCtrl {
public:
    explicit CKyvEditGroupCtrl(CBaseKyvDataManager* dataManager = nullptr);
    ~CKyvEditGroupCtrl();
    CKyvEditGroupCtrl(const CKyvEditGroupCtrl&) = delete;
    CKyvEditGroupCtrl& operator=(const CKyvEditGroupCtrl&) = delete;

    // Shows the group in the editor; OK writes the fields into it and gives true, Cancel leaves
    // it unchanged and gives false.
    bool RunEditor(CKyvGroup& group);
    // A new group from the editor, stored; the data manager's stored copy, or null when the
    // user cancelled or the insert failed. An insert that cannot be prepared throws
    // classlib::Exception (the data manager's).
    CKyvGroup* Add();
    // Edits a stored group and writes it. True when the row was written; the group then holds
    // the new values. False when cancelled or the write failed, and the group is as it was.
    bool Edit(CKyvGroup& group);

    TEditGroupForm* Form() const { return form_.get(); }

private:
    CBaseKyvDataManager* dataManager_;
    std::unique_ptr<TEditGroupForm> form_;
};
