#pragma once

#include <QIcon>

// The small pictures the test execution's pickers show beside database records.
namespace record_icons {

QIcon Database();
QIcon Group();
QIcon Person();
QIcon Test();

} // namespace record_icons
