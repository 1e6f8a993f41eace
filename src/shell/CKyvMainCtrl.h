#pragma once

// What the lower-panel views and the browser call back on the application controller: enabling
// the main window's export and print commands while a view is shown. CKyvBMainCtrl fills it.
class CKyvMainCtrl {
public:
    CKyvMainCtrl() = default;
    CKyvMainCtrl(const CKyvMainCtrl&) = delete;
    CKyvMainCtrl& operator=(const CKyvMainCtrl&) = delete;
    virtual ~CKyvMainCtrl() = default;

    virtual void NoOperation(bool flag) = 0;
    // Both return true.
    virtual bool EnableExport(bool enable) = 0;
    virtual bool EnablePrint(bool enable) = 0;
};
