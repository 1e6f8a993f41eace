/*
 * Shows the identity, calibration and converter status of the connected platform in four read-only
 * lists. CreatePlatformIdentifyForm questions the device in a fixed order and gives up with a
 * message at the first required answer that fails; only then, or with all answers in hand, does
 * the caller get its result. The constructor sizes each list for the rows that the command will
 * add, so the two must be changed together. Column alignment travels with each list as a property,
 * which the static AddRow reads back.
 */
#include "platform/windows/TPlatformIdentifyForm.h"

#include "classlib/QtText.h"
#include "ui_TPlatformIdentifyForm.h"

#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "platform/PlatformConnection.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A 12 × 12 status mark: a green tick, or a red disc with a white bar.
QIcon StatusMark(bool clear) {
    QPixmap pixmap(12, 12);
    // A new pixmap has undefined content; without the fill the area around the mark could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (clear) {
        painter.setPen(QPen(QColor(20, 140, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(2, 6.5), QPointF(5, 9.5), QPointF(10, 2.5)}));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2.5, 5, 7, 2));
    }
    return QIcon(pixmap);
}

// Keeps the low 24 bits, so negative values appear in two's complement: -1 gives FFFFFF, and
// 0x1A2B gives 001A2B.
QString Hex6(int32_t value) {
    return QString::number(uint32_t(value) & 0xFFFFFF, 16).rightJustified(6, '0').toUpper();
}

// Fixed notation with 4 decimals of the value taken to 7 significant digits, with the
// locale's decimal separator, as the calibration wizard shows the same values.
QString Fixed(float value) {
    return QString::fromStdString(classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 7, 4));
}

using classlib::Q;

void SetUpList(QTreeWidget* list, const std::vector<int>& rightAligned) {
    list->header()->setSectionsClickable(false);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column : rightAligned)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // AddRow is static and sees only the list, so the right-aligned columns are stored on the list
    // itself for it to find.
    list->setProperty("rightAligned",
                      QVariant::fromValue(QList<int>(rightAligned.begin(), rightAligned.end())));
}

// Computes the height rather than measuring it, since the lists are still empty. With a font
// height of 16 and icons 12 high, a row takes max(16, 14, 15) + 1 = 17; five rows under a header
// of 22 with a frame of 1 give 22 + 85 + 2 + 2 = 111.
void FitRows(QTreeWidget* list, int rows) {
    const int rowHeight =
        std::max({list->fontMetrics().height(), 14, list->iconSize().height() + 3}) + 1;
    const int height =
        list->header()->sizeHint().height() + rows * rowHeight + 2 * list->frameWidth() + 2;
    list->setFixedHeight(height);
}

} // namespace

TPlatformIdentifyForm::TPlatformIdentifyForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TPlatformIdentifyForm>()) {
    ui_->setupUi(this);
    // The order must match StatusFaultImage (0) and StatusClearImage (1), which are used as
    // indexes into this list.
    StatusImageList = {StatusMark(false), StatusMark(true)};

    // Dialog border; bold labels; the window centred on the screen by Qt.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    for (QLabel* label : {ui_->Label1, ui_->Label5, ui_->Label2, ui_->Label3}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    SetUpList(ui_->GeneralInformationListView, {});
    SetUpList(ui_->DAQListView, {});
    // Columns 1, 2 and 5 are the integers X, Y and zero value; the captions and the formatted
    // slope and intercept stay left-aligned.
    SetUpList(ui_->SensorsListView, {1, 2, 5});
    SetUpList(ui_->StatusListView, {});
    // Must come before FitRows, which includes the icon height in the row height.
    ui_->StatusListView->setIconSize(QSize(12, 12));
    ui_->GeneralInformationListView->setColumnWidth(0, 190);
    ui_->DAQListView->setColumnWidth(0, 190);
    // Five widths for six columns: the last one stretches over the space that is left.
    const int sensorWidths[] = {62, 72, 72, 86, 96};
    for (int column = 0; column < 5; ++column)
        ui_->SensorsListView->setColumnWidth(column, sensorWidths[column]);
    const int statusWidths[] = {62, 66, 66, 66, 90};
    for (int column = 0; column < 5; ++column)
        ui_->StatusListView->setColumnWidth(column, statusWidths[column]);
    // Each list as high as its most rows: no scrolling, no empty space.
    FitRows(ui_->GeneralInformationListView, 6);
    FitRows(ui_->SensorsListView, CPlatformRecord::SensorEntries);
    // Five is the number of DAQ rows added by CreatePlatformIdentifyForm, as six is for the
    // general list; another row there needs a larger number here, or the list has to scroll.
    FitRows(ui_->DAQListView, 5);
    FitRows(ui_->StatusListView, CPlatformRecord::SensorEntries);
    connect(ui_->OkBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The lists are for reading: the window opens with OK in focus.
    ui_->OkBitBtn->setFocus();
    adjustSize();
    // Fixed only after the lists have their final heights, as the height comes from the layout's
    // size hint; the width is at least 520 pixels.
    setFixedSize(QSize(std::max(width(), 520), sizeHint().height()));
}

TPlatformIdentifyForm::~TPlatformIdentifyForm() = default;

// Constructing the item with the list as parent appends it and makes the list its owner. A list
// without the property yields no columns, and its row keeps the default alignment.
void TPlatformIdentifyForm::AddRow(QTreeWidget* list, const QStringList& texts) {
    auto* item = new QTreeWidgetItem(list, texts);
    for (const int column : list->property("rightAligned").value<QList<int>>())
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

void TPlatformIdentifyForm::AddStatusRow(const QStringList& texts, int image) {
    AddRow(ui_->StatusListView, texts);
    // AddRow returns nothing, so the new row is fetched as the last one.
    QTreeWidgetItem* item =
        ui_->StatusListView->topLevelItem(ui_->StatusListView->topLevelItemCount() - 1);
    // at() throws for an index outside the image list instead of reading past its end.
    item->setIcon(0, StatusImageList.at(size_t(image)));
    // The index is kept beside the icon because an icon cannot be asked which mark it shows.
    item->setData(0, Qt::UserRole, image);
}

// Flags of 0x0A, binary 1010, give "1", "0", "1" for bits 3, 2 and 1.
QStringList TPlatformIdentifyForm::StatusTexts(int channel, const HDAdcStatus& status) {
    auto bit = [&](int b) { return QString((status.Flags >> b) & 1 ? "1" : "0"); };
    return {QString::number(channel), bit(3),           bit(2), bit(1),
            Hex6(status.Offset),      Hex6(status.Gain)};
}

// The mask 0x0E covers bits 1 to 3 and ignores the others: Flags of 0x01 still gives the clear
// image, 0x04 the fault image.
int TPlatformIdentifyForm::StatusImage(const HDAdcStatus& status) {
    return (status.Flags & 0x0E) == 0 ? StatusClearImage : StatusFaultImage;
}

// The caller owns the window and must test for null, which means that the user has already seen a
// message.
std::unique_ptr<TPlatformIdentifyForm> CreatePlatformIdentifyForm(QWidget* owner) {
    HDConnectionCtrl& connection = PlatformConnection();
    if (!connection.ReadDeviceInfo()) {
        classlib::ShowMessage("Not connected or something, anyway can't read eprom");
        return nullptr;
    }
    if (!connection.Identify()) {
        classlib::ShowMessage("Failure to Identify Device.\nPlease try to reset the Dozara device "
                              "and restart the program\n(Set_IDENT failed!)");
        return nullptr;
    }
    // Only the sensor count of the fresh record is used; the record and the status table hold
    // at most four sensors.
    CPlatformRecord fresh;
    // A failed read is no error here, as the process-wide record supplies the count instead. The
    // clamp keeps the loops below inside the record's sensor array, even for a negative or
    // oversized count.
    const int count = std::clamp<int>(
        connection.ReadPlatformRecord(fresh) ? fresh.SensorCount : PlatformRecord().SensorCount, 0,
        CPlatformRecord::SensorEntries);

    auto form = std::make_unique<TPlatformIdentifyForm>(owner);
    const TFtDevice& device = connection.Data.Device;
    using Form = TPlatformIdentifyForm;
    // The texts are cut to 63, 15 and 31 characters; shorter and empty ones pass through substr(0,
    // n) unchanged.
    Form::AddRow(form->Widgets().DAQListView,
                 {"DAQ Description", Q(device.Description.substr(0, 63))});
    Form::AddRow(form->Widgets().DAQListView,
                 {"DAQ Serial Number", Q(device.SerialNumber.substr(0, 15))});
    Form::AddRow(form->Widgets().DAQListView,
                 {"DAQ Manufacturer", Q(device.Manufacturer.substr(0, 31))});
    Form::AddRow(form->Widgets().DAQListView, {"DAQ Soft. version", Q(device.SoftwareVersion)});
    Form::AddRow(form->Widgets().DAQListView, {"DAQ Hard. version", Q(device.HardwareVersion)});

    // The values shown come from the process-wide record, not from the one read above, which
    // served only for the count.
    const CPlatformRecord& record = PlatformRecord();
    Form::AddRow(form->Widgets().GeneralInformationListView,
                 {"Platform Name", Q(record.NameText())});
    Form::AddRow(form->Widgets().GeneralInformationListView,
                 {"Platform Model", Q(record.ModelText())});
    Form::AddRow(form->Widgets().GeneralInformationListView,
                 {"Number of Sensors", QString::number(record.SensorCount)});
    Form::AddRow(form->Widgets().GeneralInformationListView,
                 {"Last Calibrated", Q(classlib::DateTimeToString(record.CalibrationTime))});
    Form::AddRow(form->Widgets().GeneralInformationListView,
                 {"Calibration Weight [gramm]", QString::number(record.CalibrationWeight)});
    Form::AddRow(form->Widgets().GeneralInformationListView,
                 {"Calibrated by", Q(record.CalibratedByText())});

    // Sensors are numbered from 0 here, while the calibration wizard numbers its rows from 1.
    for (int i = 0; i < count; ++i) {
        const CPlatformSensor& sensor = record.Sensors[size_t(i)];
        Form::AddRow(form->Widgets().SensorsListView,
                     {QString::number(i), QString::number(sensor.X), QString::number(sensor.Y),
                      Fixed(sensor.Slope), Fixed(sensor.Intercept), QString::number(sensor.Zero)});
    }

    // A failure at this point discards the filled window too, since the unique_ptr destroys it on
    // return.
    if (!connection.ReadAdcStatus()) {
        classlib::ShowMessage("Set_ADCStatus failed!\nPlease try to reset the Device.");
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // A channel without a status still gets a row, from a default HDAdcStatus, so row i always
        // stands for channel i.
        const HDAdcStatus status = connection.GetAdcStatus(i).value_or(HDAdcStatus{});
        form->AddStatusRow(Form::StatusTexts(i, status), Form::StatusImage(status));
    }
    return form;
}

// Nothing more is said when there is no window, because the failing step has already shown its
// message.
void ShowPlatformIdentify(QWidget* owner) {
    if (const auto form = CreatePlatformIdentifyForm(owner))
        form->ShowModal();
}
