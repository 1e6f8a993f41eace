// The lower panel's view around a reload of the data manager.

#include "shell/CKyvBMainCtrl.h"

#include "data/CKyvBDataManager.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "views/CAnalyzeCtrl.h"

namespace {

// The stored test of the type with the ID; null when the manager holds none.
CKyvFBaseTest* FindTest(CKyvBDataManager& manager, int type, int id) {
    for (CKyvGroup* group = manager.FirstGroup(); group; group = manager.NextGroup()) {
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            if (type == 3) {
                for (CKyvFElasticityTest* t = manager.FirstElasticityTest(person); t;
                     t = manager.NextElasticityTest())
                    if (t->ID() == id)
                        return t;
            } else if (type >= 4 && type <= 9) {
                for (CKyvFGDATest* t = manager.FirstGDATest(person); t; t = manager.NextGDATest())
                    if (t->ID() == id && t->Type() == type)
                        return t;
            } else {
                for (CKyvFTest* t = manager.FirstTest(person); t; t = manager.NextTest())
                    if (t->ID() == id && t->Type() == type)
                        return t;
            }
        }
    }
    return nullptr;
}

} // namespace

CKyvBMainCtrl::ShownTest CKyvBMainCtrl::CloseLowerView() {
    ShownTest shown;
    if (const auto* analysis = dynamic_cast<const views::CAnalyzeCtrl*>(lowerController_.get())) {
        const CKyvFBaseTest* test = analysis->JumpTest();
        if (!test)
            test = analysis->GDATest();
        if (!test)
            test = analysis->ElasticityTest();
        if (test)
            shown = {test->Type(), test->ID()};
    }
    if (!lowerController_)
        return shown;
    if (browser_)
        browser_->Form()->CloseLowerPanel();
    lowerController_.reset();
    EnableExport(false);
    EnablePrint(false);
    return shown;
}

void CKyvBMainCtrl::ReopenTest(const ShownTest& shown) {
    if (shown.id < 0 || !dataManager_)
        return;
    if (CKyvFBaseTest* test = FindTest(*dataManager_, shown.type, shown.id))
        AnalyseTest(test);
}
