/*
 * Turns Ogg Vorbis bytes into a shared mono buffer the mixer can play. One of two decode()
 * versions is built, over vorbisfile or over stb_vorbis; both return mono floats with their rate,
 * or log one line through refuse() and return nothing. decode_ogg_clip() passes the floats to
 * resample_to_mix_rate() and wraps the result, and load_ogg_clip() adds reading the file. Nothing
 * is kept between calls.
 */
#include "platform/audio/ogg_clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>

#include "platform/os/log.hpp"

#ifdef MK_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#else
#include <stb/stb_vorbis.h>
#endif

namespace plat {

namespace {

struct Decoded {
    std::vector<float> mono;
    int rate = 0;
};

void refuse(std::string_view name, std::string_view why) {
    error_line("cannot load the sound clip " + std::string(name) + ": " + std::string(why) + "; it stays silent");
}

#ifdef MK_HAVE_VORBISFILE

// vorbisfile reads through these callbacks from the bytes in memory.
struct Reader {
    std::span<const unsigned char> bytes;
    std::size_t pos = 0;
};

// Follows fread: it returns whole items, so with 10 bytes left and items of 4 bytes it copies 8
// and returns 2. seek_cb() keeps pos within the bytes, so the subtraction cannot wrap.
std::size_t read_cb(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* r = static_cast<Reader*>(src);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (r->bytes.size() - r->pos) / size);
    std::memcpy(dst, r->bytes.data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}

int seek_cb(void* src, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r->pos) : ogg_int64_t(r->bytes.size());
    const ogg_int64_t to = base + offset;
    // The end itself is a valid target, since vorbisfile seeks there to learn the stream's length;
    // a refused seek leaves pos where it was.
    if (to < 0 || to > ogg_int64_t(r->bytes.size())) return -1;
    r->pos = std::size_t(to);
    return 0;
}

long tell_cb(void* src) { return long(static_cast<Reader*>(src)->pos); }

std::optional<Decoded> decode(std::span<const unsigned char> bytes, std::string_view name) {
    Reader reader{bytes};
    OggVorbis_File vf;
    const ov_callbacks cb{read_cb, seek_cb, nullptr, tell_cb};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) {
        refuse(name, "not an Ogg Vorbis stream");
        return std::nullopt;
    }
    Decoded out;
    const vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    out.rate = info ? int(info->rate) : 0;
    bool ok = channels > 0 && out.rate > 0;
    const char* why = ok ? nullptr : "no audio stream";
    // Counted in mono samples: 44100 Hz gives 13,230,000.
    const auto limit = std::size_t(MAX_CLIP_SECONDS * std::max(out.rate, 1));
    while (ok) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data; decoding resumes after it
        if (n < 0) {
            ok = false;
            why = "corrupt data";
            break;
        }
        // Chained streams may change their layout; every section is averaged by its own channel count.
        const vorbis_info* sec = ov_info(&vf, section);
        const int ch = sec ? sec->channels : channels;
        for (long i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < ch; ++c) s += pcm[c][i];
            out.mono.push_back(s / float(ch));
        }
        if (out.mono.size() > limit) {
            ok = false;
            why = "longer than the longest clip allowed";
        }
    }
    ov_clear(&vf);
    if (ok && out.mono.empty()) {
        ok = false;
        why = "no samples";
    }
    if (!ok) {
        refuse(name, why);
        return std::nullopt;
    }
    return out;
}

#else

std::optional<Decoded> decode(std::span<const unsigned char> bytes, std::string_view name) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    // The library allocates pcm with malloc and leaves freeing it to the caller, so each exit
    // below calls free, which accepts null.
    const int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
    if (frames <= 0 || channels <= 0 || rate <= 0) {
        std::free(pcm);
        refuse(name, "not an Ogg Vorbis stream");
        return std::nullopt;
    }
    if (double(frames) > MAX_CLIP_SECONDS * rate) {
        std::free(pcm);
        refuse(name, "longer than the longest clip allowed");
        return std::nullopt;
    }
    Decoded out;
    out.rate = rate;
    out.mono.resize(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        float s = 0;
        for (int c = 0; c < channels; ++c) s += pcm[std::size_t(i) * channels + c];
        // Scales and averages in one division: stereo samples 16384 and 0 give 16384 / 65536 =
        // 0.25.
        out.mono[std::size_t(i)] = s / (32768.0f * float(channels));
    }
    std::free(pcm);
    return out;
}

#endif

// The clamp matters after resampling, where the filter can overshoot full scale at sharp edges:
// 1.0 becomes 32767, and so does 1.1.
std::int16_t to_i16(double v) { return std::int16_t(std::lrint(std::clamp(v * 32767.0, -32768.0, 32767.0))); }

// The resampling filter: a sinc with ZEROS zero crossings on each side under a
// Blackman window, tabulated at TABLE_STEPS points per crossing and read with
// linear interpolation. Its pass band ends at PASS of the lower Nyquist limit,
// so the transition band lies below that limit and nothing folds back.
constexpr int ZEROS = 32;
constexpr int TABLE_STEPS = 256;
constexpr double PASS = 0.92;

std::vector<double> kernel_table() {
    // The two extra entries stay 0. They let a reader exactly ZEROS crossings out, at index 8192,
    // still interpolate with entry 8193.
    std::vector<double> t(ZEROS * TABLE_STEPS + 2);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const double u = double(i) / TABLE_STEPS;  // in zero crossings
        if (u >= ZEROS) continue;
        const double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
        // Runs from pi/2 at the centre, where the window is 1, to pi at the last crossing, where
        // it is 0.
        const double w = 0.5 * std::numbers::pi * (1.0 + u / ZEROS);  // Blackman, centred
        t[i] = sinc * (0.42 - 0.5 * std::cos(2 * w) + 0.08 * std::cos(4 * w));
    }
    return t;
}

}  // namespace

std::vector<std::int16_t> resample_to_mix_rate(std::span<const float> mono, int rate) {
    std::vector<std::int16_t> out;
    if (rate <= 0 || mono.empty()) return out;
    if (rate == MIX_RATE) {
        out.reserve(mono.size());
        for (float v : mono) out.push_back(to_i16(v));
        return out;
    }
    const std::vector<double> table = kernel_table();
    const double step = double(rate) / MIX_RATE;                           // input samples per output sample
    // From 44100 Hz, step is 2, cutoff 0.46 and half about 69.6, so an output sample away from the
    // ends draws on about 139 input samples. When the rate rises, the input's own Nyquist limit is
    // the lower one and cutoff stays 0.92.
    const double cutoff = PASS * std::min(1.0, double(MIX_RATE) / rate);  // of the input's Nyquist limit
    const double half = ZEROS / cutoff;                                    // filter half-width, input samples
    const auto n_out = std::size_t(double(mono.size()) * MIX_RATE / rate);
    const auto n_in = std::int64_t(mono.size());
    out.reserve(n_out);
    for (std::size_t j = 0; j < n_out; ++j) {
        const double t = double(j) * step;
        // Near either end of the clip the sum covers fewer samples, as if silence surrounded it.
        const auto lo = std::max<std::int64_t>(0, std::int64_t(std::ceil(t - half)));
        const auto hi = std::min<std::int64_t>(n_in - 1, std::int64_t(std::floor(t + half)));
        double acc = 0;
        for (std::int64_t k = lo; k <= hi; ++k) {
            // With cutoff 0.46 an input sample at distance 1 gives 117.76: entry 117 moved 0.76 of
            // the way to entry 118.
            const double u = std::abs(t - double(k)) * cutoff * TABLE_STEPS;
            const auto i = std::size_t(u);
            const double frac = u - double(i);
            const double w = table[i] + (table[i + 1] - table[i]) * frac;
            acc += double(mono[std::size_t(k)]) * w;
        }
        // The stretched kernel's weights sum to about 1 / cutoff, so this factor restores the
        // original loudness.
        out.push_back(to_i16(acc * cutoff));
    }
    return out;
}

AudioBufferRef decode_ogg_clip(std::span<const unsigned char> bytes, std::string_view name) {
    std::optional<Decoded> d = decode(bytes, name);
    if (!d) return nullptr;
    return make_audio_buffer(resample_to_mix_rate(d->mono, d->rate));
}

AudioBufferRef load_ogg_clip(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        refuse(path.string(), "no such file");
        return nullptr;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        refuse(path.string(), "read error");
        return nullptr;
    }
    // The span is only a view of bytes, which must live until the call returns; the buffer it
    // makes holds its own samples.
    return decode_ogg_clip(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                           path.string());
}

}  // namespace plat
