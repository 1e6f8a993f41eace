#include "measurement/SineToneBeeper.h"

#include "measurement/BeepThread.h"

#include <QAudioFormat>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

QAudioFormat Format(int rate, int channels, QAudioFormat::SampleFormat sample) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sample);
    return format;
}

template <typename T> T At(const QByteArray& bytes, qsizetype index) {
    T value;
    std::memcpy(&value, bytes.constData() + index * qsizetype(sizeof(T)), sizeof(T));
    return value;
}

TEST(SineToneBeeperTest, ToneHasTheFrequencyLengthAndAFadedStart) {
    const QByteArray tone = SineToneBeeper::Tone(Format(8000, 1, QAudioFormat::Int16), 1000, 100);
    ASSERT_EQ(tone.size(), 800 * 2);
    int crossings = 0;
    int peak = 0;
    for (qsizetype i = 1; i < 800; ++i) {
        const int16_t a = At<int16_t>(tone, i - 1);
        const int16_t b = At<int16_t>(tone, i);
        if ((a < 0) != (b < 0))
            ++crossings;
        peak = std::max(peak, std::abs(int(b)));
    }
    // 1000 Hz for 0.1 s: 100 periods, two sign changes each.
    EXPECT_NEAR(crossings, 200, 3);
    EXPECT_NEAR(peak, 0.3 * 32767, 0.02 * 32767);
    EXPECT_EQ(At<int16_t>(tone, 0), 0);
    EXPECT_LT(std::abs(At<int16_t>(tone, 799)), 200);
}

TEST(SineToneBeeperTest, EveryChannelOfAFloatFormatCarriesTheSameTone) {
    const QByteArray tone = SineToneBeeper::Tone(Format(48000, 2, QAudioFormat::Float), 800, 50);
    ASSERT_EQ(tone.size(), 2400 * 2 * 4);
    for (qsizetype i = 0; i < 2400; ++i)
        ASSERT_EQ(At<float>(tone, 2 * i), At<float>(tone, 2 * i + 1)) << i;
    EXPECT_GT(At<float>(tone, 2 * 1215), 0.1f);
}

TEST(SineToneBeeperTest, NoToneForAFormatItCannotWrite) {
    EXPECT_TRUE(SineToneBeeper::Tone(QAudioFormat(), 800, 100).isEmpty());
    EXPECT_TRUE(SineToneBeeper::Tone(Format(8000, 1, QAudioFormat::Int16), 800, 0).isEmpty());
}

TEST(SineToneBeeperTest, BeepingNeverFailsAndEndsWhenTold) {
    // Whatever audio this machine has (usually none): it returns, early when told to stop.
    SineToneBeeper beeper;
    std::atomic<bool> stop{false};
    beeper.Beep(1000, 30, stop);
    stop = true;
    const auto start = std::chrono::steady_clock::now();
    beeper.Beep(1000, 60000, stop);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(SineToneBeeperTest, PlaysOnABeepThread) {
    // The beep thread is not a Qt thread: the tone is made and played there all the same, and
    // ending the thread in the middle of a long tone ends the tone.
    const auto start = std::chrono::steady_clock::now();
    {
        BeepThread thread(std::make_shared<SineToneBeeper>());
        thread.Play(800, 100, 0);
        thread.Play(1000, 60000, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

} // namespace
