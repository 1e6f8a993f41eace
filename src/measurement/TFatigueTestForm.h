#pragma once

#include "measurement/CKyvFatigueTestCtrl.h"
#include "measurement/TestCtrl.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BeepThread;
class CKyvBDataManager;
class CKyvPerson;
class QCloseEvent;
class QKeyEvent;
class TickTimer;

namespace charting {
class Axis;
class LineSeries;
class PointSeries;
class ShapeSeries;
} // namespace charting

namespace Ui {
class TFatigueTestForm;
}

// The fatigue test window: shows the person's body weight live until it is stable, then, after
// Begin and a 7 s countdown with beeps, the series of continuous jumps for the chosen duration
// with the number of jumps, the average contact time, the clock, the force curve of each jump
// and the posturogram (the path of the centre of pressure over the platform); Save stores the
// test through the data manager, after which the main window opens its analysis.
//
// Created by the application shell after the zero measurement and the fatigue settings window,
// shown modally and destroyed after it closes. Owns its controls (through Qt's parents), its
// controller and its beep thread. User-interface thread only.
class TFatigueTestForm : public QDialog, public FatigueTestWindow {
    Q_OBJECT

public:
    // The modal result of Abort.
    static constexpr int AbortResult = 3;
    // Asked by Abort once the series has begun.
    static constexpr const char* DiscardSeriesQuestion =
        "The jumps of the series have not been saved.\nAbort the test and discard them?";
    // Told once when the link to the platform was lost or stalled during the series, or found
    // lost once it ended. The jumps recorded until then were read on zero values that held:
    // `kept` says that they are kept for Save (false: no whole jump was recorded), `zeroAgain`
    // that the platform started anew and its zero points are measured again on the empty plate.
    static std::string LostDuringSeriesText(bool kept, bool zeroAgain);

    TFatigueTestForm(QWidget* owner, int durationSeconds, CKyvPerson* person,
                     CKyvBDataManager* dataManager);
    ~TFatigueTestForm() override;

    int ShowModal() { return exec(); }
    // Ends the window with the result (Abort, saving); not a close box.
    void done(int result) override;

    // The widgets as the form's .ui file names them (callers include "ui_TFatigueTestForm.h").
    const Ui::TFatigueTestForm& Widgets() const { return *ui_; }

    // Controls, by their form names.
    charting::ShapeSeries* SeriesPlatformArea = nullptr;
    charting::LineSeries* SeriesPosturogram = nullptr;
    charting::PointSeries* Series1 = nullptr;
    TickTimer* ProgBarTimer = nullptr;

    CKyvFatigueTestCtrl& Controller() { return *controller_; }
    bool SeriesDisplay() const { return seriesDisplay_; }
    int RingSum() const { return ringSum_; }
    int RingCounter() const { return ringCounter_; }
    int CountdownTicks() const { return countdownTicks_; }
    // The curves of the force chart, one per landing and the first.
    int ForceCurveCount() const;
    // The sensor circles of the posturogram.
    int SensorCircleCount() const { return sensorCircles_; }

    // FatigueTestWindow.
    void UpdateDisplay(const std::vector<float>& forces, int sensorCount, int32_t elapsedMs,
                       float x, float y, bool landed) override;
    void SetupPosturogram(const CPlatformRecord& record) override;
    void SetBeginEnabled(bool enabled) override;
    void SetSaveEnabled(bool enabled) override;
    void SeriesEnded() override;
    void SeriesBroken() override;
    int WeightSumAtBegin() const override { return weightSumAtBegin_; }

    // Fixes the axis to minimum … maximum: false, changing nothing, unless maximum > minimum.
    static bool SetAxisRange(charting::Axis& axis, double minimum, double maximum);

    // Event handlers.
    void ContinueBitBtnClick();
    void ProgBarTimerTimer();
    void SaveBitBtnClick();
    void AbortBitBtnClick();

protected:
    // Escape does nothing: the window closes by Abort or its close box only.
    void keyPressEvent(QKeyEvent* event) override;
    // The close box asks as Abort does.
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TFatigueTestForm> ui_;

    void ShowSeries(double total, int32_t elapsedMs, float x, float y);
    void ShowWeight(double total);
    void NewForceSeries();
    // Before the series: false, after telling the user, measuring the zero again and starting
    // a new weighing, when the link to the platform was lost since the window opened.
    bool ZeroPointsHold();
    // Once per series, after it ended: enables Save when the link held; false when it was lost
    // meanwhile, and the series is then kept as after a series that broke off.
    bool SeriesLinkHeld();
    // After a lost or stalled link: keeps the jumps of the series recorded until then for Save
    // (nothing when no whole jump was), tells the user once, measures the zero again and starts
    // a new weighing.
    void KeepSeriesAndZeroAgain();
    // The force curves, the posturogram's path and the clock of a series, emptied.
    void ClearSeriesDisplay();
    // Tells the user `told`, measures the zero again and starts a new weighing.
    void ZeroAgainAndWeigh(const std::string& told);
    // The weighing from its start: an empty ring, Begin withheld, a whole countdown.
    void WeighAgain();

    std::unique_ptr<CKyvFatigueTestCtrl> controller_;
    // Tells whether the platform started anew since the zero values were taken, and measures
    // them again, as in the jump windows.
    TestCtrl linkCheck_;
    bool seriesDisplay_ = false;
    // A series has ended whose link has not been checked yet.
    bool seriesUnchecked_ = false;
    // The jumps of a series that broke off are kept, unsaved, while the person is weighed anew.
    bool keptSeries_ = false;
    // The weight sum at the Begin of the last series: its test's body weight.
    int seriesWeightSum_ = 0;
    // Set while the window ends itself (Abort, saving): its closing is not a close box.
    bool ending_ = false;
    // The countdown's range, as designed; a series shows its seconds on the same bar.
    int countdownMaximum_ = 0;
    charting::LineSeries* forceSeries_ = nullptr;
    CKyvBDataManager* dataManager_;
    int countdownTicks_ = 0;
    std::unique_ptr<BeepThread> beepThread_;
    bool firstSeriesUpdateSeen_ = false;
    int duration_;
    // The last ten totals, whole newtons; zero before they are filled.
    std::array<int32_t, 10> ring_{};
    int ringCounter_ = 0;
    int ringSum_ = 0;
    int previousRingSum_ = 0;
    int weightSumAtBegin_ = 0;
    uint32_t lastShownSecond_ = 0;
    int sensorCircles_ = 0;
};
