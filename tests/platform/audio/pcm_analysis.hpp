#pragma once
// Measurements of 16-bit PCM for the audio tests: level, pitch and spectrum.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace pcm {

inline double peak(std::span<const std::int16_t> s) {
    int m = 0;
    for (std::int16_t v : s) m = std::max(m, std::abs(int(v)));
    return m / 32767.0;
}

inline double rms(std::span<const std::int16_t> s) {
    if (s.empty()) return 0;
    double acc = 0;
    for (std::int16_t v : s) acc += double(v) * v;
    return std::sqrt(acc / double(s.size())) / 32767.0;
}

inline double dbfs(double level) { return level > 0 ? 20.0 * std::log10(level) : -INFINITY; }

/// Largest difference between neighbouring samples.
inline int max_step(std::span<const std::int16_t> s) {
    int m = 0;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(int(s[i]) - int(s[i - 1])));
    return m;
}

/// Frequency from the zero crossings in [from, to): the time between the first
/// and the last upward crossing (interpolated between samples) over the cycles
/// in between. 0 when fewer than two crossings.
inline double zero_crossing_hz(std::span<const std::int16_t> s, std::size_t from, std::size_t to, int rate) {
    to = std::min(to, s.size());
    double first = -1, last = -1;
    int cycles = -1;
    for (std::size_t i = from + 1; i < to; ++i) {
        const double a = s[i - 1], b = s[i];
        if (a < 0 && b >= 0) {
            const double t = double(i - 1) + (-a) / (b - a);
            if (first < 0) first = t;
            last = t;
            ++cycles;
        }
    }
    if (cycles < 1 || last <= first) return 0;
    return cycles * rate / (last - first);
}

/// Magnitude spectrum of the samples (zero-padded to a power of two ≥ min_size),
/// one value per bin from 0 to the Nyquist frequency.
inline std::vector<double> spectrum(std::span<const std::int16_t> s, std::size_t min_size = 1 << 15) {
    std::size_t n = 1;
    while (n < std::max(min_size, s.size())) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < s.size(); ++i) a[i] = s[i] / 32767.0;
    // Iterative radix-2 FFT.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * std::numbers::pi / double(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    std::vector<double> mag(n / 2 + 1);
    for (std::size_t i = 0; i < mag.size(); ++i) mag[i] = std::abs(a[i]);
    return mag;
}

/// Frequency of the strongest bin above `min_hz`.
inline double main_frequency(std::span<const std::int16_t> s, int rate, double min_hz = 20) {
    const std::vector<double> mag = spectrum(s);
    const double bin_hz = double(rate) / double(2 * (mag.size() - 1));
    std::size_t best = std::size_t(min_hz / bin_hz);
    for (std::size_t i = best; i < mag.size(); ++i)
        if (mag[i] > mag[best]) best = i;
    return double(best) * bin_hz;
}

/// The frequency below which half of the signal's power lies.
inline double median_frequency(std::span<const std::int16_t> s, int rate) {
    const std::vector<double> mag = spectrum(s);
    const double bin_hz = double(rate) / double(2 * (mag.size() - 1));
    double total = 0;
    for (std::size_t i = 1; i < mag.size(); ++i) total += mag[i] * mag[i];
    double acc = 0;
    for (std::size_t i = 1; i < mag.size(); ++i) {
        acc += mag[i] * mag[i];
        if (acc >= total / 2) return double(i) * bin_hz;
    }
    return rate / 2.0;
}

}  // namespace pcm
