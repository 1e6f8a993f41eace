#pragma once

// The units of a recording's samples, by the codes kept in its DataType.
enum class RecordingUnit : int {
    Newtons = 0,
    Kilograms = 1,
    Raw = 2, // the sensors' raw values
};

// The stored code of a unit.
constexpr int Code(RecordingUnit unit) {
    return static_cast<int>(unit);
}
// The unit of a stored code; a code that names no unit stays itself and is no unit above.
constexpr RecordingUnit RecordingUnitOf(int code) {
    return static_cast<RecordingUnit>(code);
}
