#include "measurement/StoreOrReport.h"

#include "classlib/Exception.h"
#include "classlib/Messages.h"

#include <vector>

bool StoreOrReport(const std::function<bool()>& store, const std::string& failedText) {
    std::vector<std::string> reasons;
    {
        classlib::MessageGathering reported;
        try {
            if (store())
                return true;
        } catch (const classlib::Exception& error) {
            reasons = reported.Finish();
            reasons.push_back(error.Message());
        }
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
