#include "shell/ShowJumpTestWindow.h"

// The jump test window TTestForm (measurement library) is not part of this build yet: nothing is
// shown after the zero measurement. With it, this becomes
//     TTestForm form(owner, kind, person, dataManager);
//     form.ShowModal();
void ShowJumpTestWindow(QWidget* /*owner*/, int /*kind*/, CKyvPerson* /*person*/,
                        CKyvBDataManager* /*dataManager*/) {}
