#include "classlib/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

// The exported text replaces what the clipboard held, every character as it was written: the
// program's texts are UTF-8 (names, the degree and micro signs of the units).
TEST(Clipboard, TheTextReplacesWhatWasThere) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText("before");
    const std::string text = "Name\tHeight [cm]\nŽiga Šuštar\t31,5 µs °\n";
    classlib::CopyToClipboard(text);
    EXPECT_EQ(clipboard->text().toStdString(), text);
    classlib::CopyToClipboard("");
    EXPECT_EQ(clipboard->text(), QString());
}
