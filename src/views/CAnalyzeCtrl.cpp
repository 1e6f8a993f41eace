#include "views/CAnalyzeCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "views/ElasticViewModel.h"
#include "views/FatigueViewTexts.h"
#include "views/JumpViewTexts.h"
#include "views/StoredJumpAnalysis.h"
#include "views/TAnalyzeForm.h"
#include "views/TElasticAnalyzeForm.h"
#include "views/TFatigueAnalysisForm.h"
#include "views/TGDAAnalyzeForm.h"

#include "analysis/Analysis.h"

namespace views {

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFTest> test)
    : CBaseWithFormCtrl("Test Analysis"), test_(std::move(test)) {
    const classlib::BusyCursor busy;
    if (!test_ || !test_->Person())
        return;
    const TestKind kind = test_->Kind();
    if (!IsForceTest(kind))
        return;
    // The copied recordings still name the original test; the analyses read the copy's rate,
    // weight and person for as long as they live.
    for (CKyvFTestPerformance* p = test_->FirstPerformance(); p; p = test_->NextPerformance())
        p->SetTest(test_.get());
    if (!LoadJumpAnalyses() || analyses_.empty())
        return;
    if (kind == TestKind::Fatigue)
        SetView(std::make_unique<TFatigueAnalysisForm>(this));
    else
        SetView(std::make_unique<TAnalyzeForm>(this));
    Ok = true;
}

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFGDATest> test)
    : CBaseWithFormCtrl("Test Analysis"), gdaTest_(std::move(test)) {
    const classlib::BusyCursor busy;
    if (!gdaTest_ || !gdaTest_->Person() || !IsGDATest(gdaTest_->Kind()))
        return;
    SetView(std::make_unique<TGDAAnalyzeForm>(*gdaTest_));
    Ok = true;
}

CAnalyzeCtrl::CAnalyzeCtrl(std::unique_ptr<CKyvFElasticityTest> test,
                           std::unique_ptr<CKyvFTest> counter, std::unique_ptr<CKyvFTest> squat)
    : CBaseWithFormCtrl("Test Analysis"), elasticityTest_(std::move(test)),
      counterTest_(std::move(counter)), squatTest_(std::move(squat)) {
    const classlib::BusyCursor busy;
    if (!elasticityTest_ || !elasticityTest_->Person())
        return;
    // A part removed while the elasticity test was kept: say which, rather than open nothing.
    const std::string missing =
        MissingElasticityParts(counterTest_ != nullptr, squatTest_ != nullptr);
    if (!missing.empty()) {
        classlib::ShowWarning("The elasticity test '" + elasticityTest_->Name() +
                                  "' cannot be opened: " + missing + ".",
                              "Analyze");
        return;
    }
    elasticityTest_->SetCounterTest(counterTest_.get());
    elasticityTest_->SetSquatTest(squatTest_.get());
    try {
        for (CKyvFTest* part : {counterTest_.get(), squatTest_.get()}) {
            for (CKyvFTestPerformance* p = part->FirstPerformance(); p;
                 p = part->NextPerformance()) {
                // Each jump reads the rate and weight of its own test's copy.
                p->SetTest(part);
                (part == counterTest_.get() ? counterAnalyses_ : squatAnalyses_)
                    .push_back(AnalyseStoredJump(*part, p));
            }
        }
    } catch (...) {
        classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
        return;
    }
    if (counterAnalyses_.empty() || squatAnalyses_.empty())
        return;
    SetView(std::make_unique<TElasticAnalyzeForm>(this));
    Ok = true;
}

CAnalyzeCtrl::~CAnalyzeCtrl() {
    // The view first: its charts own the series the analyses point at.
    ReleaseView();
    counterAnalyses_.clear();
    squatAnalyses_.clear();
    gdaTest_.reset();
    analyses_.clear();
    test_.reset();
}

ShownRecords CAnalyzeCtrl::Shown() const {
    const CKyvFBaseTest* test = JumpTest();
    if (!test)
        test = GDATest();
    if (!test)
        test = ElasticityTest();
    ShownRecords shown;
    if (test)
        shown.test = ShownRecords::Test{test->Kind(), test->ID(),
                                        test->Person() ? test->Person()->ID() : -1};
    return shown;
}

TAnalyzeForm* CAnalyzeCtrl::JumpView() const {
    return dynamic_cast<TAnalyzeForm*>(View());
}

TGDAAnalyzeForm* CAnalyzeCtrl::GDAView() const {
    return dynamic_cast<TGDAAnalyzeForm*>(View());
}

TElasticAnalyzeForm* CAnalyzeCtrl::ElasticView() const {
    return dynamic_cast<TElasticAnalyzeForm*>(View());
}

TFatigueAnalysisForm* CAnalyzeCtrl::FatigueView() const {
    return dynamic_cast<TFatigueAnalysisForm*>(View());
}

bool CAnalyzeCtrl::LoadJumpAnalyses() {
    // Without a body weight no jump has results (each analysis leaves its own not analysed);
    // one message says why every row reads "NA".
    if (test_->PersonWeight() <= 0 && test_->FirstPerformance())
        classlib::ShowWarning("The test's body weight is 0 kg, so its jumps cannot be analysed.",
                              "Analyze");
    try {
        // A fatigue series runs on: each later jump continues the previous one's totals.
        for (CKyvFTestPerformance* p = test_->FirstPerformance(); p; p = test_->NextPerformance())
            analyses_.push_back(
                AnalyseStoredJump(*test_, p, analyses_.empty() ? nullptr : analyses_.back().get()));
    } catch (...) {
        classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
        return false;
    }
    return true;
}

} // namespace views
