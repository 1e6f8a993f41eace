#pragma once

#include "platform/HDConnectionData.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidget;

namespace Ui {
class TPlatformIdentifyForm;
}

// What the program knows about the connected platform: the identity and calibration of its
// record, the identity and versions of its data-acquisition module and the status of its
// analog-to-digital converters. Passive: the constructor only builds it, the identify command
// (CreatePlatformIdentifyForm) fills it. User-interface thread only.
class TPlatformIdentifyForm : public QDialog {
    Q_OBJECT

public:
    // Indexes of StatusImageList.
    static constexpr int StatusFaultImage = 0;
    static constexpr int StatusClearImage = 1;

    explicit TPlatformIdentifyForm(QWidget* owner = nullptr);
    ~TPlatformIdentifyForm() override;

    int ShowModal() { return exec(); }

    // Adds a row: the first text is its caption, the others its further columns. Status rows
    // also get an image of StatusImageList.
    static void AddRow(QTreeWidget* list, const QStringList& texts);
    void AddStatusRow(const QStringList& texts, int image);

    // The texts of a converter's status row: channel, NOREF (bit 3), SSHRT (bit 2), SOPEN
    // (bit 1) as "0" or "1", offset and gain as six upper-case hex digits.
    static QStringList StatusTexts(int channel, const HDAdcStatus& status);
    // StatusClearImage when none of the three bits is set, else StatusFaultImage.
    static int StatusImage(const HDAdcStatus& status);

    // The widgets as the form's .ui file names them (callers include "ui_TPlatformIdentifyForm.h").
    const Ui::TPlatformIdentifyForm& Widgets() const { return *ui_; }

    // 12 × 12 pixels: a red mark for a converter with a status bit set, a green one otherwise.
    std::vector<QIcon> StatusImageList;

private:
    std::unique_ptr<Ui::TPlatformIdentifyForm> ui_;
};

// The identify command on the process-wide connection: reads the device information, identifies
// the platform, reads its record afresh (only its sensor count, which bounds the sensor and
// status rows to at most four; when the read fails the process-wide record's count does) and
// the converters' status, and fills a new window. Each failure shows its message and gives none:
// "Not connected or something, anyway can't read eprom", "Failure to Identify Device.\nPlease
// try to reset the Dozara device and restart the program\n(Set_IDENT failed!)" or
// "Set_ADCStatus failed!\nPlease try to reset the Device.".
std::unique_ptr<TPlatformIdentifyForm> CreatePlatformIdentifyForm(QWidget* owner);
// CreatePlatformIdentifyForm, then shows the window modally.
void ShowPlatformIdentify(QWidget* owner);
