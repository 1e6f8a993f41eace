/*
 * Builds the view for a group, person, fatigue or GDA comparison; InstallComparisonViews registers
 * that builder with ComparisonCtrl and has to run before the controller can get such a view
 * through it.
 */
#include "comparison/ComparisonViewFactory.h"

#include "comparison/TCompareGroupForm.h"
#include "comparison/TComparePersonForm.h"
#include "comparison/TComparisonFatigueForm.h"
#include "comparison/TComparisonGDAForm.h"

namespace comparison {

std::unique_ptr<OtherComparisonView> MakeComparisonView(ComparisonCtrl::ViewKind kind,
                                                        ComparisonCtrl& controller) {
    using Kind = ComparisonCtrl::ViewKind;
    switch (kind) {
    case Kind::Groups:
        return std::make_unique<TCompareGroupForm>(nullptr, &controller);
    case Kind::Persons:
        return std::make_unique<TComparePersonForm>(nullptr, &controller);
    case Kind::Fatigue:
        return MakeFatigueComparisonView(controller);
    case Kind::GDA:
        // Relies on the order of ComparisonSource: from Container on, the view is given no
        // selection, while the sources before it pass the controller's selected group and person,
        // either of which may be null.
        if (controller.CompareSource >= ComparisonSource::Container)
            return std::make_unique<TComparisonGDAForm>(nullptr, Code(controller.CompareSource),
                                                        controller.DataManager, &controller);
        return std::make_unique<TComparisonGDAForm>(
            nullptr, controller.SelectedGroup, controller.SelectedPerson,
            Code(controller.CompareSource), controller.DataManager, &controller);
    default:
        return nullptr;
    }
}

void InstallComparisonViews() {
    ComparisonCtrl::SetViewFactory(MakeComparisonView);
}

} // namespace comparison
