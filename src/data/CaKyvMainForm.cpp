/*
 * Holds one unowned, process-wide window pointer; the last registration wins.
 */
#include "data/CaKyvMainForm.h"

namespace {

CaKyvMainForm* mainForm = nullptr;

} // namespace

CaKyvMainForm* MainForm() {
    return mainForm;
}

void SetMainForm(CaKyvMainForm* form) {
    mainForm = form;
}
