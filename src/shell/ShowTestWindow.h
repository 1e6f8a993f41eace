#pragma once

#include "shell/LauncherKind.h"

class CKyvBDataManager;
class CKyvPerson;
class QWidget;

// A test window with an owner is modal to its owner's window only (the main window), so that
// other top-level windows, such as the simulated platform's tool window, stay usable while it
// is open; one without an owner stays modal to the whole program.
void ModalToOwner(QWidget& window);

// Runs the elasticity or the fatigue test window (after its settings window) for the person,
// shown modally and freed when it closes. The windows save their tests through the data
// manager and open the saved test's analysis themselves. True when a new
// elasticity test came back; false for a cancelled or aborted test and for the fatigue test.
bool ShowTestWindow(QWidget* owner, LauncherKind kind, CKyvPerson* person,
                    CKyvBDataManager* dataManager);

// On the simulator every acquisition of the general data acquisition window gets the chosen jump,
// whatever test came before it and however long its acquisitions are. The wire alone does not
// tell which window records.
void FollowAcquisitionOnSimulator();
