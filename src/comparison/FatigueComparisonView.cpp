// The fatigue comparison as one of the comparison controller's views made by its factory.

#include "comparison/ComparisonCtrl.h"
#include "comparison/TComparisonFatigueForm.h"

#include <QFrame>
#include <QObject>

namespace comparison {

namespace {

// A child of its form, so it goes with the form, which the controller destroys.
class FatigueComparisonView : public QObject, public OtherComparisonView {
public:
    explicit FatigueComparisonView(TComparisonFatigueForm* form) : QObject(form), form_(form) {}
    QWidget* Form() override { return form_; }
    QWidget* HeaderPanel() override { return form_->HeaderPanel; }
    bool Built() const override { return form_->Built; }
    std::string GetExportText(const std::string&) override { return form_->GetExportText(); }
    void PrintReport(int preview) override { form_->PrintReport(preview); }

private:
    TComparisonFatigueForm* form_ = nullptr;
};

} // namespace

// The view for the controller; handed over as the view, it is owned by its form.
std::unique_ptr<OtherComparisonView> MakeFatigueComparisonView(ComparisonCtrl& ctrl) {
    TComparisonFatigueForm* form =
        ctrl.CompareSource <= ComparisonSource::Group
            ? new TComparisonFatigueForm(nullptr, ctrl.SelectedGroup, ctrl.SelectedPerson,
                                         Code(ctrl.CompareSource), ctrl.DataManager, &ctrl)
            : new TComparisonFatigueForm(nullptr, Code(ctrl.CompareSource), ctrl.DataManager,
                                         &ctrl);
    return std::unique_ptr<OtherComparisonView>(new FatigueComparisonView(form));
}

} // namespace comparison
