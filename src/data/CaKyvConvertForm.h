#pragma once

#include <string>

// What the import of a database in the earlier file format needs of the shell's conversion dialog:
// its status line and its progress bar. The dialog implements it and hands itself to the import, so
// that this library does not depend on the shell. Both calls repaint at once (the import runs no
// message loop) and cannot fail.
class CaKyvConvertForm {
public:
    CaKyvConvertForm() = default;
    CaKyvConvertForm(const CaKyvConvertForm&) = delete;
    CaKyvConvertForm& operator=(const CaKyvConvertForm&) = delete;

    // Shows the text in the dialog's progress label.
    virtual void ShowConversionStatus(const std::string& text) = 0;
    // Sets the progress bar to the position out of the maximum.
    virtual void ShowConversionProgress(int position, int maximum) = 0;

protected:
    // Never deleted through this interface: the dialog belongs to the shell.
    ~CaKyvConvertForm() = default;
};
