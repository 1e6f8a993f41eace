/*
 * Wraps a text view in a tool dialog and fills it from a file that is read whole, decoded and
 * given plain line breaks. LoadLog can be called again and replaces the text.
 */
#include "platform/windows/TCalibrationLogForm.h"

#include "ui_TCalibrationLogForm.h"

#include "data/Settings.h"
#include "data/TextDecoding.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <sstream>
#include <system_error>

TCalibrationLogForm::TCalibrationLogForm(QWidget* owner)
    : TCalibrationLogForm(owner, Settings::Instance().GetLogFile()) {}

TCalibrationLogForm::TCalibrationLogForm(QWidget* owner, const std::filesystem::path& log)
    : QDialog(owner), ui_(std::make_unique<Ui::TCalibrationLogForm>()) {
    ui_->setupUi(this);
    // A sizeable tool window, centred on the screen by Qt.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    ui_->LogMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after setupUi, which creates the LogMemo it fills.
    LoadLog(log);
}

// Defined here because the unique_ptr needs the complete Ui type, which the header only declares.
TCalibrationLogForm::~TCalibrationLogForm() = default;

void TCalibrationLogForm::LoadLog(const std::filesystem::path& log) {
    std::error_code error;
    std::ifstream in;
    // The error_code form returns false instead of throwing. An existing file that cannot be
    // opened gets the same message as a missing one.
    if (std::filesystem::is_regular_file(log, error))
        in.open(log, std::ios::binary);
    if (!in.is_open()) {
        ui_->LogMemo->setPlainText(
            QString::fromStdString("Log File " + log.string() + " doesn't exist..."));
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    QString text = QString::fromStdString(DecodeStoredText(bytes.str()));
    // Done before the chop, so that one character is a whole line break: "a\r\nb\r\n" becomes
    // "a\nb". Only one break is removed, so a blank last line stays.
    text.replace("\r\n", "\n");
    // The lines of the file: a line break at its end starts no further line.
    if (text.endsWith('\n'))
        text.chop(1);
    ui_->LogMemo->setPlainText(text);
}
