#pragma once

class CKyvFBaseTest;

// What the data side and the test windows need of the main window: opening the analysis of a
// test that has just been saved. The shell's main window implements it and registers itself
// with SetMainForm at start-up, so that this library does not depend on the shell.
class CaKyvMainForm {
public:
    CaKyvMainForm() = default;
    CaKyvMainForm(const CaKyvMainForm&) = delete;
    CaKyvMainForm& operator=(const CaKyvMainForm&) = delete;

    // Opens the test's analysis view in the browser's lower panel. The window works on its own
    // copy: the caller keeps and frees its test, except that the two parts of an elasticity test
    // must stay valid while its view is shown. Nothing is reported back.
    virtual void AnalyseTest(CKyvFBaseTest* test) = 0;

protected:
    // Never deleted through this interface: the shell owns its main window.
    ~CaKyvMainForm() = default;
};

// The process-wide main window: null until the shell registers it, then valid for the whole
// run. User-interface thread only.
CaKyvMainForm* MainForm();
void SetMainForm(CaKyvMainForm* form);
