#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class HDConnectionData;

// The acquisition controller of the jump and elasticity test windows: prepares the platform
// for jump recordings, weighs the person, measures the sensors' zero points again for the
// weight check, and records one jump as the total vertical force of every sample. It reaches
// the platform only through the process-wide connection and platform record.
//
// Created and owned by the test window (Initialize right after), destroyed with it.
// User-interface thread only; its acquisitions process window messages while they wait unless
// -early is 0.
class TestCtrl {
public:
    // Share of the reference weight above which the plate counts as loaded for a zero-point
    // measurement.
    static constexpr double LoadedShare = 0.10;

    // Told when the link to the platform was found lost before a recording.
    static constexpr const char* LostLinkText =
        "The connection to the platform was lost, and the platform has started anew: the zero "
        "points of this test no longer hold.\n\nPlease step off the platform and click OK: the "
        "zero points will be measured again.";
    // Told by the windows without a step list when ZeroAfterLostLink did not measure them.
    static constexpr const char* NotZeroedText =
        "The zero points were not measured again.\nThey will be measured once the platform is "
        "connected and empty.";

    // Body weight of the last successful weighing, N; 0 until then.
    float Weight = 0;
    // Total vertical force of every sample of the last recording, N.
    std::vector<float> Forces;

    // Opens and identifies the platform, reads its record again and sets up 1200 samples per
    // second on all sensors: 0, or −1 when the sampling could not be set up.
    int Initialize();
    // Waits 4 s for the person to stand still, then averages 4 s: the body weight in N, or
    // −1.0 (after a message) when the platform cannot be read.
    float MeasureWeight();
    // MeasureZeroPoints' result when the user gave up: the zero values stay as they were.
    static constexpr float ZeroPointsAbandoned = 0.0f;

    // Averages 4 s of the unloaded platform and takes the means as the zero values of the
    // process-wide record (not of the platform's memory): 1.0, or −1.0 (after a message) when
    // the platform cannot be read. While the plate carries more than a tenth of the reference
    // weight (N) it asks the person to step off: OK measures again, Cancel gives up and returns
    // ZeroPointsAbandoned.
    float MeasureZeroPoints(float referenceWeight);
    // What a recording gave.
    enum class Recording {
        Whole,   // every sample asked for
        Refused, // the platform did not start it (told here, with the status code)
        Broken,  // its stream broke off or stalled: the window tells why, once
    };
    // Told by the jump windows when a recording broke off while the link held.
    static constexpr const char* StalledDuringJumpText =
        "The connection to the platform stalled during this jump: the platform stopped sending "
        "data, and the jump is not kept.\nIt will be repeated.";
    // Records durationMs and fills Forces; unless the recording is Whole, Forces stays empty.
    Recording ReadData(unsigned durationMs);
    // One jump: 5000 ms.
    Recording ReadJump();

    // Whether the link to the platform was lost since the zero values were taken: the
    // platform's converters no longer hold the offsets they had then, or cannot be asked (a
    // platform that lost its power or its USB link restarts without them, and every force would
    // be off by the difference). The first call notes the offsets; a platform whose offsets
    // cannot be read then counts as lost once a weighing, recording or zero measurement failed.
    bool LinkLost();
    // After a lost link: opens the platform again, sets its jump sampling up once more and
    // measures the zero as before a test: the empty plate (MeasureZeroPoints), the converters'
    // offsets, the zero values. MeasureZeroPoints' result (ZeroPointsAbandoned when the user
    // gave up), or −1.0 after a message when the platform cannot be reached. Once measured, the
    // link counts as whole.
    float ZeroAfterLostLink(float referenceWeight);
    // After a lost link: tells the user `told` (which asks for the empty plate), then
    // ZeroAfterLostLink under the hourglass; its result.
    float TellAndZeroAgain(const char* told, float referenceWeight);

private:
    using Offsets = std::array<int32_t, 4>;
    // The converters' offsets of the record's sensors; none when they cannot be read.
    static std::optional<Offsets> ReadOffsets();
    void NoteOffsets();

    // The mean raw value of each sensor over the first samples of durationMs; false when the
    // acquisition holds none.
    static bool SensorMeans(const HDConnectionData& data, unsigned durationMs, double means[4]);

    bool readFailed_ = false;
    bool offsetsNoted_ = false;
    std::optional<Offsets> offsets_;
};
