#pragma once

#include "classlib/Messages.h"

#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

// A message the code under test showed, as the message box shows it, saved under `name` in
// PEXIL_SCREENSHOT_DIR when that is set.
inline void MessageScreenshot(const classlib::MessageRequest& shown, const char* name) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(shown.caption),
                    QString::fromStdString(shown.text), QMessageBox::Ok);
    box.show();
    const QImage image = box.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
}

} // namespace testing_support
