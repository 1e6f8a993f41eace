#pragma once

#include <string>

// What the import of a database in the earlier file format needs of the shell's conversion dialog:
// its status line, its progress bar and the list of what could not be read. The dialog implements
// it and hands itself to the import, so that this library does not depend on the shell. Both calls
// repaint at once (the import runs no message loop) and cannot fail.
class CaKyvConvertForm {
public:
    CaKyvConvertForm() = default;
    CaKyvConvertForm(const CaKyvConvertForm&) = delete;
    CaKyvConvertForm& operator=(const CaKyvConvertForm&) = delete;

    // Shows the text in the dialog's progress label.
    virtual void ShowConversionStatus(const std::string& text) = 0;
    // Sets the progress bar to the position out of the maximum.
    virtual void ShowConversionProgress(int position, int maximum) = 0;
    // Takes one line about what of the old database could not be read (a table, or how many of
    // its records were skipped); the dialog's owner shows them all when the import has ended.
    virtual void ReportConversionProblem(const std::string& text) = 0;

protected:
    // Never deleted through this interface: the dialog belongs to the shell.
    ~CaKyvConvertForm() = default;
};
