#pragma once

#include "views/CBaseWithFormCtrl.h"
#include "views/LowerPanelView.h"

#include <cstddef>
#include <memory>
#include <vector>

class Analysis;
class CKyvFElasticityTest;
class CKyvFGDATest;
class CKyvFTest;

namespace views {

class TAnalyzeForm;
class TElasticAnalyzeForm;
class TFatigueAnalysisForm;
class TGDAAnalyzeForm;

// The controller of the analysis view of one stored jump test (counter movement, squat, drop
// or fatigue) in the browser's lower panel. It takes the copy of the test that the application
// controller made with its recordings loaded, analyses every jump in order and creates the
// view, which the base serves to the browser (window, header panel, export under the caption
// "Test Analysis", report).
//
// Ownership: it owns the test copy, the analyses and, through the base, the one view of
// whichever kind. The view goes first (its chart owns the series it handed to the analyses,
// which keep weak handles only), then the analyses, then the test whose recordings they read.
// User-interface thread only.
class CAnalyzeCtrl : public CBaseWithFormCtrl {
public:
    // Ok tells whether there is a view: false for a missing test, a test without person or
    // recording, a kind this view does not show, or recordings that cannot be read (after the
    // message "Can't read from database...\nTest data is not valid"). A jump that never leaves
    // the plate keeps its place as a jump without results; a body weight of 0 leaves every jump
    // without results, after one message that says so.
    explicit CAnalyzeCtrl(std::unique_ptr<CKyvFTest> test);
    // A general data acquisition (kinds 4 to 9) with its recordings loaded: nothing is
    // analysed, the view reads the recordings. Ok is false for a missing acquisition, one
    // without person or of another kind.
    explicit CAnalyzeCtrl(std::unique_ptr<CKyvFGDATest> test);
    // An elasticity test (kind 3) with copies of its counter movement and squat tests, their
    // recordings loaded; the controller keeps all three and points the elasticity test at the
    // copies. Ok is false when a record is missing, has no person or either test has no
    // recording; a missing part (removed while the elasticity test was kept) is named in a
    // warning.
    CAnalyzeCtrl(std::unique_ptr<CKyvFElasticityTest> test, std::unique_ptr<CKyvFTest> counter,
                 std::unique_ptr<CKyvFTest> squat);
    // No record: no view.
    explicit CAnalyzeCtrl(std::nullptr_t) : CAnalyzeCtrl(std::unique_ptr<CKyvFTest>()) {}
    ~CAnalyzeCtrl() override;

    bool Ok = false;
    CKyvFTest* JumpTest() const { return test_.get(); }
    const std::vector<std::unique_ptr<Analysis>>& Analyses() const { return analyses_; }
    CKyvFGDATest* GDATest() const { return gdaTest_.get(); }
    CKyvFElasticityTest* ElasticityTest() const { return elasticityTest_.get(); }
    const std::vector<std::unique_ptr<Analysis>>& CounterAnalyses() const {
        return counterAnalyses_;
    }
    const std::vector<std::unique_ptr<Analysis>>& SquatAnalyses() const { return squatAnalyses_; }
    // The analysed stored test, by the kind and ID of whichever test the controller holds.
    ShownRecords Shown() const override;
    // The view as its kind (null when the view is of another kind).
    TAnalyzeForm* JumpView() const;
    TGDAAnalyzeForm* GDAView() const;
    TElasticAnalyzeForm* ElasticView() const;
    TFatigueAnalysisForm* FatigueView() const;

private:
    bool LoadJumpAnalyses();

    std::unique_ptr<CKyvFTest> test_;
    std::vector<std::unique_ptr<Analysis>> analyses_;
    std::unique_ptr<CKyvFGDATest> gdaTest_;
    // The elasticity test's parts, then the analyses that read them.
    std::unique_ptr<CKyvFElasticityTest> elasticityTest_;
    std::unique_ptr<CKyvFTest> counterTest_;
    std::unique_ptr<CKyvFTest> squatTest_;
    std::vector<std::unique_ptr<Analysis>> counterAnalyses_;
    std::vector<std::unique_ptr<Analysis>> squatAnalyses_;
};

} // namespace views
