#pragma once

class CKyvBDataManager;
class CKyvPerson;
class QWidget;

// Runs the test window of launcher kind 8 (elasticity) or 10 (fatigue, after its settings
// window) for the person, shown modally and freed when it closes. The windows save their tests
// through the data manager and open the saved test's analysis themselves. True when a new
// elasticity test came back; false for a cancelled or aborted test and for the fatigue test.
bool ShowTestWindow(QWidget* owner, int kind, CKyvPerson* person, CKyvBDataManager* dataManager);
