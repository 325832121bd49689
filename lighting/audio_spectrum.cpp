/*
 * Turns 1024 interleaved 16-bit values into a magnitude spectrum, then into 25 band levels.
 * analyseBlock offsets the samples, runs an in-place radix-2 FFT and keeps bins 1-499, capped at
 * kSpectrumLimit. bandLevels takes the loudest bin in each band and maps it onto a log scale; the
 * bin ranges come from bandEdges, which is computed once on first use. SpectrumBlocks keeps a
 * partial block between feed calls, so packets of any length can be passed in.
 */
#include "lighting/audio_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vizor {
namespace {

// 2 pi as the analyser has always taken it.
constexpr double kTwoPi = 6.2831852;
constexpr int kFirstBin = 1;

// This is an iterative radix-2 transform, so it needs n to be a power of two. The first loop steps
// j as a bit-reversed counter and swaps each pair once; for n = 8, index 1 pairs with 4 and index
// 3 with 6. Each later pass merges butterflies of twice the previous length.
void fft(std::array<std::complex<double>, kSpectrumPoints>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        // kTwoPi is slightly below 2 pi, so every twiddle angle is a little short of an exact root
        // of unity.
        const double angle = -kTwoPi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += length) {
            // Twiddles by recurrence, as the analyser computes them.
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[start + k];
                const std::complex<double> v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Each edge is 500^(b/25), rounded and forced at least one bin above the previous edge, so no band
// is empty. For b = 1, 500^0.04 ≈ 1.28 rounds to 1 and is lifted to 2. The last edge is pinned to
// 500.
const std::array<int, kBandCount + 1>& bandEdges() {
    static const std::array<int, kBandCount + 1> edges = [] {
        std::array<int, kBandCount + 1> e{};
        const double span = std::log(static_cast<double>(kSpectrumBins) / kFirstBin);
        e[0] = kFirstBin;
        for (int b = 1; b <= kBandCount; ++b) {
            const int edge = static_cast<int>(std::lround(kFirstBin * std::exp(span * b / kBandCount)));
            e[static_cast<size_t>(b)] = std::max(edge, e[static_cast<size_t>(b - 1)] + 1);
        }
        e[kBandCount] = static_cast<int>(kSpectrumBins);
        return e;
    }();
    return edges;
}

}  // namespace

Spectrum analyseBlock(std::span<const int16_t, kSpectrumPoints> samples) {
    std::array<std::complex<double>, kSpectrumPoints> a;
    for (size_t i = 0; i < kSpectrumPoints; ++i) {
        // The sample less 32768 taken as an unsigned 32-bit number: a constant offset that only
        // reaches bin 0, which is not used.
        const auto shifted = static_cast<uint32_t>(static_cast<int32_t>(samples[i]) - 32768);
        a[i] = {static_cast<double>(shifted), 0.0};
    }
    fft(a);
    Spectrum out{};
    for (size_t k = 1; k < kSpectrumBins; ++k) {
        // Dividing by 1024 under the root gives |X_k| / 32. out[0] stays 0 from the
        // value-initialised array.
        const double magnitude = std::sqrt(std::norm(a[k]) / static_cast<double>(kSpectrumPoints));
        // Magnitudes of 8192 or more become the cap; smaller ones are truncated toward zero.
        out[k] = magnitude >= kSpectrumLimit ? kSpectrumLimit : static_cast<int32_t>(magnitude);
    }
    return out;
}

// A band outside 0-24 gets the empty range {0, 0}.
BandRange bandRange(int band) {
    const auto& e = bandEdges();
    if (band < 0 || band >= kBandCount)
        return {0, 0};
    return {e[static_cast<size_t>(band)], e[static_cast<size_t>(band + 1)]};
}

BandArray bandLevels(const Spectrum& spectrum) {
    // The scale is 2000 / log2(8193), so a loudest bin of 8192 gives 2000 and a bin of 63 gives
    // 2000 × 6 / 13.0 ≈ 923.
    static const double scale = kBandFullScale / std::log2(kSpectrumLimit + 1.0);
    BandArray out{};
    for (int b = 0; b < kBandCount; ++b) {
        const BandRange r = bandRange(b);
        int32_t loudest = 0;
        for (int k = r.first; k < r.end; ++k)
            loudest = std::max(loudest, spectrum[static_cast<size_t>(k)]);
        out[static_cast<size_t>(b)] = static_cast<int32_t>(std::lround(scale * std::log2(1.0 + loudest)));
    }
    return out;
}

std::vector<Spectrum> SpectrumBlocks::feed(std::span<const int16_t> samples) {
    std::vector<Spectrum> out;
    while (!samples.empty()) {
        // Only what fits in the current block is taken. With 1000 values pending and a 100-value
        // packet, 24 complete the block and 76 start the next one.
        const size_t take = std::min(samples.size(), kSpectrumPoints - fill_);
        std::copy_n(samples.begin(), take, block_.begin() + static_cast<long>(fill_));
        fill_ += take;
        samples = samples.subspan(take);
        if (fill_ == kSpectrumPoints) {
            // block_ can be refilled straight away because analyseBlock copies its values into its
            // own complex array.
            out.push_back(analyseBlock(block_));
            fill_ = 0;
        }
    }
    return out;
}

std::vector<int16_t> samplesFromBytes(std::span<const uint8_t> bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return out;
}

}  // namespace vizor
