#include "measurement/CGDACtrl.h"

#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/Units.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "measurement/RadioGroup.h"
#include "measurement/StoreOrReport.h"
#include "measurement/TGdaqForm.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/CPlatformRecord.h"
#include "platform/PlatformConnection.h"
#include "platform/SensorMeans.h"
#include "ui_TGdaqForm.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <utility>

namespace {

const char* const NotSavedText = "The test could not be saved.";

} // namespace

CGDACtrl::CGDACtrl(CKyvBDataManager* dataManager, CKyvPerson* person, QWidget* owner)
    : dataManager_(dataManager), person_(person), record_(std::make_unique<CPlatformRecord>()),
      recordedUnder_(std::make_unique<CPlatformRecord>()),
      timer_(std::make_unique<TickTimer>(nullptr, TickMs)),
      window_(std::make_unique<TGdaqForm>(owner, this)) {
    if (owner)
        window_->setWindowModality(Qt::WindowModal);
    if (PlatformConnectionExists()) {
        HDConnectionCtrl& connection = PlatformConnection();
        RegisterCallbacks();
        // Without a record the sensor count is 0 and every set-up fails with a message.
        connection.ReadPlatformRecord(*record_);
        *recordedUnder_ = *record_;
        connection.ReadAdcStatus();
        // Its first call notes the converters' offsets the zero values were taken under.
        linkCheck_.LinkLost();
    }
    timer_->SetEnabled(false);
    timer_->SetInterval(TickMs);
    QObject::connect(timer_.get(), &TickTimer::Timer, [this] { TimerTick(); });

    if (record_->SensorCount == 3) {
        QComboBox* sensors = window_->Widgets().SensorComboBox;
        const int fourth = sensors->findText("4");
        if (fourth >= 0) {
            const bool selected = sensors->currentIndex() == fourth;
            if (selected)
                sensors->setCurrentIndex(-1);
            sensors->removeItem(fourth);
        }
        window_->Widgets().Panel5->hide();
        window_->Widgets().Label5->hide();
    }
}

CGDACtrl::~CGDACtrl() {
    if (Running())
        StopAcquisition();
    timer_->SetEnabled(false);
    QObject::disconnect(timer_.get(), nullptr, nullptr, nullptr);
    ClearCallbacks();
}

void CGDACtrl::RegisterCallbacks() {
    HDConnectionCtrl& connection = PlatformConnection();
    connection.SetBlockCallback({});
    connection.SetDoneCallback([this](HDConnectionData& data) { AcquisitionDone(data); });
    connection.SetFirstBlockCallback([] {});
}

void CGDACtrl::ClearCallbacks() {
    if (!PlatformConnectionExists())
        return;
    HDConnectionCtrl& connection = PlatformConnection();
    connection.SetBlockCallback({});
    connection.SetDoneCallback(nullptr);
    connection.SetFirstBlockCallback({});
}

int CGDACtrl::ShowModal() {
    return window_->ShowModal();
}

int CGDACtrl::SensorCount() const {
    return std::clamp<int>(record_->SensorCount, 0, 4);
}

bool CGDACtrl::Running() const {
    return timer_->Enabled();
}

bool CGDACtrl::SetupSampling() {
    const uint8_t mask = AllSensorsMask(record_->SensorCount);
    if (mask == 0 || !PlatformConnectionExists())
        return false;
    return PlatformConnection().SetupSampling(uint16_t(window_->GetSamplingRate()), mask, 0, 0);
}

bool CGDACtrl::StartAcquisition() {
    if (!PlatformConnectionExists())
        return false;
    HDConnectionCtrl& connection = PlatformConnection();
    connection.SetDoneCallback([this](HDConnectionData& data) { AcquisitionDone(data); });
    // Each acquisition's recording starts from its own first sample.
    lastElapsed_ = 0;
    stallWatch_.Reset();
    stalled_ = false;
    // Never 0: that would be a read without end into a ring that overwrites its start.
    const uint32_t duration =
        window_->Widgets().DaqModeRadioGroup->ItemIndex() == 0
            ? MaxDurationMs
            : uint32_t(std::clamp<int>(window_->SamplingTime(), 1, int(MaxDurationMs)));
    if (!connection.Acquire(duration))
        return false;
    timer_->SetEnabled(true);
    return true;
}

void CGDACtrl::StopAcquisition() {
    timer_->SetEnabled(false);
    if (PlatformConnectionExists())
        PlatformConnection().FinishAcquisition();
}

float CGDACtrl::ReferenceWeight() const {
    return person_ ? float(person_->Weight()) * 0.001f * classlib::GravitySingle : 0.0f;
}

bool CGDACtrl::ZeroPointsHold() {
    if (!linkCheck_.LinkLost())
        return true;
    const float zeroed = linkCheck_.TellAndZeroAgain(TestCtrl::LostLinkText, ReferenceWeight());
    // Opening the platform again cleared the callbacks.
    if (PlatformConnectionExists())
        RegisterCallbacks();
    if (zeroed > 0) {
        const CPlatformRecord& measured = PlatformRecord();
        for (int s = 0; s < SensorCount(); ++s)
            record_->Sensors[size_t(s)].Zero = measured.Sensors[size_t(s)].Zero;
    } else {
        classlib::ShowMessage(TestCtrl::NotZeroedText);
    }
    return false;
}

void CGDACtrl::TimerTick() {
    if (!PlatformConnectionExists())
        return;
    int32_t elapsed = 0;
    std::array<uint16_t, HDConnectionData::MaxChannels> values{};
    const bool sample = PlatformConnection().GetLatestSample(elapsed, values);
    if (stallWatch_.Stalled(sample, elapsed)) {
        // A stream that stopped (a lost or stalled link): ended here with what was shown.
        stalled_ = true;
        StopAcquisition();
        return;
    }
    if (!sample)
        return;
    const int n = SensorCount();
    std::array<float, 4> shown{};
    // Raw values are unsigned: a loaded sensor reads above 32767.
    for (int i = 0; i < n; ++i)
        shown[size_t(i)] = float(values[size_t(i)]);
    lastElapsed_ = uint32_t(std::max(elapsed, 0));
    window_->UpdateLive(n, elapsed, *record_, shown);
}

void CGDACtrl::AcquisitionDone(HDConnectionData& data) {
    const int n = SensorCount();
    // Only samples that arrived and were shown: a short buffer is never padded with raw 0,
    // which would read as a force of −slope × zero.
    uint64_t count =
        std::min<uint64_t>(uint64_t(lastElapsed_) * data.SampleRate / 1000, StoredSamples(data));
    // The block that reaches the duration may run past it: a read keeps the time asked for.
    if (data.Duration != 0)
        count = std::min<uint64_t>(count, uint64_t(data.Duration) * data.SampleRate / 1000);
    for (int i = 0; i < 4; ++i) {
        std::vector<uint16_t>& list = raw_[size_t(i)];
        if (i < n) {
            const std::vector<uint16_t>& channel = data.Channels[size_t(i)];
            list.assign(channel.begin(),
                        channel.begin() + std::min<size_t>(size_t(count), channel.size()));
        } else {
            list.clear();
        }
    }
    recordedRate_ = data.SampleRate;
    *recordedUnder_ = *record_;
    window_->AcquisitionEnded();
    timer_->SetEnabled(false);
    // Samples taken on zero values the restarted platform no longer holds are never stored.
    const bool lost = linkCheck_.LinkLost();
    if (lost)
        for (std::vector<uint16_t>& list : raw_)
            list.clear();
    // A recording without a sample (Stop before the first one arrived) is nothing to save.
    if (std::all_of(raw_.begin(), raw_.end(), [](const auto& list) { return list.empty(); }))
        window_->Widgets().SaveBitBtn->setEnabled(false);
    const bool stalled = std::exchange(stalled_, false);
    if (lost)
        classlib::ShowMessage(LostDuringRecordingText);
    else if (stalled)
        classlib::ShowMessage(
            StalledDuringRecordingText(window_->Widgets().SaveBitBtn->isEnabled()));
}

std::string CGDACtrl::StalledDuringRecordingText(bool kept) {
    return std::string("The connection to the platform stalled during this recording: the "
                       "platform stopped sending data, and the recording ends here.\n") +
           (kept ? "The samples received until then are kept." : "No sample was received.");
}

std::vector<float> CGDACtrl::ConvertRecording(const std::vector<uint16_t>& raw, int sensor) const {
    std::vector<float> values;
    values.reserve(raw.size());
    for (uint16_t r : raw)
        values.push_back(float(window_->ConvertValue(r, sensor, *recordedUnder_, false)));
    return values;
}

std::vector<float> CGDACtrl::SumRecording() const {
    const int n = SensorCount();
    const size_t count = raw_[0].size();
    std::vector<float> sums(count);
    for (size_t k = 0; k < count; ++k) {
        float sum = 0;
        for (int i = 0; i < n; ++i) {
            const std::vector<uint16_t>& channel = raw_[size_t(i)];
            if (k < channel.size())
                sum += float(window_->ConvertValue(channel[k], i, *recordedUnder_, false));
        }
        sums[k] = sum;
    }
    return sums;
}

TestKind CGDACtrl::KindOfView() const {
    switch (window_->Widgets().ViewRadioGroup->ItemIndex()) {
    case TGdaqForm::SensorView: {
        const int index = window_->Widgets().SensorComboBox->currentIndex();
        return index >= 0 ? TestKindOf(Code(TestKind::GDASensor1) + index) : TestKind::GDA;
    }
    case TGdaqForm::AllSensorsView:
        return TestKind::GDA;
    default:
        return TestKind::GDASum;
    }
}

bool CGDACtrl::SaveTest() {
    const TestKind kind = KindOfView();
    TSaveTestForm dialog(window_.get());
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    auto test = std::make_unique<CKyvFGDATest>(person_);
    test->SetInfo(dialog.Info);
    test->SetSupervisor(dialog.Supervisor);
    // The table stamps the time of insertion.
    test->SetCreated(0);
    test->SetName(dialog.TestName);
    // The rate the samples were taken at, whatever the list shows now.
    test->SetSamplingRate(
        uint16_t(recordedRate_ != 0 ? recordedRate_ : uint32_t(window_->GetSamplingRate())));
    test->SetType(kind);
    test->SetTypeName("GDA");
    // The recordings are added once, whichever person the test is stored for in the end.
    bool recorded = false;
    const auto store = [&] {
        if (!recorded) {
            // Every conversion first: one that throws leaves the test without recordings.
            std::vector<std::pair<int, std::vector<float>>> channels;
            for (int sensor = 0; sensor < 4; ++sensor)
                if (Code(kind) == Code(TestKind::GDASensor1) + sensor || kind == TestKind::GDA)
                    channels.emplace_back(sensor, ConvertRecording(raw_[size_t(sensor)], sensor));
            if (kind == TestKind::GDASum)
                channels.emplace_back(0, SumRecording());
            const RecordingUnit unit = RecordingUnitOf(window_->ValuesChoice());
            for (auto& [number, data] : channels) {
                CKyvFTestPerformance recording(test.get());
                recording.SetExecuteNumber(number);
                recording.SetData(std::move(data));
                recording.SetDataType(unit);
                test->AddPerformance(recording);
            }
            recorded = true;
        }
        return dataManager_ && dataManager_->AddGDATest(*test);
    };
    // Another person picked for the test is the one the next save of this window is for.
    const auto setPerson = [&](CKyvPerson* person) {
        test->SetPerson(person);
        person_ = person;
    };
    if (!StoreForPerson(window_.get(), dataManager_, store, setPerson, NotSavedText))
        return false;
    builtTest_ = std::move(test);
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(builtTest_.get());
    return true;
}
