/*
 * Runs a store callback and turns its failure, returned or thrown, into a single error box.
 * StoreForPerson repeats this, moving the test to another person between attempts, for as long as
 * the failure is a removed person and the user picks a new one.
 */
#include "measurement/StoreOrReport.h"

#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "measurement/TSelectPersonForm.h"

#include <vector>

bool StoreOrReport(const std::function<bool()>& store, const std::string& failedText) {
    std::vector<std::string> reasons;
    {
        // The inner scope ends the gathering before ShowError puts up its own box.
        classlib::MessageGathering reported;
        try {
            if (store())
                return true;
        } catch (const classlib::Exception& error) {
            reasons = reported.Finish();
            reasons.push_back(error.Message());
        }
        // Empty here means that store returned false: the catch has already finished the gathering
        // and added its own message.
        if (reasons.empty())
            reasons = reported.Finish();
    }
    std::string text = failedText;
    for (const std::string& reason : reasons)
        if (!reason.empty())
            text += "\n\n" + reason;
    classlib::ShowError(text);
    return false;
}

bool StoreForPerson(QWidget* owner, CKyvBDataManager* manager, const std::function<bool()>& store,
                    const std::function<void(CKyvPerson*)>& setPerson,
                    const std::string& failedText) {
    while (!StoreOrReport(store, failedText)) {
        // Any other failure has been reported by now and ends the loop without a question.
        if (!manager || !manager->ParentRemoved() ||
            !classlib::AskYesNo("The person of this test was removed by another program.\n\n"
                                "Save the test for another person?"))
            return false;
        TSelectPersonForm picker(owner, manager);
        if (picker.ShowModal() != QDialog::Accepted || !picker.Person())
            return false;
        setPerson(picker.Person());
    }
    return true;
}
