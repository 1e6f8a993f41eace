/*
 * Drives a calibration as a state machine keyed by step_: ContinueButtonClick does the work of the
 * current step and moves on, BackButtonClick undoes one step, and CloseBitBtnClick aborts or
 * leaves. Work that waits for the platform runs between BeginStep and EndStep, which freeze the
 * controls and then put their states back. The step changes only after the measurement has
 * succeeded, so the picture, text, highlighted label and step_ stay in agreement. The captions of
 * the Close and Continue buttons follow the step, and the Close caption also decides what that
 * button does.
 */
#include "platform/windows/TPlatformCalibrationForm.h"

#include "ui_TPlatformCalibrationForm.h"

#include "classlib/BusyCursor.h"
#include "classlib/NumberText.h"
#include "data/Settings.h"
#include "platform/windows/CalibrationPictures.h"

#include <QScreen>
#include <QShowEvent>

namespace {

const char* const WhenReady = "Click 'Continue' when ready.";
const char* const ConnectFirst = "Please connect the platform to start the calibration.";
const char* const BeginWhenReady = "Click 'Begin' when ready.";
const char* const TurnOver = "Please turn the platform in upside down position";
const char* const KeepUpsideDown = "Please keep the platform upside down.";
const char* const MeasureZeros = "Click 'Continue' to measure the Zero Values.";
const char* const WeightOn[] = {"Please put the calibration weight on sensor 1",
                                "Please put the calibration weight on sensor 2",
                                "Please put the calibration weight on sensor 3",
                                "Please put the calibration weight on sensor 4"};
// Index into StepLabels, so 8 is Label9. Both a finished and an aborted calibration end on this
// label.
constexpr int FinishedLabel = 8;
// Columns 0 to 2 hold the row number, slope and intercept that ShowSensorResult writes; this one
// stays empty until step 7 has measured the zeros.
constexpr int ZeroColumn = 3;

// The value is rounded to 7 significant digits first and then given 4 decimals: 1234.56789 becomes
// 1234.568 and shows as 1234.5680.
QString Number(double value) {
    return QString::fromStdString(classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 7, 4));
}

} // namespace

TPlatformCalibrationForm::TPlatformCalibrationForm(QWidget* owner)
    : TPlatformCalibrationForm(Settings::Instance(), owner) {}

TPlatformCalibrationForm::TPlatformCalibrationForm(Settings& settings, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TPlatformCalibrationForm>()),
      calibration_(std::make_unique<Calibration>(settings)) {
    ui_->setupUi(this);
    StepLabels = {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5,
                  ui_->Label6, ui_->Label7, ui_->Label8, ui_->Label9};

    // No close box: the window is left through its Close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Must follow setupUi, because it freezes the size that the form's layout has just set.
    setFixedSize(size());
    ui_->ArrowImage->setPixmap(CalibrationStepArrow());
    ui_->ContinueButton->setIcon(QIcon(CalibrationStepArrow()));
    ui_->InstructionsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->InstructionsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->SensorListView->setFocusPolicy(Qt::NoFocus);
    for (int column = 0; column < 3; ++column)
        ui_->SensorListView->setColumnWidth(column, 150);

    ConnectHandlers();
    ui_->CalWeightSpinEdit->setValue(calibration_->LoadCalibrationWeight());
    // Called by hand because valueChanged is not emitted when the loaded weight equals the value
    // the editor already has; without this the calibration might not be given the weight.
    CalWeightSpinEditChange();
    ui_->BackButton->setEnabled(false);
    ui_->CalWeightSpinEdit->setEnabled(true);
    Highlight(0);
    calibration_->ReadPlatformInfo();
}

TPlatformCalibrationForm::~TPlatformCalibrationForm() = default;

void TPlatformCalibrationForm::ConnectHandlers() {
    connect(ui_->ContinueButton, &QPushButton::clicked, this,
            &TPlatformCalibrationForm::ContinueButtonClick);
    connect(ui_->BackButton, &QPushButton::clicked, this,
            &TPlatformCalibrationForm::BackButtonClick);
    connect(ui_->CloseBitBtn, &QPushButton::clicked, this,
            &TPlatformCalibrationForm::CloseBitBtnClick);
    connect(ui_->CalWeightSpinEdit, &QSpinBox::valueChanged, this,
            &TPlatformCalibrationForm::CalWeightSpinEditChange);
}

void TPlatformCalibrationForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears, but centring and the first step belong
    // to the first one only.
    if (shown_)
        return;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // After the window has appeared: the first step talks to the platform.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested again because FormShow may have run between the posting of this call and its
            // execution; a second run would restart the wizard at step 0.
            if (!shown_)
                FormShow();
        },
        Qt::QueuedConnection);
}

// Does not call QDialog::reject, which would close the window in the middle of a calibration.
// While the button reads "Abort", Escape only aborts and the window stays; a second Escape then
// closes it. During a measurement the button is disabled and Escape does nothing.
void TPlatformCalibrationForm::reject() {
    if (ui_->CloseBitBtn->isEnabled())
        CloseBitBtnClick();
}

void TPlatformCalibrationForm::FormShow() {
    shown_ = true;
    step_ = 0;
    // With step_ at 0 this runs ContinueFrom0, so the platform is prepared without a click from
    // the user.
    ContinueButtonClick();
    busy_.reset();
    ui_->CloseBitBtn->setEnabled(true);
}

void TPlatformCalibrationForm::CalWeightSpinEditChange() {
    calibration_->SetCalibrationWeight(ui_->CalWeightSpinEdit->value());
}

// Calls must not be nested: a second BeginStep before EndStep would remember four disabled
// controls, and EndStep would then leave them disabled.
void TPlatformCalibrationForm::BeginStep() {
    busy_ = std::make_unique<classlib::BusyCursor>();
    remembered_ = {ui_->BackButton->isEnabled(), ui_->ContinueButton->isEnabled(),
                   ui_->CloseBitBtn->isEnabled(), ui_->CalWeightSpinEdit->isEnabled()};
    for (QWidget* control :
         {static_cast<QWidget*>(ui_->BackButton), static_cast<QWidget*>(ui_->ContinueButton),
          static_cast<QWidget*>(ui_->CloseBitBtn), static_cast<QWidget*>(ui_->CalWeightSpinEdit)})
        control->setEnabled(false);
}

// Puts back the states found by BeginStep, in the same order as they were stored. A step that
// wants other states must therefore set them after this call, as ContinueFrom0 does.
void TPlatformCalibrationForm::EndStep() {
    ui_->BackButton->setEnabled(remembered_[0]);
    ui_->ContinueButton->setEnabled(remembered_[1]);
    ui_->CloseBitBtn->setEnabled(remembered_[2]);
    ui_->CalWeightSpinEdit->setEnabled(remembered_[3]);
    busy_.reset();
}

void TPlatformCalibrationForm::ShowStepPicture(int picture) {
    const QPixmap pixmap = CalibrationStepPicture(picture);
    // A missing picture leaves the previous one on display, and picture_ keeps naming the one that
    // is really shown.
    if (pixmap.isNull())
        return;
    ui_->CalibImage->setPixmap(pixmap);
    picture_ = picture;
}

void TPlatformCalibrationForm::SetMemo(const char* first, const char* second) {
    QString text = QString::fromUtf8(first);
    if (second)
        text += "\n" + QString::fromUtf8(second);
    ui_->InstructionsMemo->setPlainText(text);
}

// The label must lie in 0 to 8: the loop copes with other values, but the arrow's position below
// indexes StepLabels without a check.
void TPlatformCalibrationForm::Highlight(int label) {
    for (size_t i = 0; i < StepLabels.size(); ++i) {
        QFont font = StepLabels[i]->font();
        font.setBold(int(i) == label);
        font.setUnderline(int(i) == label);
        StepLabels[i]->setFont(font);
    }
    ui_->ArrowImage->move(ui_->ArrowImage->x(), StepLabels[size_t(label)]->y());
    highlighted_ = label;
}

void TPlatformCalibrationForm::ShowSensorResult(int sensor) {
    if (sensor < 0 || sensor >= calibration_->SensorCount)
        return;
    float slope = 0, intercept = 0;
    calibration_->ComputeSensor(sensor, slope, intercept);
    auto* row = new QTreeWidgetItem(ui_->SensorListView);
    // The item was appended when it was constructed with the list as its parent, so the count
    // already includes it: the first row reads 1 for sensor index 0.
    row->setText(0, QString::number(ui_->SensorListView->topLevelItemCount()));
    row->setText(1, Number(slope));
    row->setText(2, Number(intercept));
}

void TPlatformCalibrationForm::ShowZeroValues() {
    const std::vector<float> zeros = calibration_->GetHardwareZeros();
    // Limited by both the rows and the values, so a zero without a row, or a row without a zero,
    // is passed over.
    const int rows = std::min<int>(ui_->SensorListView->topLevelItemCount(), int(zeros.size()));
    for (int r = 0; r < rows; ++r)
        ui_->SensorListView->topLevelItem(r)->setText(ZeroColumn, Number(zeros[size_t(r)]));
}

// takeTopLevelItem hands the item over to the caller, hence the delete. A row that was never added
// is ignored: going back from step 7 with three sensors asks for row 3, while only rows 0 to 2
// exist.
void TPlatformCalibrationForm::RemoveRow(int row) {
    if (row < ui_->SensorListView->topLevelItemCount())
        delete ui_->SensorListView->takeTopLevelItem(row);
}

void TPlatformCalibrationForm::ContinueFrom0() {
    ui_->CloseBitBtn->setText("Close");
    ui_->ContinueButton->setText("Begin");
    ShowStepPicture(0);
    SetMemo(ConnectFirst, BeginWhenReady);
    BeginStep();
    if (calibration_->Prepare() != 0) {
        SetMemo("No forceplatform detected.");
        step_ = 0;
        // EndStep is skipped on purpose, as it would bring back the earlier button states. Only
        // Close is enabled again, so the user can do nothing but leave the window.
        busy_.reset();
        ui_->BackButton->setEnabled(false);
        ui_->ContinueButton->setEnabled(false);
        ui_->CalWeightSpinEdit->setEnabled(false);
        ui_->CloseBitBtn->setEnabled(true);
        return;
    }
    EndStep();
    // The numbers do not follow the order of work: step 2 is the start page and leads to step 1,
    // the measurement without the weight.
    step_ = 2;
    ui_->BackButton->setEnabled(false);
    ui_->CalWeightSpinEdit->setEnabled(true);
    Highlight(0);
    ui_->SensorListView->clear();
}

void TPlatformCalibrationForm::ContinueFrom2() {
    ui_->CloseBitBtn->setText("Abort");
    ui_->ContinueButton->setText("Continue");
    ShowStepPicture(1);
    SetMemo(TurnOver, WhenReady);
    step_ = 1;
    ui_->BackButton->setEnabled(true);
    Highlight(1);
}

// EndStep runs whether or not the measurement succeeded, so the controls are usable again before
// the caller acts on the result.
bool TPlatformCalibrationForm::MeasureSensor(int sensor) {
    BeginStep();
    const bool measured = calibration_->MeasureLoadedSensor(sensor);
    EndStep();
    return measured;
}

// Steps 3 to 6 put the weight on sensor 1 to 4.
void TPlatformCalibrationForm::ContinueFromSensor(int sensor) {
    // A three-sensor platform has no sensor 4: its step measures nothing and moves on.
    const bool present = sensor < calibration_->SensorCount;
    // Returning before anything changes keeps step_, the text and the picture, so the next
    // Continue measures the same sensor again.
    if (present && !MeasureSensor(sensor))
        return;
    // Prepares the page of the next sensor. After sensor 0 come picture 3, the text for sensor 2,
    // step 4 and label index 3; after sensor 3 come picture 1, step 7 and label index 6.
    if (sensor < 3) {
        ShowStepPicture(sensor + 3);
        SetMemo(WeightOn[sensor + 1], WhenReady);
    } else {
        ShowStepPicture(1);
        SetMemo(KeepUpsideDown, MeasureZeros);
    }
    step_ = sensor + 4;
    Highlight(sensor + 3);
    // From the first loaded measurement on the weight is fixed, so the other sensors and the final
    // Store work with the same value. Going back to step 3 unlocks it.
    if (sensor == 0)
        ui_->CalWeightSpinEdit->setEnabled(false);
    if (present)
        ShowSensorResult(sensor);
}

void TPlatformCalibrationForm::ContinueButtonClick() {
    switch (step_) {
    case 0:
        ContinueFrom0();
        break;
    case 2:
        ContinueFrom2();
        break;
    case 1: {
        BeginStep();
        const bool measured = calibration_->MeasureZeroBaseline();
        EndStep();
        if (!measured)
            return;
        ShowStepPicture(2);
        SetMemo(WeightOn[0], WhenReady);
        step_ = 3;
        Highlight(2);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
        // Steps 3 to 6 map to sensor indexes 0 to 3.
        ContinueFromSensor(step_ - 3);
        break;
    case 7: {
        BeginStep();
        const bool measured = calibration_->MeasureHardwareZero();
        EndStep();
        if (!measured)
            return;
        SetMemo("Click 'Continue' to store the calibration.");
        step_ = 8;
        Highlight(7);
        ShowZeroValues();
        break;
    }
    case 8: {
        BeginStep();
        // The editor has been locked since step 3, so this is the weight that the sensors were
        // measured with.
        const bool stored = calibration_->Store(ui_->CalWeightSpinEdit->value());
        EndStep();
        if (!stored)
            return;
        ui_->CloseBitBtn->setText("Close");
        ui_->ContinueButton->setText("Calibrate");
        ShowStepPicture(0);
        SetMemo("Calibration finished.");
        // The next Continue goes through ContinueFrom0, which prepares the platform again, unlocks
        // the weight and clears the list. Until then the results stay visible.
        step_ = 0;
        ui_->BackButton->setEnabled(false);
        Highlight(FinishedLabel);
        break;
    }
    default:
        break;
    }
}

void TPlatformCalibrationForm::BackButtonClick() {
    switch (step_) {
    case 1:
        ui_->CloseBitBtn->setText("Close");
        ui_->ContinueButton->setText("Begin");
        ShowStepPicture(0);
        SetMemo(ConnectFirst, BeginWhenReady);
        ui_->BackButton->setEnabled(false);
        ui_->CalWeightSpinEdit->setEnabled(true);
        // Back to the start page and not to step 0, so the platform is not prepared a second time.
        step_ = 2;
        Highlight(0);
        break;
    case 3:
        ui_->CloseBitBtn->setText("Abort");
        ui_->ContinueButton->setText("Continue");
        ShowStepPicture(1);
        SetMemo(TurnOver, WhenReady);
        ui_->BackButton->setEnabled(true);
        ui_->CalWeightSpinEdit->setEnabled(true);
        step_ = 1;
        Highlight(1);
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        // Back to the weight on sensor step − 3; its row goes.
        const int sensor = step_ - 4;
        ShowStepPicture(sensor + 2);
        SetMemo(WeightOn[sensor], WhenReady);
        // Returning to sensor index 0 unlocks the weight, since no loaded measurement remains; at
        // index 1 the measurement of the first sensor still counts and the weight stays locked.
        if (sensor <= 1)
            ui_->CalWeightSpinEdit->setEnabled(sensor == 0);
        // Rows were added in sensor order, so the sensor index is also the row index, and the
        // repeated measurement can append its row at the same place.
        RemoveRow(sensor);
        step_ = sensor + 3;
        Highlight(sensor + 2);
        break;
    }
    case 8:
        ShowStepPicture(1);
        SetMemo(KeepUpsideDown, MeasureZeros);
        // Only the zero column is emptied; slopes and intercepts come from the loaded
        // measurements, which remain valid.
        for (int r = 0; r < ui_->SensorListView->topLevelItemCount(); ++r)
            ui_->SensorListView->topLevelItem(r)->setText(ZeroColumn, QString());
        step_ = 7;
        Highlight(6);
        break;
    default:
        break;
    }
}

// The caption is the state that is tested here, so its text must match the "Abort" set in
// ContinueFrom2 and BackButtonClick exactly, or the button would close the window instead.
void TPlatformCalibrationForm::CloseBitBtnClick() {
    if (ui_->CloseBitBtn->text() == "Abort") {
        Highlight(FinishedLabel);
        SetMemo("Calibration aborted.");
        ui_->CloseBitBtn->setText("Close");
        ui_->ContinueButton->setText("Start Over");
        step_ = 0;
        ui_->BackButton->setEnabled(false);
        return;
    }
    // The result is Rejected even after a stored calibration, so a caller cannot tell from it
    // whether anything was calibrated.
    done(QDialog::Rejected);
}
