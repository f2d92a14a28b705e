#pragma once
// The median and the 99th percentile of a benchmark's samples (nearest rank), as the
// frame benchmarks print them.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

struct Figures {
    double median = 0, p99 = 0;
};

inline Figures figures(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))]; };
    return {at(0.5), at(0.99)};
}

}  // namespace bench
