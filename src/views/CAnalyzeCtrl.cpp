#include "views/CAnalyzeCtrl.h"

#include "analysis/CMAnalysis.h"
#include "analysis/ContractionTimeError.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/FatigueCarryOver.h"
#include "analysis/SquatAnalysis.h"
#include "analysis/UnanalysedJump.h"
#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "views/FatigueChain.h"
#include "views/FatigueViewTexts.h"
#include "views/JumpViewTexts.h"
#include "views/TAnalyzeForm.h"
#include "views/TElasticAnalyzeForm.h"
#include "views/TFatigueAnalysisForm.h"
#include "views/TGDAAnalyzeForm.h"

namespace views {

namespace {

// A jump of a test that never leaves the plate has no analysis of its kind; it keeps its place
// as a jump without results, so the other jumps of the test still open.
template <class Make>
std::unique_ptr<Analysis> AnalyseOrKeep(CKyvFTestPerformance* performance, Make make) {
    try {
        return make();
    } catch (const ContractionTimeError&) {
        return std::make_unique<UnanalysedJump>(performance);
    }
}

} // namespace

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFTest> test) : test_(std::move(test)) {
    const classlib::BusyCursor busy;
    if (!test_ || !test_->Person())
        return;
    const int kind = test_->Type();
    if (kind != CounterMovementKind && kind != SquatKind && kind != DropKind && kind != FatigueKind)
        return;
    // The copied recordings still name the original test; the analyses read the copy's rate,
    // weight and person for as long as they live.
    for (CKyvFTestPerformance* p = test_->FirstPerformance(); p; p = test_->NextPerformance())
        p->SetTest(test_.get());
    if (!LoadJumpAnalyses() || analyses_.empty())
        return;
    if (kind == FatigueKind)
        fatigueView_ = std::make_unique<TFatigueAnalysisForm>(this);
    else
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

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFElasticityTest> test,
                           std::unique_ptr<CKyvFTest> counter, std::unique_ptr<CKyvFTest> squat)
    : elasticityTest_(std::move(test)), counterTest_(std::move(counter)),
      squatTest_(std::move(squat)) {
    const classlib::BusyCursor busy;
    if (!elasticityTest_ || !elasticityTest_->Person() || !counterTest_ || !squatTest_)
        return;
    elasticityTest_->SetCounterTest(counterTest_.get());
    elasticityTest_->SetSquatTest(squatTest_.get());
    try {
        for (CKyvFTest* part : {counterTest_.get(), squatTest_.get()}) {
            for (CKyvFTestPerformance* p = part->FirstPerformance(); p;
                 p = part->NextPerformance()) {
                // Each jump reads the rate and weight of its own test's copy.
                p->SetTest(part);
                if (part == counterTest_.get())
                    counterAnalyses_.push_back(
                        AnalyseOrKeep(p, [p] { return std::make_unique<CMAnalysis>(p); }));
                else
                    squatAnalyses_.push_back(
                        AnalyseOrKeep(p, [p] { return std::make_unique<SquatAnalysis>(p); }));
            }
        }
    } catch (...) {
        classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
        return;
    }
    if (counterAnalyses_.empty() || squatAnalyses_.empty())
        return;
    elasticView_ = std::make_unique<TElasticAnalyzeForm>(this);
    Ok = true;
}

CAnalyzeCtrl::~CAnalyzeCtrl() {
    elasticView_.reset();
    counterAnalyses_.clear();
    squatAnalyses_.clear();
    gdaView_.reset();
    gdaTest_.reset();
    view_.reset();
    fatigueView_.reset();
    analyses_.clear();
    test_.reset();
}

bool CAnalyzeCtrl::LoadJumpAnalyses() {
    // Without a body weight no jump has results (each analysis leaves its own not analysed);
    // one message says why every row reads "NA".
    if (test_->PersonWeight() <= 0 && test_->FirstPerformance())
        classlib::ShowWarning("The test's body weight is 0 kg, so its jumps cannot be analysed.",
                              "Analyze");
    try {
        for (CKyvFTestPerformance* p = test_->FirstPerformance(); p; p = test_->NextPerformance()) {
            switch (test_->Type()) {
            case CounterMovementKind:
                analyses_.push_back(
                    AnalyseOrKeep(p, [p] { return std::make_unique<CMAnalysis>(p); }));
                break;
            case SquatKind:
                analyses_.push_back(
                    AnalyseOrKeep(p, [p] { return std::make_unique<SquatAnalysis>(p); }));
                break;
            case FatigueKind:
                // The series runs on: each later jump continues the previous one's totals.
                analyses_.push_back(AnalyseOrKeep(p, [this, p] {
                    return AnalyseFatigueJump(p,
                                              analyses_.empty() ? nullptr : analyses_.back().get());
                }));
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
    if (elasticView_)
        return elasticView_.get();
    if (gdaView_)
        return gdaView_.get();
    if (fatigueView_)
        return fatigueView_.get();
    return view_.get();
}

QWidget* CAnalyzeCtrl::GetHeaderPanel() {
    if (elasticView_)
        return elasticView_->HeaderPanel;
    if (gdaView_)
        return gdaView_->HeaderPanel;
    if (fatigueView_)
        return fatigueView_->HeaderPanel;
    return view_ ? view_->HeaderPanel : nullptr;
}

bool CAnalyzeCtrl::ExportToFile() {
    // The acquisition view has one layout.
    SpssOffered = !gdaView_;
    return ExportText(
        [this](const std::string& style) {
            if (gdaView_)
                return gdaView_->GetExportText();
            if (elasticView_)
                return elasticView_->GetExportText(style);
            if (fatigueView_)
                return fatigueView_->GetExportText(style);
            return view_ ? view_->GetExportText(style) : std::string();
        },
        "Test Analysis");
}

bool CAnalyzeCtrl::PrintReport(int preview) {
    if (view_)
        view_->PrintReport(preview);
    else if (gdaView_)
        gdaView_->PrintReport(preview);
    else if (elasticView_)
        elasticView_->PrintReport(preview);
    else if (fatigueView_)
        fatigueView_->PrintReport(preview);
    return true;
}

} // namespace views
