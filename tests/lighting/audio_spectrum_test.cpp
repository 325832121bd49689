// The analyser on generated blocks: where a tone peaks, silence, the 8192 limit, the band split,
// short packets, and band levels handed between threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "lighting/audio_spectrum.h"

using namespace vizor;

namespace {

// Interleaved stereo at `rate`, the same tone on both channels.
std::vector<int16_t> stereoTone(double hz, double rate, double amplitude, size_t frames) {
    // Feeds generated 16-bit samples through analyseBlock, bandLevels, SpectrumBlocks and
    // BandLevels. analyseBlock takes exactly kSpectrumPoints interleaved values and returns a
    // Spectrum whose values cap at kSpectrumLimit. bandLevels folds bins 1-499 into kBandCount
    // contiguous bands. SpectrumBlocks buffers packets of any length and emits a spectrum for each
    // full block. BandLevels hands whole band sets between threads, and take clears what it
    // returns. stereoTone writes each rounded sample twice so both channels carry the same tone.
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

size_t loudestBin(const Spectrum& s) {
    // The search starts at bin 1 so the DC bin cannot win, and it returns the first maximum.
    return static_cast<size_t>(std::max_element(s.begin() + 1, s.end()) - s.begin());
}

}  // namespace

TEST(AudioSpectrum, AToneOnBothStereoChannelsPeaksInItsBin) {
    // 1024 interleaved values of 48 kHz stereo span 512 frames: bin k is k x 93.75 Hz.
    struct Case {
        double hz;
        size_t bin;
    };
    // 1875 / 93.75 = 20, 937.5 / 93.75 = 10 and 4687.5 / 93.75 = 50, so each tone lands exactly on
    // a bin.
    for (const Case& c : {Case{1875.0, 20}, Case{937.5, 10}, Case{4687.5, 50}}) {
        SCOPED_TRACE(c.hz);
        // 512 stereo frames give 1024 values, one whole block.
        const auto samples = stereoTone(c.hz, 48000, 300, 512);
        const Spectrum s = analyseBlock(std::span<const int16_t, kSpectrumPoints>(samples.data(), kSpectrumPoints));
        EXPECT_EQ(loudestBin(s), c.bin);
        EXPECT_EQ(s[0], 0);
    }
}

TEST(AudioSpectrum, AConstantGivesZerosFromBinOne) {
    // The constants run from zero to both extremes, so any DC offset, even -32768, must leave
    // every bin at zero.
    for (int16_t value : {int16_t{0}, int16_t{-32768}, int16_t{12345}, int16_t{32767}}) {
        SCOPED_TRACE(value);
        const std::vector<int16_t> samples(kSpectrumPoints, value);
        const Spectrum s = analyseBlock(std::span<const int16_t, kSpectrumPoints>(samples.data(), kSpectrumPoints));
        EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0) << "bin " << loudestBin(s);
        const BandArray levels = bandLevels(s);
        EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](int32_t v) { return v == 0; }));
    }
}

TEST(AudioSpectrum, AFullScaleSquareWaveHitsTheLimitInLowBins) {
    std::vector<int16_t> samples(kSpectrumPoints);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 64) % 2 ? int16_t{-32768} : int16_t{32767};
    const Spectrum s = analyseBlock(std::span<const int16_t, kSpectrumPoints>(samples.data(), kSpectrumPoints));
    EXPECT_EQ(s[8], kSpectrumLimit);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), kSpectrumLimit);
    EXPECT_EQ(bandLevels(s)[static_cast<size_t>(kBandCount / 2)] > 0, true);
}

TEST(AudioSpectrum, BandsCoverBinsOneTo499InOrder) {
    // Each band must start where the previous one ended, so together the bands tile bins 1-499
    // with no gap or overlap.
    int expectedFirst = 1;
    for (int b = 0; b < kBandCount; ++b) {
        SCOPED_TRACE(b);
        const BandRange r = bandRange(b);
        EXPECT_EQ(r.first, expectedFirst);
        EXPECT_GT(r.end, r.first);
        expectedFirst = r.end;
    }
    EXPECT_EQ(expectedFirst, 500);
    // A single full-scale bin must light exactly the one band containing it, at kBandFullScale.
    Spectrum s{};
    s[20] = kSpectrumLimit;
    const BandArray levels = bandLevels(s);
    int lit = 0;
    for (int b = 0; b < kBandCount; ++b)
        if (levels[static_cast<size_t>(b)]) {
            ++lit;
            EXPECT_EQ(levels[static_cast<size_t>(b)], kBandFullScale);
            EXPECT_LE(bandRange(b).first, 20);
            EXPECT_GT(bandRange(b).end, 20);
        }
    EXPECT_EQ(lit, 1);
}

TEST(AudioSpectrum, ShortPacketsWaitForTheRestOfTheirBlock) {
    const auto samples = stereoTone(1875.0, 48000, 300, 1024);  // two blocks' worth
    SpectrumBlocks blocks;
    // Packets of 7, 1000, 1, ... values: never read past any of them.
    size_t at = 0;
    std::vector<Spectrum> got;
    // The sizes total 2048 values, two blocks. The odd packets of 7 and 1 leave partial counts
    // that must be kept for the next feed.
    for (size_t size : {size_t{7}, size_t{1000}, size_t{1}, size_t{500}, size_t{540}}) {
        const std::vector<int16_t> packet(samples.begin() + static_cast<long>(at),
                                          samples.begin() + static_cast<long>(at + size));
        for (const Spectrum& s : blocks.feed(packet))
            got.push_back(s);
        at += size;
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(blocks.pending(), 0u);
    EXPECT_EQ(loudestBin(got[0]), 20u);
    // Three values are too few for a block and stay pending.
    EXPECT_EQ(blocks.feed(std::vector<int16_t>(3)).size(), 0u);
    EXPECT_EQ(blocks.pending(), 3u);
    // Bytes pair little-endian into samples, and the trailing odd byte yields no sample.
    EXPECT_EQ(samplesFromBytes(std::vector<uint8_t>{0x34, 0x12, 0xFF}), (std::vector<int16_t>{0x1234}));
}

TEST(AudioSpectrum, BandLevelsCrossThreadsWhole) {
    // A writer puts sets whose 25 values are all equal; a reader must never see a mixed set.
    BandLevels levels;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Each of the 20000 sets has every value equal to n, so a set mixing two writes would show
        // unequal values.
        for (int32_t n = 1; n <= 20000; ++n) {
            BandArray a;
            a.fill(n);
            levels.put(a, false);
        }
        done = true;
    });
    int mixed = 0;
    // The reader polls take until the writer finishes and counts every set that is not uniform.
    while (!done) {
        const BandArray a = levels.take();
        if (!std::all_of(a.begin(), a.end(), [&](int32_t v) { return v == a[0]; }))
            ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
    // Taken levels are gone. (The reader may already have taken the writer's last set.)
    BandArray last;
    last.fill(7);
    levels.put(last, false);
    // The first take returns the set, and the second finds it gone and gives zeros.
    EXPECT_EQ(levels.take()[0], 7);
    EXPECT_EQ(levels.take()[0], 0);
}
