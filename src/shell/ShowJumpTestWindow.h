#pragma once

class CKyvBDataManager;
class CKyvPerson;
class QWidget;

// Creates the jump test window of the given kind (1 counter movement, 2 squat, 3 drop) for the
// person, shows it modally and frees it when it closes. The window saves its test through the
// data manager and opens the saved test's analysis itself.
void ShowJumpTestWindow(QWidget* owner, int kind, CKyvPerson* person,
                        CKyvBDataManager* dataManager);
