#pragma once

#include <functional>
#include <string>

class CKyvBDataManager;
class CKyvPerson;
class QWidget;

// Stores a test through `store` (a data manager's add, true when stored). When it was not
// stored the user sees one error box: `failedText` and, below it, the reasons the database
// gave, whether it reported them in boxes of its own or threw them. What the database reports
// on a store that succeeds is shown as it is. False when the test was not stored.
// User-interface thread only.
bool StoreOrReport(const std::function<bool()>& store, const std::string& failedText);

// StoreOrReport for a test recorded for one person. When another program removed the person
// while the window was open (the manager's ParentRemoved), the recording is not lost: after the
// error box the user is asked whether to save it for another person, picks one who exists, and
// `setPerson` moves the test to that person before it is stored again. No, or a picker closed
// without a person, keeps the test unsaved in the window, to be saved again or discarded there.
bool StoreForPerson(QWidget* owner, CKyvBDataManager* manager, const std::function<bool()>& store,
                    const std::function<void(CKyvPerson*)>& setPerson,
                    const std::string& failedText);
