#pragma once

#include <memory>
#include <string>
#include <vector>

class CKyvBDataManager;
class CKyvGroup;
class CKyvPerson;
class TEditPersonForm;

// Runs the person editor. RunEditor only fills a person record from what the user typed; Add
// and Edit also store the result through the data manager, which reports its own write
// failures, together with the person's flight-time to contraction-time baseline.
//
// Created for one edit by whoever runs it (the application controller, the browser) and deleted
// after it; owns its editor window, created in the constructor with the units of that moment.
// The data manager is not owned. User-interface thread only.
class CKyvEditPersonCtrl {
public:
    static constexpr int NewHeight = 175;     // cm
    static constexpr int NewWeight = 70000;   // g
    static constexpr int NewBirthYear = 1970; // 1 January

    explicit CKyvEditPersonCtrl(CKyvBDataManager* dataManager = nullptr);
    ~CKyvEditPersonCtrl();
    CKyvEditPersonCtrl(const CKyvEditPersonCtrl&) = delete;
    CKyvEditPersonCtrl& operator=(const CKyvEditPersonCtrl&) = delete;

    // A new person first gets the defaults (175 cm, 70000 g, born 1 January 1970, the preferred
    // country). OK writes the fields into the person and gives true; Cancel gives false and the
    // person keeps what it had when shown.
    bool RunEditor(CKyvPerson& person, bool isNew);
    // A new person of the group from the editor, stored with its baseline; the data manager's
    // stored copy, or null when the user cancelled or the insert failed.
    CKyvPerson* Add(CKyvGroup& group);
    // Edits a stored person and writes it and its baseline. True when the person's row was
    // written; the person then holds the new values. False when cancelled or the write failed,
    // and the person is as it was.
    bool Edit(CKyvPerson& person);

    // The country display names, in the country table's order.
    std::vector<std::string> GetCountries() const;
    // The process-wide SI-units flag.
    bool SIUnits() const;

    TEditPersonForm* Form() const { return form_.get(); }

private:
    bool StoreBaseline(CKyvPerson& person);

    CKyvBDataManager* dataManager_;
    std::unique_ptr<TEditPersonForm> form_;
};
