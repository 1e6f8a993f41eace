#include "views/CAnalyzeCtrl.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "views/JumpViewTexts.h"
#include "views/TAnalyzeForm.h"
#include "views/TGDAAnalyzeForm.h"

namespace views {

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFTest> test) : test_(std::move(test)) {
    const classlib::BusyCursor busy;
    if (!test_ || !test_->Person())
        return;
    const int kind = test_->Type();
    if (kind != CounterMovementKind && kind != SquatKind && kind != DropKind)
        return;
    // The copied recordings still name the original test; the analyses read the copy's rate,
    // weight and person for as long as they live.
    for (CKyvFTestPerformance* p = test_->FirstPerformance(); p; p = test_->NextPerformance())
        p->SetTest(test_.get());
    if (!LoadJumpAnalyses() || analyses_.empty())
        return;
    view_ = std::make_unique<TAnalyzeForm>(this);
    Ok = true;
}

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFGDATest> test) : gdaTest_(std::move(test)) {
    const classlib::BusyCursor busy;
    if (!gdaTest_ || !gdaTest_->Person() || !IsGDAKind(gdaTest_->Type()))
        return;
    gdaView_ = std::make_unique<TGDAAnalyzeForm>(*gdaTest_);
    Ok = true;
}

CAnalyzeCtrl::~CAnalyzeCtrl() {
    gdaView_.reset();
    gdaTest_.reset();
    view_.reset();
    analyses_.clear();
    test_.reset();
}

bool CAnalyzeCtrl::LoadJumpAnalyses() {
    try {
        for (CKyvFTestPerformance* p = test_->FirstPerformance(); p; p = test_->NextPerformance()) {
            switch (test_->Type()) {
            case CounterMovementKind:
                analyses_.push_back(std::make_unique<CMAnalysis>(p));
                break;
            case SquatKind:
                analyses_.push_back(std::make_unique<SquatAnalysis>(p));
                break;
            default: {
                auto drop = std::make_unique<DropAnalysis>(p);
                drop->Results().DropHeight = test_->DropHeight();
                analyses_.push_back(std::move(drop));
                break;
            }
            }
        }
    } catch (...) {
        classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
        return false;
    }
    return true;
}

QWidget* CAnalyzeCtrl::GetForm() {
    if (gdaView_)
        return gdaView_.get();
    return view_.get();
}

QWidget* CAnalyzeCtrl::GetHeaderPanel() {
    if (gdaView_)
        return gdaView_->HeaderPanel;
    return view_ ? view_->HeaderPanel : nullptr;
}

bool CAnalyzeCtrl::ExportToFile() {
    // The acquisition view has one layout.
    SpssOffered = !gdaView_;
    return ExportText(
        [this](const std::string& style) {
            if (gdaView_)
                return gdaView_->GetExportText();
            return view_ ? view_->GetExportText(style) : std::string();
        },
        "Test Analysis");
}

bool CAnalyzeCtrl::PrintReport(int preview) {
    if (view_)
        view_->PrintReport(preview);
    return true;
}

} // namespace views
