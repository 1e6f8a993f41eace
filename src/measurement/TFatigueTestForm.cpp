/*
 * Runs a fatigue test through its phases: weighing, countdown, series and saving. UpdateDisplay
 * passes the forces to ShowWeight while the person is weighed and to ShowSeries once
 * seriesDisplay_ is set. A steady weight enables Begin, which starts the countdown timer; the
 * timer's last tick checks the platform link and starts the series. When a series ends or breaks
 * off, the link is checked again, which leads to Save or back to WeighAgain. The ring, the
 * countdown and the progress bar are used again by a new weighing, so WeighAgain resets them
 * together.
 */
#include "measurement/TFatigueTestForm.h"

#include "ui_TFatigueTestForm.h"

#include "charting/ChartWidget.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "measurement/BeepThread.h"
#include "measurement/StoreOrReport.h"
#include "measurement/TBaseTestForm.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/CPlatformRecord.h"
#include "ui_TSaveTestForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// Ten ticks make one second: ProgBarTimerTimer lowers the bar on each tenth tick, so a change here
// alters the length of the countdown.
constexpr int CountdownTickMs = 100;
// The live weight's own kilograms (classlib/Units.h says why they are not those of 1 / 9.81).
constexpr double KgPerNewton = classlib::FatigueLiveKgPerNewton;
const char* const NotSavedText = "The test could not be saved.";

std::string Kilograms(double kg) {
    return classlib::FloatToStrF(kg, classlib::FloatFormat::Fixed, 15, 1) + " kg";
}

void SetLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void SetBigFont(QLabel* label) {
    QFont font("Arial");
    font.setPixelSize(32);
    font.setBold(true);
    label->setFont(font);
}

} // namespace

TFatigueTestForm::TFatigueTestForm(QWidget* owner, int durationSeconds, CKyvPerson* person,
                                   CKyvBDataManager* dataManager)
    : QDialog(owner), ui_(std::make_unique<Ui::TFatigueTestForm>()), dataManager_(dataManager),
      duration_(durationSeconds) {
    ui_->setupUi(this);
    ProgBarTimer = new TickTimer(this, CountdownTickMs);
    // Noted before a series puts its own seconds on the bar, so that WeighAgain can restore the
    // countdown's range.
    countdownMaximum_ = ui_->TestProgBar->maximum();
    // A single-line border with the system menu only; fixed client size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(815, 572);

    for (QLabel* label :
         {ui_->PWeightLabel, ui_->JumpLabel, ui_->AvgContactTimeLabel, ui_->TimeLabel})
        SetBigFont(label);
    SetLabelColour(ui_->PWeightLabel, Qt::red);

    // Live: a refresh draws the curve and the stretch of the path that grew onto a picture of
    // the jumps and the path before, so that it costs the same late in a series as early on.
    ui_->TestChart->SetLive(true);
    ui_->PosturogramChart->SetLive(true);
    charting::Chart& forces = ui_->TestChart->Model();
    forces.SetBackColor(Qt::white);
    forces.SetBackWallColor(Qt::white);
    forces.SetTitleVisible(false);
    forces.SetLegendVisible(false);
    forces.LeftAxis().SetMinMax(-100, 5000);
    forces.LeftAxis().SetTitle("Vudud (Newton)");
    forces.LeftAxis().SetAxisLineVisible(false);
    forces.BottomAxis().SetTitle("Time (Milliseconds)");
    forces.BottomAxis().SetAxisLineVisible(false);

    charting::Chart& posturogram = ui_->PosturogramChart->Model();
    posturogram.SetBackColor(Qt::white);
    posturogram.SetBackWallColor(Qt::white);
    posturogram.SetTitleVisible(false);
    posturogram.SetLegendVisible(false);
    posturogram.LeftAxis().SetMinMax(-300, 300);
    posturogram.LeftAxis().SetAxisLineVisible(false);
    posturogram.BottomAxis().SetMinMax(-300, 300);
    posturogram.BottomAxis().SetAxisLineVisible(false);
    // The posturogram shows the whole platform at all times: no zoom, no dragging.
    ui_->PosturogramChart->SetZoomEnabled(false);
    ui_->PosturogramChart->SetScrollEnabled(false);
    SeriesPlatformArea = posturogram.AddShapeSeries();
    SeriesPlatformArea->SetTitle("Platform Area");
    SeriesPlatformArea->SetBrushColour(Qt::lightGray);
    SeriesPlatformArea->SetBrushStyle(Qt::DiagCrossPattern);
    SeriesPlatformArea->SetPenStyle(Qt::DashLine);
    SeriesPlatformArea->SetStyle(charting::ShapeSeries::Style::InvertedTriangle);
    SeriesPlatformArea->SetCorners(-280, 280, 280, -280);
    SeriesPosturogram = posturogram.AddLineSeries();
    SeriesPosturogram->SetTitle("Posturogram line");
    SeriesPosturogram->SetColour(Qt::red);
    Series1 = posturogram.AddPointSeries();
    Series1->SetTitle("Current Point");
    Series1->SetPointerSize(5, 5);

    connect(ui_->ContinueBitBtn, &QPushButton::clicked, this,
            &TFatigueTestForm::ContinueBitBtnClick);
    connect(ui_->SaveBitBtn, &QPushButton::clicked, this, &TFatigueTestForm::SaveBitBtnClick);
    // Enter answers Begin: Abort, which throws the series away, never takes the keyboard focus
    // nor stands in for the default button.
    ui_->ContinueBitBtn->setDefault(true);
    ui_->AbortBitBtn->setAutoDefault(false);
    ui_->AbortBitBtn->setDefault(false);
    ui_->AbortBitBtn->setFocusPolicy(Qt::NoFocus);
    connect(ui_->AbortBitBtn, &QPushButton::clicked, this, &TFatigueTestForm::AbortBitBtnClick);
    connect(ProgBarTimer, &TickTimer::Timer, this, &TFatigueTestForm::ProgBarTimerTimer);

    beepThread_ = std::make_unique<BeepThread>();
    // Created only once the curves and the beep thread exist, because the controller is handed
    // this window to call back into.
    controller_ = std::make_unique<CKyvFatigueTestCtrl>(this, person);
    controller_->Initialize(durationSeconds);
    // Its first call notes the converters' offsets the zero values were taken under; asked
    // while the platform is idle.
    linkCheck_.LinkLost();
    controller_->Start(false);
    NewForceSeries();
    const std::string name = person ? person->LastName() + " " + person->FirstName() : "";
    setWindowTitle(QString::fromStdString("Fatigue Test - " + name));
}

// The controller goes first, while the widgets and the beep thread its callbacks use still exist.
// Left to the members' own order, the beep thread, declared later, would be destroyed before it.
TFatigueTestForm::~TFatigueTestForm() {
    controller_->Stop();
    controller_.reset();
    beepThread_.reset();
}

void TFatigueTestForm::NewForceSeries() {
    forceSeries_ = ui_->TestChart->Model().AddLineSeries();
    forceSeries_->SetColour(Qt::red);
}

int TFatigueTestForm::ForceCurveCount() const {
    return int(ui_->TestChart->Model().AllSeries().size());
}

void TFatigueTestForm::SetBeginEnabled(bool enabled) {
    ui_->ContinueBitBtn->setEnabled(enabled);
}

void TFatigueTestForm::SetSaveEnabled(bool enabled) {
    // A series is saved only once its link has been found whole.
    ui_->SaveBitBtn->setEnabled(enabled && !seriesUnchecked_);
}

// Written as a negation so that a NaN at either end is refused too: no ordering comparison with
// NaN is true.
bool TFatigueTestForm::SetAxisRange(charting::Axis& axis, double minimum, double maximum) {
    if (!(maximum > minimum))
        return false;
    axis.SetMinMax(minimum, maximum);
    return true;
}

void TFatigueTestForm::UpdateDisplay(const std::vector<float>& forces, int /*sensorCount*/,
                                     int32_t elapsedMs, float x, float y, bool landed) {
    double total = 0;
    for (float force : forces)
        total += double(force);
    // The new curve is opened before the sample is drawn, so the landing sample is the first point
    // of its own jump, not the last of the one before.
    if (landed)
        NewForceSeries();
    ui_->JumpLabel->setText(QString::number(controller_->JumpCount()));
    ui_->AvgContactTimeLabel->setText(QString::number(controller_->AverageContactTime()) + " ms");
    Series1->Clear();
    Series1->AddXY(x, y, {}, Qt::red);
    // During the countdown neither branch is taken: the ring and the weight shown stay as they
    // were when Begin was clicked.
    if (seriesDisplay_)
        ShowSeries(total, elapsedMs, x, y);
    else if (!ProgBarTimer->Enabled())
        ShowWeight(total);
}

void TFatigueTestForm::ShowSeries(double total, int32_t elapsedMs, float x, float y) {
    // The first sample of a series turns the bar from countdown to elapsed seconds. The value goes
    // to 0 before the maximum changes, so that the countdown's remainder cannot lie outside a
    // shorter range.
    if (!firstSeriesUpdateSeen_) {
        firstSeriesUpdateSeen_ = true;
        beepThread_->Play(1000, 500, 100);
        ui_->TestProgBar->setValue(0);
        ui_->TestProgBar->setMaximum(duration_);
    }
    const int second = elapsedMs / 1000;
    if (ui_->TestProgBar->value() != second)
        ui_->TestProgBar->setValue(
            std::clamp(second, ui_->TestProgBar->minimum(), ui_->TestProgBar->maximum()));
    const uint32_t t = uint32_t(elapsedMs);
    // lastShownSecond_ holds milliseconds rounded down to a whole second. At t = 2340 it becomes
    // 2000 and the clock shows 00:02; the label is next rewritten by the first sample from 3000
    // on.
    if (t - lastShownSecond_ >= 1000) {
        lastShownSecond_ = t - t % 1000;
        const uint32_t s = t / 1000;
        char text[16];
        std::snprintf(text, sizeof text, "%02u:%02u", s / 60, s % 60);
        ui_->TimeLabel->setText(QString::fromLatin1(text));
    }
    // Time counts from the last landing, which lays the curves of the jumps over one another: a
    // sample at 4550 ms after a landing at 4200 ms is drawn at 350.
    forceSeries_->AddXY(double(elapsedMs - controller_->LastLandingTime()), total);
    charting::Axis& left = ui_->TestChart->Model().LeftAxis();
    if (total > left.Maximum())
        left.SetMinMax(left.Minimum(), total);
    if (x != 0 && y != 0)
        SeriesPosturogram->AddXY(x, y);
}

// Takes one total into a sliding window of ten and judges whether the weight is steady. The first
// nine calls only fill the window and show the single value; later ones show the window's mean and
// compare its sum with the previous one.
void TFatigueTestForm::ShowWeight(double total) {
    const int32_t whole = int32_t(std::trunc(total));
    if (ringCounter_ < 9) {
        ring_[size_t(ringCounter_)] = whole;
        ++ringCounter_;
        previousRingSum_ = 0;
        ui_->PWeightLabel->setText(QString::fromStdString(Kilograms(total * KgPerNewton)));
        return;
    }
    std::rotate(ring_.begin(), ring_.begin() + 1, ring_.end());
    ring_[9] = whole;
    ringSum_ = std::accumulate(ring_.begin(), ring_.end(), 0);
    // A sum that moves by 10 or more, 1 N in the mean, puts the steady count back to 10. The count
    // grows by one per call, so Begin needs 21 further sums in a row, each less than 10 away from
    // the one before.
    if (!(previousRingSum_ - 10 < ringSum_ && ringSum_ < previousRingSum_ + 10))
        ringCounter_ = 10;
    previousRingSum_ = ringSum_;
    ui_->PWeightLabel->setText(QString::fromStdString(Kilograms((ringSum_ / 10) * KgPerNewton)));
    // The sum must also exceed 100, a mean above 10 N, so that a steady but empty plate does not
    // enable Begin. A later jolt resets the count and withholds Begin again.
    if (ringSum_ > 100 && ringCounter_ > 30) {
        SetLabelColour(ui_->PWeightLabel, Qt::darkGreen);
        ui_->ContinueBitBtn->setEnabled(true);
    } else {
        SetLabelColour(ui_->PWeightLabel, Qt::red);
        ui_->ContinueBitBtn->setEnabled(false);
        ++ringCounter_;
    }
}

// seriesDisplay_ stays set after a series has run its full length, so a finished but unsaved
// series is asked about too.
void TFatigueTestForm::AbortBitBtnClick() {
    // Jumps recorded or being recorded are not thrown away without a word.
    if ((seriesDisplay_ || keptSeries_) && !classlib::AskYesNo(DiscardSeriesQuestion))
        return;
    done(AbortResult);
}

// The flag spans the base call because ending the dialog can itself bring a close event, which
// closeEvent must let through without asking.
void TFatigueTestForm::done(int result) {
    ending_ = true;
    QDialog::done(result);
    ending_ = false;
}

void TFatigueTestForm::closeEvent(QCloseEvent* event) {
    if (ending_) {
        QDialog::closeEvent(event);
        return;
    }
    // Refused in either case: if the user agrees, AbortBitBtnClick ends the dialog through done();
    // if not, the window must stay open.
    event->ignore();
    AbortBitBtnClick();
}

void TFatigueTestForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFatigueTestForm::SeriesEnded() {
    // The last tick may come just before the series' length: the clock and the bar end there.
    ui_->TestProgBar->setMaximum(duration_);
    ui_->TestProgBar->setValue(duration_);
    const int s = std::max(duration_, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    ui_->TimeLabel->setText(QString::fromLatin1(text));
    // Asked once the connection has served the series' end, before Save can store it.
    seriesUnchecked_ = true;
    QTimer::singleShot(0, this, [this] { SeriesLinkHeld(); });
}

// Begin is withdrawn at once, so that a second click cannot interfere with the countdown. The
// ring's sum is taken now, while the person still stands steady, and becomes the body weight of
// the test.
void TFatigueTestForm::ContinueBitBtnClick() {
    ui_->ContinueBitBtn->setEnabled(false);
    ProgBarTimer->SetEnabled(true);
    weightSumAtBegin_ = ringSum_;
}

// The bar falls by one each second, with a beep when it reads 3 or less. If it starts from 8, it
// reads 3, 2 and 1 at ticks 50, 60 and 70, and the 70th tick starts the series.
void TFatigueTestForm::ProgBarTimerTimer() {
    ++countdownTicks_;
    if (countdownTicks_ % 10 == 0) {
        ui_->TestProgBar->setValue(
            std::max(ui_->TestProgBar->value() - 1, ui_->TestProgBar->minimum()));
        if (ui_->TestProgBar->value() < 4)
            beepThread_->Play(800, 100, 100);
    }
    if (countdownTicks_ >= 70 && ui_->TestProgBar->value() == 1) {
        ProgBarTimer->SetEnabled(false);
        firstSeriesUpdateSeen_ = false;
        controller_->Stop();
        // The return comes before the kept jumps are dropped, so a lost link here leaves
        // keptSeries_ and the Save button as they were.
        if (!ZeroPointsHold())
            return;
        // A new series replaces the jumps kept of one that broke off.
        if (keptSeries_) {
            keptSeries_ = false;
            ui_->SaveBitBtn->setEnabled(false);
            ClearSeriesDisplay();
        }
        // The series gets its own copy because WeighAgain sets weightSumAtBegin_ to 0, while a
        // kept series must still be saved with the weight taken at its own Begin.
        seriesWeightSum_ = weightSumAtBegin_;
        controller_->Start(true);
        seriesDisplay_ = true;
    }
}

bool TFatigueTestForm::ZeroPointsHold() {
    if (!linkCheck_.LinkLost())
        return true;
    ZeroAgainAndWeigh(std::string(TBaseTestForm::LostLinkText));
    return false;
}

std::string TFatigueTestForm::LostDuringSeriesText(bool kept, bool zeroAgain) {
    std::string text = kept ? "The connection to the platform was lost during the series: the "
                              "jumps recorded until then are kept, and Save stores them."
                            : "The connection to the platform was lost during the series, before "
                              "a whole jump was recorded: there is nothing to keep.";
    text += zeroAgain ? "\n\nPlease step off the platform and click OK: the zero points will be "
                        "measured again, and the weight taken anew for another series."
                      : "\n\nThe weight will be taken anew for another series.";
    return text;
}

// Reached from the deferred check after the series and from Save. The flag is cleared first, so
// whichever comes first asks the link and a later call gets true at once, which also lets kept
// jumps be saved after a loss.
bool TFatigueTestForm::SeriesLinkHeld() {
    if (!seriesUnchecked_)
        return true;
    seriesUnchecked_ = false;
    if (!linkCheck_.LinkLost()) {
        ui_->SaveBitBtn->setEnabled(true);
        return true;
    }
    KeepSeriesAndZeroAgain();
    return false;
}

void TFatigueTestForm::SeriesBroken() {
    // The connection will never tell this series' end.
    seriesUnchecked_ = false;
    KeepSeriesAndZeroAgain();
}

void TFatigueTestForm::KeepSeriesAndZeroAgain() {
    // The samples were converted with the zero values they were recorded under, whatever the
    // new zero measurement finds.
    controller_->BuildTest();
    const CKyvFTest* built = controller_->BuiltTest();
    keptSeries_ = built && !built->Performances().empty();
    ui_->SaveBitBtn->setEnabled(false);
    // Cleared before the message below, so that samples arriving meanwhile count as weighing and
    // add nothing to the curves.
    seriesDisplay_ = false;
    firstSeriesUpdateSeen_ = false;
    lastShownSecond_ = 0;
    // With nothing to keep, curves and counters go at once; kept jumps stay on view until another
    // series starts.
    if (!keptSeries_) {
        controller_->ResetDetection();
        ClearSeriesDisplay();
        ui_->JumpLabel->setText("0");
        ui_->AvgContactTimeLabel->setText("0 ms");
    }
    // A platform that started anew holds other zero values; one that only stalled keeps them.
    const bool zeroAgain = linkCheck_.LinkLost();
    const std::string told = LostDuringSeriesText(keptSeries_, zeroAgain);
    if (zeroAgain) {
        ZeroAgainAndWeigh(told);
    } else {
        classlib::ShowMessage(told);
        WeighAgain();
    }
    // Not before: the zero measurement waits processing clicks.
    ui_->SaveBitBtn->setEnabled(keptSeries_);
}

// The removal also takes the curve forceSeries_ points to, so a new one must be opened before
// another sample is drawn. The platform outline and sensor circles are in the other chart and
// stay.
void TFatigueTestForm::ClearSeriesDisplay() {
    ui_->TestChart->Model().RemoveAllSeries();
    NewForceSeries();
    SeriesPosturogram->Clear();
    ui_->TimeLabel->setText("00:00");
}

void TFatigueTestForm::ZeroAgainAndWeigh(const std::string& told) {
    // The mean weight at Begin goes along in newtons, a sum of 7354 as 735.4; it must be read
    // before WeighAgain clears it.
    const float zeroed = linkCheck_.TellAndZeroAgain(told.c_str(), float(weightSumAtBegin_) / 10);
    // The weight taken on the old zero values is wrong as well: weighed again, and a series
    // begins only once the zero values hold (the next countdown asks again).
    if (zeroed <= 0)
        classlib::ShowMessage(TestCtrl::NotZeroedText);
    WeighAgain();
}

void TFatigueTestForm::WeighAgain() {
    ring_.fill(0);
    ringCounter_ = 0;
    ringSum_ = 0;
    previousRingSum_ = 0;
    weightSumAtBegin_ = 0;
    countdownTicks_ = 0;
    // The maximum comes first: a series may have left the bar with a smaller one, and QProgressBar
    // ignores a value beyond its range.
    ui_->TestProgBar->setMaximum(countdownMaximum_);
    ui_->TestProgBar->setValue(ui_->TestProgBar->maximum());
    SetLabelColour(ui_->PWeightLabel, Qt::red);
    ui_->ContinueBitBtn->setEnabled(false);
    controller_->Start(false);
}

// Three sensors give the inverted triangle and four the rectangle; for another count the area is
// hidden. The count is clamped to the record's array before it serves as a loop bound.
void TFatigueTestForm::SetupPosturogram(const CPlatformRecord& record) {
    const int n = std::clamp(int(record.SensorCount), 0, CPlatformRecord::SensorEntries);
    SeriesPlatformArea->SetVisible(n == 3 || n == 4);
    SeriesPlatformArea->SetStyle(n == 4 ? charting::ShapeSeries::Style::Rectangle
                                        : charting::ShapeSeries::Style::InvertedTriangle);
    // The extremes start from 0, so the origin lies within the area wherever the sensors are. With
    // X from -200 to 200 the axis runs from -220 to 220, which leaves room for the circles, 10 in
    // radius.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < n; ++i) {
        const double x = record.Sensors[size_t(i)].X;
        const double y = record.Sensors[size_t(i)].Y;
        charting::ShapeSeries* circle = ui_->PosturogramChart->Model().AddShapeSeries();
        circle->SetStyle(charting::ShapeSeries::Style::Circle);
        circle->SetCorners(x - 10, y - 10, x + 10, y + 10);
        circle->SetPenColour(Qt::blue);
        ++sensorCircles_;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    SeriesPlatformArea->SetCorners(minX, minY, maxX, maxY);
    charting::Chart& chart = ui_->PosturogramChart->Model();
    SetAxisRange(chart.BottomAxis(), minX - 20, maxX + 20);
    SetAxisRange(chart.LeftAxis(), minY - 20, maxY + 20);
}

void TFatigueTestForm::SaveBitBtnClick() {
    // Settles the link first if the deferred check is still due. When it proves lost, this click
    // stores nothing, and jumps that were kept need another click.
    if (!SeriesLinkHeld())
        return;
    controller_->BuildTest();
    CKyvFTest* test = controller_->BuiltTest();
    if (!test || test->Performances().empty()) {
        classlib::ShowMessage("No jumps made! Nothing to save.");
        done(QDialog::Rejected);
        return;
    }
    TSaveTestForm dialog(nullptr);
    dialog.Widgets().InfoMemo->setPlainText(QString("Test duration %1s").arg(duration_));
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    test->SetName(dialog.TestName);
    test->SetInfo(dialog.Info);
    test->SetSupervisor(dialog.Supervisor);
    // The weight belongs to this series' Begin, not to a later weighing. The division is between
    // integers, so a sum of 7354 is stored as 735.
    test->SetPersonWeight(seriesWeightSum_ / 10);
    // A test that was not stored stays here, so that saving can be tried again.
    if (!StoreForPerson(
            this, dataManager_, [&] { return dataManager_ && dataManager_->AddTest(*test); },
            [&](CKyvPerson* person) { test->SetPerson(person); }, NotSavedText))
        return;
    // Reached only once the test is stored; a cancelled dialog or a failed store has returned
    // above with the series still here.
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(test);
    done(QDialog::Accepted);
}
