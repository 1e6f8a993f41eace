/*
 * Synthesises a sine tone as PCM samples and plays it, blocking the calling thread for about the
 * tone's length. Beep passes the device found at construction to Play, which has Tone fill a
 * buffer in the device's format and runs a local event loop until the sound is out. A failure to
 * start falls back to a silent wait, so the caller's timing stays the same. Both waits poll the
 * caller's stop flag and end early once it is set.
 */
#include "measurement/SineToneBeeper.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <thread>

namespace {

constexpr double Amplitude = 0.3;
constexpr int FadeMs = 5;

// Waits the tone's length without sound, ending early on stop.
void Silence(int durationMs, const std::atomic<bool>& stop) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    while (!stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Copies bytes because a cast pointer into the byte array could break alignment and aliasing
// rules.
template <typename T> void Put(QByteArray& out, qsizetype offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof value);
}

// False is returned only before the wait, so Beep still has the whole length to wait out. A tone
// cut short by stop returns true.
bool Play(const QAudioDevice& device, int frequencyHz, int durationMs,
          const std::atomic<bool>& stop) {
    QAudioFormat format = device.preferredFormat();
    if (format.sampleRate() <= 0)
        format.setSampleRate(44100);
    if (format.channelCount() <= 0)
        format.setChannelCount(1);
    QByteArray pcm = SineToneBeeper::Tone(format, frequencyHz, durationMs);
    if (pcm.isEmpty())
        return false;
    // Declared before the sink, so that the samples and the buffer outlive it.
    QBuffer buffer(&pcm);
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    sink.start(&buffer);
    if (sink.error() != QAudio::NoError || sink.state() == QAudio::StoppedState)
        return false;
    // The sink pulls its data from this thread's event loop.
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A buffer read to its end only shows that the sink took the samples, so the tone's length
        // must have passed as well. The extra second below bounds the wait if no end is seen.
        const bool drained = elapsed.elapsed() >= durationMs &&
                             (sink.state() == QAudio::IdleState || buffer.atEnd());
        if (stop || drained || sink.state() == QAudio::StoppedState ||
            elapsed.elapsed() > durationMs + 1000)
            loop.quit();
    });
    poll.start();
    loop.exec();
    sink.stop();
    return true;
}

} // namespace

QByteArray SineToneBeeper::Tone(const QAudioFormat& format, int frequencyHz, int durationMs) {
    const int rate = format.sampleRate();
    const int channels = format.channelCount();
    const int bytes = format.bytesPerSample();
    if (rate <= 0 || channels <= 0 || bytes <= 0 || durationMs <= 0 || frequencyHz <= 0)
        return {};
    // Widened before multiplying, so long tones do not overflow an int. 48000 Hz for 100 ms gives
    // 4800 frames and a fade of 240.
    const qsizetype frames = qsizetype(rate) * durationMs / 1000;
    const qsizetype fade = std::max<qsizetype>(1, qsizetype(rate) * FadeMs / 1000);
    QByteArray out(frames * channels * bytes, '\0');
    for (qsizetype i = 0; i < frames; ++i) {
        // With those numbers frame 0 gets 0, frame 120 gets 0.5, frames 240 to 4559 get 1 and the
        // last gets 0. A tone shorter than two fades never reaches 1.
        const double envelope =
            std::min({1.0, double(i) / double(fade), double(frames - 1 - i) / double(fade)});
        const double v =
            Amplitude * envelope * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / rate);
        for (int c = 0; c < channels; ++c) {
            const qsizetype at = (i * channels + c) * bytes;
            switch (format.sampleFormat()) {
            case QAudioFormat::UInt8:
                // Unsigned samples rest at 128; at this amplitude they run from 90 to 166.
                Put(out, at, uint8_t(std::lround(128 + 127 * v)));
                break;
            case QAudioFormat::Int16:
                Put(out, at, int16_t(std::lround(32767 * v)));
                break;
            case QAudioFormat::Int32:
                Put(out, at, int32_t(std::llround(2147483647.0 * v)));
                break;
            case QAudioFormat::Float:
                Put(out, at, float(v));
                break;
            default:
                return {};
            }
        }
    }
    return out;
}

SineToneBeeper::SineToneBeeper() {
    // Without an application object the device stays null, and Beep then only waits.
    if (QCoreApplication::instance() != nullptr)
        device_ = QMediaDevices::defaultAudioOutput();
}

void SineToneBeeper::Beep(int frequencyHz, int durationMs, const std::atomic<bool>& stop) {
    if (durationMs <= 0)
        return;
    if (!device_.isNull() && frequencyHz > 0 && Play(device_, frequencyHz, durationMs, stop))
        return;
    Silence(durationMs, stop);
}
