/*
 * Runs the shared part of a jump test window: countdown, recording, step list, instructions and
 * weight checks. Continue leads into the concrete window's step; once that starts a countdown,
 * each timer tick lowers a counter, beeps and at a set count calls RunJump, which has the concrete
 * window measure and then updates steps and buttons. Window messages are processed during a
 * measurement, so ticks can re-enter the handler, and the recording and countdown-ended flags
 * decide which side enables the buttons again. The weighing helpers return whether their step is
 * done, so that Continue can repeat it.
 */
#include "measurement/TBaseTestForm.h"

#include "ui_TBaseTestForm.h"

#include "charting/ChartWidget.h"
#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvParameterCtrl.h"
#include "data/Settings.h"
#include "measurement/BeepThread.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/JumpCheck.h"
#include "measurement/TestCtrl.h"
#include "measurement/TickTimer.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// Ten ticks make a second; the countdown arithmetic below relies on this through its factor of 10.
constexpr int TickMs = 100;
// Less is no person on the plate.
constexpr float MinimumWeight = 10.0f; // N
// Keeps the image number in the row beside the icon, since a QIcon cannot be turned back into a
// number.
constexpr int ImageRole = Qt::UserRole;

// The step that comes next: a blue arrow.
QIcon NextStepIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(3, 2);
    arrow.lineTo(13, 8);
    arrow.lineTo(3, 14);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(30, 90, 200));
    return QIcon(pixmap);
}

// A finished step: a green tick.
QIcon FinishedStepIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 150, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return QIcon(pixmap);
}

// The position in this table is the instruction number that ShowInstruction takes, so a line
// inserted in the middle would shift every later number. The table is built once, on first use.
const std::vector<std::vector<const char*>>& InstructionLines() {
    static const std::vector<std::vector<const char*>> lines = {
        {"Please stand in the middle of the platform.",
         "The program will measure the test person's weight."},
        {"Jump finished. Click 'Continue'-button to proceed to weight check or click "
         "'Save'-button to finish the test.",
         "Please stand in the middle of the platform.",
         "The program will check the test person's weight."},
        {"Calculating weight... "},
        {"Please prepare to perform the counter movement jump after the countdown."},
        {"Please prepare to perform the squat jump after the countdown."},
        {"Please prepare to perform the drop jump after the countdown."},
        {"Test completed.", "Click 'Save' to save the test."},
        {"Please step off the platform.", "The program will measure the zero points."},
        {"Measuring... "},
        {"Weight calculation failed.", "Please make sure that the person is on the platform..."},
        {"Weight calculated."},
        {"Wight check completed succesfully."},
        {"Zero points measured, continue the test."},
        {"Jump will be repeated."},
    };
    return lines;
}

} // namespace

TBaseTestForm::TBaseTestForm(QWidget* owner, CKyvPerson* person, CKyvBDataManager* dataManager)
    : QDialog(owner), ui_(std::make_unique<Ui::TBaseTestForm>()), person_(person),
      dataManager_(dataManager) {
    ui_->setupUi(this);
    ProgBarTimer = new TickTimer(this, TickMs);

    // Dialog border without border icons; fixed client size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(794, 533);

    charting::Chart& chart = ui_->TestChart->Model();
    chart.SetBackColor(Qt::white);
    chart.SetBackWallColor(Qt::white);
    chart.SetTitleVisible(false);
    chart.SetLegendVisible(false);
    chart.BottomAxis().SetMinMax(0, 5000);
    chart.BottomAxis().SetTitle("Time (Milliseconds)");
    chart.BottomAxis().SetAxisLineVisible(false);
    // Phase markers are bars from -1000 to 4000; a change of this range must be matched in
    // ShowPhaseMarkers, or they no longer span the plot.
    chart.LeftAxis().SetMinMax(-1000, 4000);
    chart.LeftAxis().SetTitle("Vudud (Newton)");
    chart.LeftAxis().SetAxisLineVisible(false);
    Test1Series = chart.AddLineSeries();
    Test1Series->SetPointerVisible(false);
    Test1Series->SetColour(ForceColour);
    Series3 = chart.AddBarSeries();
    // The lines carry no value mark: their height is only the plot's top.
    Series3->SetMarksVisible(false);
    Series3->SetBarWidthPercent(1);
    Series3->SetColour(Qt::black);

    ui_->StepListView->setColumnCount(2);
    ui_->StepListView->setColumnWidth(0, 20);
    ui_->StepListView->setColumnWidth(1, 180);
    ui_->StepListView->setIconSize(QSize(16, 16));
    // The order must match NextStepImage (0) and FinishedStepImage (1), which index this list.
    ImageList = {NextStepIcon(), FinishedStepIcon()};

    ui_->MessageEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui_->MessageEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ui_->MessageEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Enter answers Continue, whatever button the countdown disabled: Abort, which throws the
    // test away, never stands in for the default button. Tab reaches it after the others, so a
    // keyboard user need not pass Back for it; a click gives it no focus.
    ui_->ContinueBitBtn->setDefault(true);
    ui_->AbortBitBtn->setAutoDefault(false);
    ui_->AbortBitBtn->setDefault(false);
    ui_->AbortBitBtn->setFocusPolicy(Qt::TabFocus);

    // Needs the timer created above, since its tick is connected here too.
    ConnectHandlers();

    ui_->ContinueBitBtn->setEnabled(true);
    ShowInstruction(0);
    beepThread_ = std::make_unique<BeepThread>();
    ForceColour = Qt::red;
}

// Defined here because the header only forward-declares the form and beep thread classes, and
// unique_ptr needs the complete types to delete them.
TBaseTestForm::~TBaseTestForm() = default;

void TBaseTestForm::ConnectHandlers() {
    connect(ui_->ContinueBitBtn, &QPushButton::clicked, this, &TBaseTestForm::ContinueBitBtnClick);
    connect(ui_->SaveBitBtn, &QPushButton::clicked, this, &TBaseTestForm::SaveBitBtnClick);
    connect(ui_->BackBitBtn, &QPushButton::clicked, this, &TBaseTestForm::BackBitBtnClick);
    connect(ui_->AbortBitBtn, &QPushButton::clicked, this, &TBaseTestForm::AbortBitBtnClick);
    connect(ProgBarTimer, &TickTimer::Timer, this, &TBaseTestForm::ProgBarTimerTimer);
}

void TBaseTestForm::ContinueBitBtnClick() {
    ContinueStep();
}

void TBaseTestForm::SaveBitBtnClick() {
    SaveTest();
}

void TBaseTestForm::BackBitBtnClick() {
    StepBack();
}

void TBaseTestForm::AbortBitBtnClick() {
    // Answering No leaves the window and its jumps as they were.
    if (HasUnsavedJumps() && !classlib::AskYesNo(DiscardJumpsQuestion))
        return;
    done(AbortResult);
}

void TBaseTestForm::done(int result) {
    // A close event that arrives while QDialog::done runs must reach the base class. Without the
    // flag closeEvent would ignore it and treat it as a press of Abort.
    ending_ = true;
    QDialog::done(result);
    ending_ = false;
}

void TBaseTestForm::closeEvent(QCloseEvent* event) {
    if (ending_) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignored first in either case: if the user confirms, the window ends through done with
    // AbortResult and not through this event.
    event->ignore();
    // While a jump is recorded Abort is off, and so is the close box.
    if (ui_->AbortBitBtn->isEnabled())
        AbortBitBtnClick();
}

void TBaseTestForm::StartCountdown(int seconds) {
    // Below one second the counter would never reach the last tick.
    countdownSeconds_ = seconds < 1 ? 1 : seconds;
    // Five seconds give 50 ticks, counted 50 down to 1, with the bar starting at 5.
    countdown_ = 10 * countdownSeconds_;
    countdownEnded_ = false;
    ui_->TestProgBar->setMaximum(countdownSeconds_);
    ui_->TestProgBar->setValue(countdownSeconds_);
}

int TBaseTestForm::EarlyTicks() const {
    const int n = CKyvParameterCtrl::Instance().EarlyValue;
    // A count above the first tick's would never be met, and the jump would not be recorded. With
    // five seconds, 50 records on the first tick and 51 counts as 0, which records on the last.
    return n < 0 || n > 10 * countdownSeconds_ ? 0 : n;
}

// Works on the count as it was on entry, because RunJump may let further ticks change countdown_
// before it returns. With an early value of 20 the recording starts at count 20, and the ticks 19
// to 1 can run nested inside it.
void TBaseTestForm::ProgBarTimerTimer() {
    const int c = countdown_;
    const int n = EarlyTicks();
    const bool recordsNow = n != 0 && c == n;
    if (c == 1) {
        SetBarPosition(0);
        ShowInstruction(8);
        // Switched off before RunJump because countdown_ is still 1 here: a tick processed during
        // the measurement would otherwise enter this branch again and start a second recording.
        ProgBarTimer->SetEnabled(false);
        countdownEnded_ = true;
        if (n == 0)
            RunJump();
        // A recording still running (or starting on this tick) enables them once judged.
        if (!recording_ && !recordsNow)
            EnableAfterCountdown();
        // Clamped to the bar's range: a five-second countdown shows 5.
        SetBarPosition(8);
    } else if (c == 4) {
        beepThread_->Play(1000, 600, 550);
    } else if (c % 10 == 0 && c > 0 && c < 10 * ui_->TestProgBar->maximum()) {
        // Whole seconds other than the first: a countdown of five beeps at 40, 30, 20 and 10 and
        // sets the bar to 4, 3, 2 and 1.
        beepThread_->Play(800, 100, 100);
        SetBarPosition(c / 10);
    }
    // Kept outside the chain above, so that a recording can start on a tick that also beeps or
    // ends the countdown.
    if (recordsNow) {
        // The ticks during the recording go on from n - 1; this tick's count is taken here.
        --countdown_;
        RunJump();
        return;
    }
    --countdown_;
}

// Called from a tick, either on the last one or at the early count. While MeasureJump runs,
// recording_ tells a nested last tick to leave the buttons alone.
void TBaseTestForm::RunJump() {
    recording_ = true;
    const bool accepted = MeasureJump();
    recording_ = false;
    if (accepted) {
        // The step is added before the instruction is shown, so that an override of
        // ShowJumpFinished can name the step that really follows.
        AddNextStep();
        ShowJumpFinished();
        ui_->SaveBitBtn->setEnabled(true);
    } else {
        // The jumps accepted before the repeated one can still be saved.
        ui_->SaveBitBtn->setEnabled(HasUnsavedJumps());
        ShowInstruction(13);
    }
    // If the recording ends before the countdown does, the buttons stay off here and the last tick
    // enables them.
    if (countdownEnded_)
        EnableAfterCountdown();
}

void TBaseTestForm::SetBarPosition(int position) {
    // A position beyond the range shows the range's end, never an error.
    ui_->TestProgBar->setValue(
        std::clamp(position, ui_->TestProgBar->minimum(), ui_->TestProgBar->maximum()));
}

// Leaves Save alone: whether it is enabled depends on the jumps, which RunJump judges.
void TBaseTestForm::EnableAfterCountdown() {
    ui_->ContinueBitBtn->setEnabled(true);
    ui_->BackBitBtn->setEnabled(true);
    // The countdown's disabled buttons handed the focus on to Abort: it goes back to the next
    // step.
    if (ui_->AbortBitBtn->hasFocus())
        ui_->ContinueBitBtn->setFocus();
}

void TBaseTestForm::ShowInstruction(int number) {
    ui_->MessageEdit->clear();
    // The colour lives in the edit's palette and outlasts clear(), so the red of instruction 9
    // would otherwise stay for the next text.
    SetInstructionColour(Qt::black);
    const auto& table = InstructionLines();
    if (number < 0 || number >= int(table.size()))
        return;
    if (number == 9)
        SetInstructionColour(Qt::red);
    // A copy, since the lines may be replaced below and the shared table must stay as it is.
    std::vector<const char*> lines = table[size_t(number)];
    float weight = 0;
    // Only whether a weight is remembered matters here; WeighPerson looks the value up again when
    // the step runs.
    if (number == 0 && Settings::Instance().RememberWeight &&
        CKyvWeightCtrl::Instance().FindWeight(person_, weight))
        lines = {"The weight has been previously recorded.",
                 "Please click 'Begin'-button to begin the test."};
    for (const char* line : lines)
        ui_->MessageEdit->appendPlainText(QString::fromUtf8(line));
}

void TBaseTestForm::ShowJumpFinished() {
    if (Settings::Instance().GetUseWeightCheck())
        ShowInstruction(1);
    else
        ShowInstructionLines({"Jump finished. Click 'Continue'-button to proceed to the next jump "
                              "or click 'Save'-button to finish the test."});
}

void TBaseTestForm::ShowInstructionLines(const std::vector<std::string>& lines) {
    ui_->MessageEdit->clear();
    SetInstructionColour(Qt::black);
    for (const std::string& line : lines)
        ui_->MessageEdit->appendPlainText(QString::fromStdString(line));
}

std::string TBaseTestForm::InstructionText() const {
    return ui_->MessageEdit->toPlainText().toStdString();
}

QColor TBaseTestForm::InstructionColour() const {
    return ui_->MessageEdit->palette().color(QPalette::Text);
}

void TBaseTestForm::SetInstructionColour(const QColor& colour) {
    QPalette palette = ui_->MessageEdit->palette();
    palette.setColor(QPalette::Text, colour);
    ui_->MessageEdit->setPalette(palette);
}

void TBaseTestForm::PlotJump(const CKyvFTestPerformance& performance, int rate) {
    // Cleared before the rate is checked, so that a call without a rate leaves an empty chart and
    // not the previous jump.
    Test1Series->Clear();
    if (rate == 0)
        return;
    const std::vector<float>& samples = performance.Data();
    // Sample 500 at 1000 samples per second lies at 500 ms. The division is in floating point, so
    // rates that do not divide evenly keep their fractions.
    for (size_t i = 0; i < samples.size(); ++i)
        Test1Series->AddXY(double(i) * 1000.0 / rate, samples[i], {}, ForceColour);
}

void TBaseTestForm::ShowPhaseMarkers(int onset, int takeoff, int rate) {
    Series3->Clear();
    Series3->SetOrigin(-1000);
    // Without a rate there is no time to put the markers at.
    if (rate == 0)
        return;
    // Index times 1000 would overflow an int above about 2.1 million, hence the 64-bit product.
    // The division drops fractions: sample 1000 at a rate of 600 is marked at 1666 ms.
    Series3->AddXY(double(int64_t(onset) * 1000 / rate), 4000, {}, Qt::black);
    Series3->AddXY(double(int64_t(takeoff) * 1000 / rate), 4000, {}, Qt::black);
}

int TBaseTestForm::StepCount() const {
    return ui_->StepListView->topLevelItemCount();
}

void TBaseTestForm::AddStep(const std::string& text, int image) {
    // Giving the list as parent appends the row and hands over its ownership, so the new row is
    // the last one, StepCount() - 1.
    auto* item = new QTreeWidgetItem(ui_->StepListView);
    item->setText(1, QString::fromStdString(text));
    SetStepImage(StepCount() - 1, image);
}

void TBaseTestForm::DeleteStep(int row) {
    // Deleting an item also takes it out of the tree, and the rows below move up by one. A row out
    // of range yields null, which delete accepts.
    delete ui_->StepListView->topLevelItem(row);
}

std::string TBaseTestForm::StepText(int row) const {
    const QTreeWidgetItem* item = ui_->StepListView->topLevelItem(row);
    return item ? item->text(1).toStdString() : std::string();
}

void TBaseTestForm::SetStepText(int row, const std::string& text) {
    if (QTreeWidgetItem* item = ui_->StepListView->topLevelItem(row))
        item->setText(1, QString::fromStdString(text));
}

int TBaseTestForm::StepImage(int row) const {
    const QTreeWidgetItem* item = ui_->StepListView->topLevelItem(row);
    return item ? item->data(0, ImageRole).toInt() : NoImage;
}

void TBaseTestForm::SetStepImage(int row, int image) {
    QTreeWidgetItem* item = ui_->StepListView->topLevelItem(row);
    if (!item)
        return;
    // The number is stored even when it has no icon; NoImage clears the picture and reads back as
    // -1.
    item->setData(0, ImageRole, image);
    item->setIcon(0, image >= 0 && image < ImageList.size() ? ImageList[image] : QIcon());
}

bool TBaseTestForm::OfferNewZeroPoints(TestCtrl& controller, float current, float reference,
                                       const std::string& question, bool& busy) {
    const int checkGrams = Settings::Instance().GetCheckWeight();
    // The question is asked only when the weight has changed. Both an unchanged weight and the
    // answer No return true, and the old zero points stay in use.
    if (!WeightChanged(current, reference, checkGrams) ||
        !classlib::AskYesNo("Weight has changed more than " + std::to_string(checkGrams) +
                            " grams.\n" + question))
        return true;
    float zeroed = 0;
    {
        // The inner scope ends the hourglass before a message box can appear.
        classlib::BusyCursor hourglass;
        busy = true;
        zeroed = controller.MeasureZeroPoints(reference);
        busy = false;
    }
    // Enabled for both outcomes, since an abandoned measurement is retried through Continue.
    ui_->ContinueBitBtn->setEnabled(true);
    if (zeroed == TestCtrl::ZeroPointsAbandoned) {
        // The old zero values stay, and the weight still differs.
        classlib::ShowMessage(
            "The zero points were not measured again.\nThe weight will be checked once more.");
        return false;
    }
    ShowInstruction(12);
    return true;
}

void TBaseTestForm::ShowWeightInRow(int row, float newtons) {
    // Multiplied in long double and rounded to double once, before the text is cut to two
    // decimals.
    const double kg = double(static_cast<long double>(newtons) * classlib::KgPerNewtonExtended);
    SetStepText(row, "Calculated Weight: " +
                         classlib::FloatToStrF(kg, classlib::FloatFormat::Fixed, 7, 2) + " kg");
}

// The minimum is tested on reference, while the row shows current; after a weighing these are the
// controller's return value and its Weight, and for a remembered weight they are equal. The row is
// filled in before the test, so a failed weighing shows its figure too.
bool TBaseTestForm::WeighPerson(TestCtrl& controller, CKyvPerson* person, int row, int nextRow,
                                float& reference, float& current, bool& busy) {
    float remembered = 0;
    if (Settings::Instance().RememberWeight &&
        CKyvWeightCtrl::Instance().FindWeight(person, remembered)) {
        reference = current = remembered;
    } else {
        busy = true;
        reference = controller.MeasureWeight();
        busy = false;
        current = controller.Weight;
    }
    ShowWeightInRow(row, current);
    // A result of 8 N, for example, is shown but not stored, so the next Continue weighs again
    // instead of finding it remembered.
    if (reference < MinimumWeight) {
        ShowInstruction(9);
        ui_->ContinueBitBtn->setEnabled(true);
        return false;
    }
    CKyvWeightCtrl::Instance().StoreWeight(person, reference);
    ShowInstruction(10);
    SetStepImage(row, FinishedStepImage);
    SetStepImage(nextRow, NextStepImage);
    ui_->BackBitBtn->setEnabled(true);
    ui_->ContinueBitBtn->setText("Continue");
    return true;
}

bool TBaseTestForm::CheckPersonWeight(TestCtrl& controller, int row, int nextRow, float reference,
                                      float& current, const std::string& question, bool& busy) {
    // Disabled while the platform is read, so that a click processed meanwhile cannot save, go
    // back or start a second weighing. They are enabled again before the zero point question.
    ui_->SaveBitBtn->setEnabled(false);
    ui_->BackBitBtn->setEnabled(false);
    ui_->ContinueBitBtn->setEnabled(false);
    busy = true;
    current = controller.MeasureWeight();
    busy = false;
    ui_->SaveBitBtn->setEnabled(true);
    ui_->BackBitBtn->setEnabled(true);
    ui_->ContinueBitBtn->setEnabled(true);
    ShowWeightInRow(row, current);

    // On false the row images stay as they are, so the step remains the current one. The caller's
    // current already holds the new weight, while reference is passed by value and never changes
    // here.
    if (!OfferNewZeroPoints(controller, current, reference, question, busy))
        return false;
    ShowInstruction(11);
    SetStepImage(row, FinishedStepImage);
    SetStepImage(nextRow, NextStepImage);
    return true;
}

// Once the link was lost this returns false even when the new zero points succeed: the caller
// leaves its step undone, and the next Continue starts it afresh.
bool TBaseTestForm::ZeroPointsHold(TestCtrl& controller, float referenceWeight, bool& busy) {
    if (!controller.LinkLost())
        return true;
    busy = true;
    const float zeroed = controller.TellAndZeroAgain(LostLinkText, referenceWeight);
    busy = false;
    ui_->ContinueBitBtn->setEnabled(true);
    // Only a positive result counts as measured; zero or less leaves the user with the request to
    // try again.
    if (zeroed > 0)
        ShowInstruction(12);
    else
        ShowInstructionLines({"The zero points were not measured again.",
                              "Click 'Continue' to measure them once the platform is connected "
                              "and empty."});
    return false;
}
