#pragma once

#include "measurement/JumpWindowKind.h"

class CKyvBDataManager;
class CKyvPerson;
class QWidget;
namespace simulator {
class SimulatedPlatform;
}

// Creates the jump test window of the given kind for the person, shows it modally and frees it when
// it closes. The window saves its test through the data manager and opens the saved test's analysis
// itself.
void ShowJumpTestWindow(QWidget* owner, JumpWindowKind kind, CKyvPerson* person,
                        CKyvBDataManager* dataManager);

// On the simulator the person does what the jump test of this kind asks for: the jump of the
// test's kind, a weight check before each further jump when the settings ask for one, and no
// weighing when a weight of this person is remembered. The wire alone does not tell these.
void FollowJumpTest(simulator::SimulatedPlatform& platform, JumpWindowKind kind,
                    const CKyvPerson* person);
