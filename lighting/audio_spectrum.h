#pragma once
// The audio analyser: blocks of 1024 interleaved 16-bit values become a 500-bin magnitude
// spectrum (a 1024-point FFT in double), and the spectrum becomes the keyboard's 25 band levels.
//
// Bin k of a block covers k x (rate x channels) / 1024 Hz of the interleaved stream: for 48 kHz
// stereo with the same signal on both channels, k x 93.75 Hz.
//
// Bands (ours): 25 bands over bins 1-499 with edges spaced evenly on a log scale (each band at
// least one bin); a band's level is its loudest bin on a log scale, 2000 x log2(1 + m) / log2(8193),
// so 0 stays 0 and the 8192 limit gives 2000: ordinary music reaches the limit in many bins, and
// the log scale keeps quiet and loud passages apart.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "lighting/band_levels.h"

namespace vizor {

inline constexpr size_t kSpectrumPoints = 1024;
inline constexpr size_t kSpectrumBins = 500;
inline constexpr int32_t kSpectrumLimit = 8192;
using Spectrum = std::array<int32_t, kSpectrumBins>;

// Value 0 is always 0; value k (1-499) the magnitude of bin k, at most 8192.
Spectrum analyseBlock(std::span<const int16_t, kSpectrumPoints> samples);

// The first and one-past-last bin of band b.
struct BandRange {
    int first, end;
};
BandRange bandRange(int band);
BandArray bandLevels(const Spectrum& spectrum);

// Cuts a stream of packets into 1024-value blocks. A short packet is kept until more values
// come; nothing is read past a packet's end.
class SpectrumBlocks {
public:
    // The spectra of the blocks the packet completes, in order.
    std::vector<Spectrum> feed(std::span<const int16_t> samples);
    size_t pending() const { return fill_; }

private:
    std::array<int16_t, kSpectrumPoints> block_{};
    size_t fill_ = 0;
};

// Raw little-endian 16-bit bytes to samples (an odd last byte is dropped).
std::vector<int16_t> samplesFromBytes(std::span<const uint8_t> bytes);

}  // namespace vizor
