#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

// Acts on the next modal dialog of type Dialog once it is shown (as a user would), from a
// timer of the modal loop. A dialog that never shows fails the test after about 10 s, and
// whatever modal window stands in its place is closed so that the test ends.
template <class Dialog> void WhenShown(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        } else if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
            QWidget* other = QApplication::activeModalWidget();
            ADD_FAILURE() << "the dialog was never shown"
                          << (other ? std::string(", a ") + other->metaObject()->className() +
                                          " stood in its place"
                                    : std::string());
            if (other)
                other->close();
        }
    });
    timer->start();
}

} // namespace testing_support
