/*
 * Sets the whole about window up in its constructor: a fixed white dialog, pictures drawn to the
 * size of their labels, and the link, version and build texts. The link's text and its click
 * handler both take the address from WebAddress, so they cannot differ.
 */
#include "shell/TAboutForm.h"

#include "ui_TAboutForm.h"

#include "classlib/DateTime.h"
#include "shell/EditorPictures.h"
#include "shell/TSplashForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#ifndef PEXIL_WEB_ADDRESS
#define PEXIL_WEB_ADDRESS ""
#endif

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TAboutForm>()) {
    ui_->setupUi(this);

    // Single border with only the close box; white; not scaled.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Fixed at the size that setupUi has just given the form.
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    ui_->Image2->setPixmap(
        EditorPictures::AboutBanner(ui_->Image2->width(), ui_->Image2->height()));
    ui_->Image1->setPixmap(EditorPictures::PlatformEmblem(ui_->Image1->width()));
    QFont title("DejaVu Sans", 24, QFont::Bold);
    ui_->Label2->setFont(title);
    // The title lies over the banner: its own background must let the picture through, and raise
    // keeps it on top.
    ui_->Label2->setAttribute(Qt::WA_TranslucentBackground);
    QPalette onBanner = ui_->Label2->palette();
    onBanner.setColor(QPalette::WindowText, Qt::white);
    ui_->Label2->setPalette(onBanner);
    ui_->Label2->raise();

    const QString address = QString::fromStdString(WebAddress());
    ui_->LinkLabel->setVisible(!address.isEmpty());
    // The address stands inside rich text, so characters such as an ampersand have to be escaped.
    ui_->LinkLabel->setText("<a href=\"" + address.toHtmlEscaped() + "\">" +
                            address.toHtmlEscaped() + "</a>");
    ui_->LinkLabel->setTextFormat(Qt::RichText);
    ui_->LinkLabel->setCursor(Qt::PointingHandCursor);
    // With this on, the label would open the link itself and not emit linkActivated, so
    // LinkLabelClick would not run.
    ui_->LinkLabel->setOpenExternalLinks(false);

    ui_->VersionLabel->setText(QString::fromStdString(GetVersionInfo("FileVersion")));
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    if (executable.isFile())
        ui_->BuildLabel->setText(QString::fromStdString(
            classlib::DateTimeToString(classlib::ToDateTime(executable.lastModified()))));

    connect(ui_->CloseButton, &QPushButton::clicked, this, &TAboutForm::CloseButtonClick);
    connect(ui_->LinkLabel, &QLabel::linkActivated, this, &TAboutForm::LinkLabelClick);
}

// Defined here, where Ui::TAboutForm is complete, because the unique_ptr cannot delete an
// incomplete type.
TAboutForm::~TAboutForm() = default;

std::string TAboutForm::GetVersionInfo(const std::string& key) {
    return TSplashForm::GetVersionInfo(key);
}

std::string TAboutForm::WebAddress() {
    return PEXIL_WEB_ADDRESS;
}

void TAboutForm::CloseButtonClick() {
    close();
}

void TAboutForm::LinkLabelClick() {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(WebAddress())));
}
