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

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner) {
    Ui::TAboutForm ui;
    ui.setupUi(this);
    Image2 = ui.Image2;
    Label2 = ui.Label2;
    Label4 = ui.Label4;
    LinkLabel = ui.LinkLabel;
    Label1 = ui.Label1;
    VersionLabel = ui.VersionLabel;
    Label3 = ui.Label3;
    BuildLabel = ui.BuildLabel;
    Image1 = ui.Image1;
    CloseButton = ui.CloseButton;

    // Single border with only the close box; white; not scaled.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image2->setPixmap(EditorPictures::AboutBanner(Image2->width(), Image2->height()));
    Image1->setPixmap(EditorPictures::PlatformEmblem(Image1->width()));
    QFont title("DejaVu Sans", 24, QFont::Bold);
    Label2->setFont(title);
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    QPalette onBanner = Label2->palette();
    onBanner.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(onBanner);
    Label2->raise();

    const QString address = QString::fromStdString(WebAddress());
    LinkLabel->setVisible(!address.isEmpty());
    LinkLabel->setText("<a href=\"" + address.toHtmlEscaped() + "\">" + address.toHtmlEscaped() +
                       "</a>");
    LinkLabel->setTextFormat(Qt::RichText);
    LinkLabel->setCursor(Qt::PointingHandCursor);
    LinkLabel->setOpenExternalLinks(false);

    VersionLabel->setText(QString::fromStdString(GetVersionInfo("FileVersion")));
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    if (executable.isFile())
        BuildLabel->setText(QString::fromStdString(
            classlib::DateTimeToString(classlib::ToDateTime(executable.lastModified()))));

    connect(CloseButton, &QPushButton::clicked, this, &TAboutForm::CloseButtonClick);
    connect(LinkLabel, &QLabel::linkActivated, this, &TAboutForm::LinkLabelClick);
}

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
