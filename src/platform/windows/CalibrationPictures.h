#pragma once

#include <QPixmap>

// The pictures of the calibration wizard, drawn in code: 0 the platform standing on its
// sensors, 1 the platform upside down with its sensors numbered, 2 to 5 upside down with the
// calibration weight on sensor 1 to 4. Any other number gives a null pixmap.
QPixmap CalibrationStepPicture(int picture);
// The small arrow beside the current step.
QPixmap CalibrationStepArrow();
