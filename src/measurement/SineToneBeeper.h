#pragma once

#include "measurement/Beeper.h"

#include <QAudioDevice>
#include <QByteArray>

class QAudioFormat;

// A sine tone on the default audio output through Qt Multimedia. Without an audio device, or
// when the device refuses the tone, it stays silent for the tone's length and never fails.
// Made on the user-interface thread, which looks up the audio output (Qt's media back-end
// then lives there); the tones are played on the beep thread.
class SineToneBeeper : public Beeper {
public:
    SineToneBeeper();

    void Beep(int frequencyHz, int durationMs, const std::atomic<bool>& stop) override;

    // The tone as samples of the format: every channel alike, faded in and out over a few
    // milliseconds so that it does not click. Empty for a format it cannot write.
    static QByteArray Tone(const QAudioFormat& format, int frequencyHz, int durationMs);

private:
    QAudioDevice device_;
};
