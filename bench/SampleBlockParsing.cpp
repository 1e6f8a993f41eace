// Parsing of sample blocks as the reader thread does it, in samples per second (one sample: one
// value of every enabled sensor). The platform streams at most 4095 samples per second (a
// 12-bit rate); parsing must reach at least 1000 times that, 4.095M/s.

#include "platform/HDConnectionData.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Connection data as a set-up for the given sensors and block size leaves it, with buffers of
// an unbounded acquisition.
void SetUp(HDConnectionData& data, int sensors, int samplesPerBlock) {
    for (int k = 0; k < sensors; ++k)
        data.EnabledChannels[size_t(k)] = {&data.Channels[size_t(k)], uint8_t(k)};
    data.ChannelCount = uint8_t(sensors);
    data.SamplesPerBlock = uint8_t(samplesPerBlock);
    data.SampleRate = 1200;
    data.Duration = 0;
    for (auto& channel : data.Channels)
        channel.assign(50000, 0);
}

std::vector<uint8_t> Block(int sensors, int samplesPerBlock) {
    std::vector<uint8_t> block{0x7F, 0x06, 0x00};
    for (int i = 0; i < sensors * samplesPerBlock; ++i) {
        const auto v = uint16_t(30000 + 37 * i);
        block.push_back(uint8_t(v >> 8));
        block.push_back(uint8_t(v));
    }
    block.push_back(0x00);
    block.push_back(0xFE);
    return block;
}

void Report(benchmark::State& state, int samplesPerBlock) {
    const double samples = double(state.iterations()) * samplesPerBlock;
    state.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
}

// ParseBlock alone.
void BM_ParseBlock(benchmark::State& state) {
    const int sensors = int(state.range(0));
    const int samplesPerBlock = int(state.range(1));
    HDConnectionData data;
    SetUp(data, sensors, samplesPerBlock);
    const std::vector<uint8_t> block = Block(sensors, samplesPerBlock);
    for (auto _ : state)
        benchmark::DoNotOptimize(data.ParseBlock(block.data()));
    Report(state, samplesPerBlock);
}

// The reader thread's whole step after a driver read: the gate, the block checks, the parsing
// and the duration check.
void BM_ReaderBlockStep(benchmark::State& state) {
    const int sensors = int(state.range(0));
    const int samplesPerBlock = int(state.range(1));
    HDConnectionData data;
    SetUp(data, sensors, samplesPerBlock);
    data.BeginAcquisition();
    data.SetReadEvent();
    const std::vector<uint8_t> block = Block(sensors, samplesPerBlock);
    for (auto _ : state) {
        const auto ticket = data.WaitForRead();
        benchmark::DoNotOptimize(data.FinishRead(*ticket, block.data(), true, ticket->length));
    }
    Report(state, samplesPerBlock);
}

} // namespace

BENCHMARK(BM_ParseBlock)->Args({4, 10})->Args({3, 10})->Args({4, 39})->Args({4, 1});
BENCHMARK(BM_ReaderBlockStep)->Args({4, 10})->Args({4, 39})->Args({4, 1});

BENCHMARK_MAIN();
