#include "shell/TSplashForm.h"

#include "ui_TSplashForm.h"

#include "data/CKyvBDataManager.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

TSplashForm* splashForm = nullptr;

// The start-up picture: the program's name over the force curve of a counter movement jump,
// light at the bottom and around the version, where the black labels stand.
QPixmap StartupPicture() {
    constexpr int Width = 550, Height = 350;
    QPixmap pixmap(Width, Height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(28, 62, 112));
    sky.setColorAt(0.55, QColor(96, 146, 200));
    sky.setColorAt(0.80, QColor(232, 240, 248));
    sky.setColorAt(1, QColor(250, 252, 255));
    p.fillRect(0, 0, Width, Height, sky);
    // The version's backdrop.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(QRectF(412, 110, 126, 34), 6, 6);

    QFont title("Liberation Sans", 54, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(32, 24, 360, 80), Qt::AlignLeft | Qt::AlignVCenter, "Pexil");
    QFont subtitle("Liberation Sans", 13);
    p.setFont(subtitle);
    p.setPen(QColor(225, 235, 248));
    p.drawText(QRect(36, 100, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
               "Force platform jump tests and analysis");

    // Body weight, the dip, the push-off, the flight and the landing.
    QPainterPath curve;
    const double base = 262, weight = 48;
    auto force = [](double t) {
        const auto bump = [](double time, double at, double width, double height) {
            const double x = (time - at) / width;
            return height * std::exp(-x * x);
        };
        if (t > 0.58 && t < 0.70)
            return 0.0;
        double f = 1.0 - bump(t, 0.40, 0.05, 0.7) + bump(t, 0.51, 0.045, 1.4);
        if (t >= 0.70)
            f = 1.0 + bump(t, 0.725, 0.018, 2.6);
        return f;
    };
    for (int x = 0; x <= Width; ++x) {
        const double y = base - weight * force(double(x) / Width);
        if (x == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setPen(QPen(QColor(255, 200, 60), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DashLine));
    p.drawLine(0, int(base), Width, int(base));
    return pixmap;
}

} // namespace

TSplashForm::TSplashForm(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TSplashForm>()) {
    ui_->setupUi(this);
    ui_->SplashImage->setPixmap(StartupPicture());
    for (QLabel* label : {ui_->OperationLabel, ui_->Label1, ui_->VersionLabel}) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setInterval(TimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
    // Every event of the program passes the splash window's filter while it exists: a click on
    // the picture frees it, and a question or message shown during start-up hides it, since the
    // window, always on top, would stand over the box that has the keyboard focus.
    qApp->installEventFilter(this);

    ui_->VersionLabel->setText(QString::fromStdString(GetVersionInfo("FileVersion")));
}

TSplashForm::~TSplashForm() {
    if (splashForm == this)
        splashForm = nullptr;
}

void TSplashForm::SetOperation(const std::string& text) {
    ui_->OperationLabel->setText(QString::fromStdString(text));
    if (isVisible())
        repaint();
}

void TSplashForm::StartTimer() {
    Timer1->start();
}

std::string TSplashForm::GetVersionInfo(const std::string& key) {
    return CKyvBDataManager::GetVersionString(key);
}

void TSplashForm::Timer1Timer() {
    ++TimerTag;
    if (TimerTag > LastTick) {
        Timer1->stop();
        deleteLater();
    }
}

void TSplashForm::SplashImageClick() {
    deleteLater();
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->SplashImage && event->type() == QEvent::MouseButtonRelease)
        SplashImageClick();
    else if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isModal())
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

TSplashForm* SplashForm() {
    return splashForm;
}

void SetSplashForm(TSplashForm* form) {
    splashForm = form;
}
