/*
 * Records a run as its start conditions plus frame deltas and inputs, and plays such a record
 * again to learn its outcome. capture_replay_start() gathers the start, RunRecorder collects
 * inputs and frames, and ReplayFrameWriter packs them into bytes that RunReplay::decode() reads
 * back under strict limits. replay_run() then rebuilds the game without a screen, feeds it the
 * same inputs and deltas in the same order, and returns a verdict whose outcome claim_mismatch()
 * can compare with a claim. Writer and reader must change together, as each byte form and start
 * key appears in both.
 */
#include "scripts/run_replay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/frame_loop.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/headless_services.hpp"
#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/ghost.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

// Were the two rates to differ, the loop's deltas would no longer match whole ticks here, and
// decode() would test its tick counts against a MAX_TICKS of another unit.
static_assert(RunReplay::TICKS_PER_SECOND == plat::FrameLoop::TICKS_PER_SECOND);

namespace {

using nlohmann::json;

// The top two bits choose the op and the low six carry a number: 0x43 is a frame of 3 ticks with
// inputs after it, 0x80 is one repeat. The raw ops are whole byte values, so 0xC2 to 0xFF remain
// unknown ops.
constexpr std::uint8_t OP_TICKS = 0x00, OP_TICKS_INPUTS = 0x40, OP_REPEAT = 0x80, OP_RAW = 0xC0,
                       OP_RAW_INPUTS = 0xC1;
// Six bits hold 0 to 63, and the count is stored less one, hence 64.
constexpr std::size_t MAX_REPEAT = 64;
constexpr std::int64_t MAX_BEST_M = 1'000'000'000;
constexpr std::int64_t MAX_GIFTS = 1000;
constexpr std::size_t MAX_SKIN_CHARS = 64;
/// Real time zones lie within -12 h and +14 h of UTC.
constexpr std::int64_t MAX_UTC_OFFSET_S = 15 * 3600;

// The web build's standard library has no std::bit_cast yet.
std::uint64_t bits_of(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
double double_of(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02.
void put_varint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char(std::uint8_t(v) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Returns false when the input ends inside a number or when ten bytes pass without a last one. The
// position has moved on even then, so a caller must give up after a failure.
bool get_varint(std::string_view in, std::size_t& at, std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const std::uint8_t b = std::uint8_t(in[at++]);
        v |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

/// The whole number of ticks `dt` is, when it is exactly that many.
std::optional<std::uint8_t> whole_ticks(double dt) {
    // Written as a negated comparison so that a NaN is turned away too.
    if (!(dt >= 0.0) || dt > plat::FrameLoop::MAX_DELTA) return std::nullopt;
    const double n = std::round(dt * double(RunReplay::TICKS_PER_SECOND));
    // The division is the one decode() does, so a delta takes the short form only if it comes back
    // as the same value. Counts above 63 do not fit the op's six bits.
    if (n > 63.0 || n / double(RunReplay::TICKS_PER_SECOND) != dt) return std::nullopt;
    return std::uint8_t(n);
}

void put_raw(std::string& out, double dt) {
    const std::uint64_t bits = bits_of(dt);
    // Shifting puts the lowest byte first whatever the machine's byte order; decode() gathers the
    // bytes the same way.
    for (int i = 0; i < 8; ++i) out.push_back(char(std::uint8_t(bits >> (8 * i))));
}

void append_repeats(std::string& out, std::size_t repeats) {
    // Five repeats become 0x84. Zero has no form of its own and writes nothing.
    if (repeats > 0) out.push_back(char(OP_REPEAT | (repeats - 1)));
}

// The high bit marks that another input follows, so inputs of values 1 and 2 are written as 0x81
// 0x02. An empty list leaves no mark, which is why the frame's op has to tell whether inputs
// follow.
void put_inputs(std::string& out, const RunInput* in, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(char(std::uint8_t(in[i]) | (i + 1 < n ? 0x80 : 0x00)));
}

/// One frame's op, delta and inputs.
void put_frame(std::string& out, double dt, const RunInput* in, std::size_t n) {
    if (const auto ticks = whole_ticks(dt)) {
        out.push_back(char((n ? OP_TICKS_INPUTS : OP_TICKS) | *ticks));
    } else {
        out.push_back(char(n ? OP_RAW_INPUTS : OP_RAW));
        put_raw(out, dt);
    }
    put_inputs(out, in, n);
}

json tiers_json(const std::map<std::string, std::int64_t>& m) {
    json j = json::object();
    for (const auto& [k, v] : m) j[k] = v;
    return j;
}

// The keys must match those read_start() asks for, since it refuses a start that lacks one. The
// JSON object sorts its keys, so the order of these assignments does not affect the bytes.
json start_json(const ReplayStart& s) {
    json j = json::object();
    j["rules"] = RunReplay::RULES;
    j["uid"] = s.uid;
    j["mode"] = run_mode_name(s.mode);
    j["seed"] = s.seed;
    j["t0"] = s.start_unix;
    j["tz"] = s.utc_offset_s;
    j["date"] = s.date;
    j["upgrades"] = tiers_json(s.upgrades);
    j["wards"] = tiers_json(s.wards);
    j["raven"] = tiers_json(s.raven);
    j["gift_rowan"] = s.gift_rowan;
    j["gift_salt"] = s.gift_salt;
    j["runs"] = s.runs_completed;
    j["tutorial_seen"] = s.tutorial_seen;
    j["ragnarok"] = s.ragnarok_resets;
    j["skin"] = s.skin;
    j["best_m"] = s.best_distance_m;
    j["marks"] = s.marks_found;
    j["mods"] = {{"shard", s.shard_mult}, {"gain", s.morvath_gain_mult}, {"density", s.obstacle_density},
                 {"blood_moon", s.blood_moon}, {"halloween", s.halloween}};
    return j;
}

/// The magic, the version and the start: the bytes before the frames.
std::string encode_start(const ReplayStart& s) {
    std::string out(RunReplay::MAGIC);
    out.push_back(char(RunReplay::VERSION));
    const std::string head = start_json(s).dump();
    // The length goes first because the frames follow the JSON directly, with no mark between
    // them.
    put_varint(out, head.size());
    out += head;
    return out;
}

// ---- reading the start: every key present, of its type, within its range

struct StartReader {
    const json& j;
    std::string& error;

    // Keeps the first message and returns false, so a reader can report and fail in one
    // expression.
    bool fail(const std::string& e) {
        if (error.empty()) error = e;
        return false;
    }
    bool whole(const json& o, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_number_integer()) return fail(std::string("start: \"") + key + "\" is not a whole number");
        // An unsigned value above INT64_MAX would turn negative when read as signed, and could
        // then pass for a seed, whose range is all of int64. It is caught before the conversion.
        const bool huge = it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX);
        const std::int64_t v = huge ? 0 : it->get<std::int64_t>();
        if (huge || v < lo || v > hi) return fail(std::string("start: \"") + key + "\" is out of range");
        out = v;
        return true;
    }
    bool truth(const json& o, const char* key, bool& out) {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_boolean()) return fail(std::string("start: \"") + key + "\" is not true or false");
        out = it->get<bool>();
        return true;
    }
    bool text(const json& o, const char* key, std::size_t max, std::string& out) {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_string()) return fail(std::string("start: \"") + key + "\" is not a text");
        out = it->get<std::string>();
        // The limit counts bytes, not characters.
        if (out.size() > max) return fail(std::string("start: \"") + key + "\" is too long");
        return true;
    }
    bool factor(const json& o, const char* key, double& out) {
        const auto it = o.find(key);
        // Whole numbers are accepted as well, so a factor written as 1 reads as 1.0.
        if (it == o.end() || !it->is_number()) return fail(std::string("start: \"") + key + "\" is not a number");
        out = it->get<double>();
        if (!std::isfinite(out) || out < 0.0 || out > 100.0) return fail(std::string("start: \"") + key + "\" is out of range");
        return true;
    }
    template <std::size_t N>
    bool tiers(const char* key, const std::array<std::string_view, N>& order, std::int64_t max,
               std::map<std::string, std::int64_t>& out) {
        const auto it = j.find(key);
        // The size must be exactly N and each id is looked up below, so for N different ids a
        // surplus key cannot slip through.
        if (it == j.end() || !it->is_object() || it->size() != N)
            return fail(std::string("start: \"") + key + "\" does not hold the " + std::to_string(N) + " tiers");
        out.clear();
        for (std::string_view id : order) {
            std::int64_t v = 0;
            if (!whole(*it, std::string(id).c_str(), 0, max, v)) return false;
            out[std::string(id)] = v;
        }
        return true;
    }
};

// Accepts lower case alone, which is what capture_replay_start() prints.
bool is_hex_uid(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Tests the shape and not the calendar: a month of 99 passes here, and it is replay_run() that
// compares the text with the clock's date.
bool is_date_key(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

std::optional<ReplayStart> read_start(const json& j, std::string& error) {
    StartReader r{j, error};
    ReplayStart s;
    std::int64_t rules = 0, v = 0;
    // The rules number is read before the rest, so a replay of other rules is named as such and
    // does not fail on some field that those rules lack or bound differently.
    if (!r.whole(j, "rules", 0, INT32_MAX, rules)) return std::nullopt;
    if (rules != RunReplay::RULES) {
        error = "replay of other run rules (" + std::to_string(rules) + ", this game plays " +
                std::to_string(RunReplay::RULES) + ")";
        return std::nullopt;
    }
    std::string mode;
    // The chain stops at the first field that fails, and its message is the one reported.
    if (!r.text(j, "uid", 32, s.uid) || !r.text(j, "mode", 8, mode) ||
        !r.whole(j, "seed", INT64_MIN, INT64_MAX, s.seed) ||
        !r.whole(j, "t0", 0, std::int64_t(1) << 40, s.start_unix) ||
        !r.whole(j, "tz", -MAX_UTC_OFFSET_S, MAX_UTC_OFFSET_S, s.utc_offset_s) || !r.text(j, "date", 10, s.date) ||
        !r.tiers("upgrades", UPGRADE_ORDER, MAX_TIER, s.upgrades) || !r.tiers("wards", WARD_ORDER, MAX_TIER, s.wards) ||
        !r.tiers("raven", RAVEN_ORDER, RAVEN_MAX_TIER, s.raven) ||
        !r.whole(j, "gift_rowan", 0, MAX_GIFTS, s.gift_rowan) || !r.whole(j, "gift_salt", 0, MAX_GIFTS, s.gift_salt) ||
        !r.whole(j, "runs", 0, WHOLE_MAX, s.runs_completed) || !r.truth(j, "tutorial_seen", s.tutorial_seen) ||
        !r.whole(j, "ragnarok", 0, 1000, s.ragnarok_resets) || !r.text(j, "skin", MAX_SKIN_CHARS, s.skin) ||
        !r.whole(j, "best_m", 0, MAX_BEST_M, v))
        return std::nullopt;
    s.best_distance_m = v;
    // The comma runs fail() for its message and then yields nullopt as the value returned.
    if (!is_hex_uid(s.uid)) return r.fail("start: \"uid\" is not 32 hex digits"), std::nullopt;
    if (mode == "run") s.mode = RunMode::Normal;
    else if (mode == "daily") s.mode = RunMode::Daily;
    else if (mode == "hunt") s.mode = RunMode::Hunt;
    else return r.fail("start: unknown mode"), std::nullopt;
    if (!is_date_key(s.date)) return r.fail("start: \"date\" is not a date"), std::nullopt;

    const auto marks = j.find("marks");
    if (marks == j.end() || !marks->is_array() || marks->size() > MARKS.size())
        return r.fail("start: \"marks\" is not a list of marks"), std::nullopt;
    for (const json& m : *marks) {
        if (!m.is_string()) return r.fail("start: \"marks\" is not a list of marks"), std::nullopt;
        const std::string id = m.get<std::string>();
        const bool known = std::any_of(MARKS.begin(), MARKS.end(), [&](const MarkInfo& i) { return i.id == id; });
        // The list can hold at most MARKS.size() entries and no repeats, and its order is kept as
        // recorded.
        const bool twice = std::find(s.marks_found.begin(), s.marks_found.end(), id) != s.marks_found.end();
        if (!known || twice) return r.fail("start: \"marks\" holds an unknown or repeated mark"), std::nullopt;
        s.marks_found.push_back(id);
    }
    const auto mods = j.find("mods");
    if (mods == j.end() || !mods->is_object()) return r.fail("start: \"mods\" is not an object"), std::nullopt;
    if (!r.factor(*mods, "shard", s.shard_mult) || !r.factor(*mods, "gain", s.morvath_gain_mult) ||
        !r.factor(*mods, "density", s.obstacle_density) || !r.truth(*mods, "blood_moon", s.blood_moon) ||
        !r.truth(*mods, "halloween", s.halloween))
        return std::nullopt;
    return s;
}

/// A clock at a replay's moment in its player's time zone, moved on by the frames.
class ReplayClock : public plat::ManualClock {
public:
    ReplayClock(std::int64_t unix, std::int64_t offset_s) : ManualClock(unix), offset_s_(offset_s) {}
    // Shifts the time by the recorded offset and reads it as UTC, so the zone of the machine
    // playing the replay has no part in it. With an offset of 7200, Unix time 0 reads as 02:00.
    plat::CivilTime local_time(std::int64_t unix) const override { return utc_time(unix + offset_s_); }
    std::int64_t unix_from_local(const plat::CivilTime& t) const override {
        // Counts from the first of the month and adds the days, so a day past the month's end
        // carries over: January 32 is February 1. Taking off the offset undoes local_time().
        return days_from_civil(t.year, t.month, 1) * 86400 + std::int64_t(t.day - 1) * 86400 + t.hour * 3600 +
               t.minute * 60 + t.second - offset_s_;
    }

private:
    std::int64_t offset_s_;
};

// Stands in for the device during a replay, so the game's calls have no effect.
class NoVibration : public plat::Vibration {
public:
    void vibrate(int) override {}
    void vibrate_pattern(std::span<const int>) override {}
};

// The tolerance grows with the recorded factor but never falls below 1e-9: for 1.5 it is 1.5e-9.
bool same_factor(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

}  // namespace

// These names are stored in the replay's start, and read_start() compares against the same texts,
// so a change here needs one there.
const char* run_mode_name(RunMode m) {
    switch (m) {
        case RunMode::Normal: return "run";
        case RunMode::Daily: return "daily";
        case RunMode::Hunt: return "hunt";
    }
    return "run";
}

// ------------------------------------------------------------------ bytes

void ReplayFrameWriter::add(double dt, const RunInput* inputs, std::size_t n) {
    const std::uint64_t bits = bits_of(dt);
    // A frame folds into a repeat when it has no inputs and its delta has the same bits as the
    // last one. The frame being repeated may have had inputs, because a repeat carries over the
    // delta alone.
    if (have_last_ && n == 0 && bits == last_bits_) {
        if (++repeats_ == MAX_REPEAT) {
            // A full repeat op is written at once, as the op cannot count past 64; the next equal
            // frame starts a new count.
            stream_.push_back(char(OP_REPEAT | (MAX_REPEAT - 1)));
            repeats_ = 0;
        }
        return;
    }
    // Waiting repeats belong before the new frame and must be written first. Three equal frames
    // and then one with an input give a frame op, 0x81, and a frame op with inputs.
    append_repeats(stream_, repeats_);
    repeats_ = 0;
    put_frame(stream_, dt, inputs, n);
    last_bits_ = bits;
    have_last_ = true;
}

// Adds the waiting repeats to the output and not to the stream, so more frames can be added
// afterwards and the count goes on.
void ReplayFrameWriter::append_to(std::string& out) const {
    out += stream_;
    append_repeats(out, repeats_);
}

std::string RunReplay::encode() const {
    ReplayFrameWriter w;
    // Uses the same writer as the recorder, so equal frames and inputs give equal bytes. The input
    // range of each frame must lie within the inputs list.
    for (const Frame& f : frames) w.add(f.dt, inputs.data() + f.first_input, f.input_count);
    std::string out = encode_start(start);
    w.append_to(out);
    return out;
}

std::optional<RunReplay> RunReplay::decode(std::string_view bytes, std::string& error) {
    error.clear();
    // The length test covers the version byte as well, which is read just below.
    if (bytes.size() < MAGIC.size() + 1 || bytes.substr(0, MAGIC.size()) != MAGIC) {
        error = "not a replay";
        return std::nullopt;
    }
    if (std::uint8_t(bytes[MAGIC.size()]) != VERSION) {
        error = "replay format " + std::to_string(int(std::uint8_t(bytes[MAGIC.size()]))) + " is not known";
        return std::nullopt;
    }
    std::size_t at = MAGIC.size() + 1;
    std::uint64_t head_len = 0;
    // The length is compared with the bytes that remain and not added to the position, so a huge
    // value cannot overflow the sum.
    if (!get_varint(bytes, at, head_len) || head_len > MAX_START_BYTES || head_len > bytes.size() - at) {
        error = "replay start is cut short or too long";
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which the object test below
    // refuses.
    const json head = json::parse(bytes.substr(at, head_len), nullptr, false);
    at += head_len;
    if (!head.is_object()) {
        error = "replay start is not a JSON object";
        return std::nullopt;
    }
    RunReplay r;
    auto start = read_start(head, error);
    if (!start) return std::nullopt;
    r.start = std::move(*start);

    // Names the frame being read, counted from 1, and returns nullopt so that callers can return
    // the result directly.
    auto bad = [&](const char* what) {
        error = std::string("frame ") + std::to_string(r.frames.size() + 1) + ": " + what;
        return std::nullopt;
    };
    while (at < bytes.size()) {
        const std::uint8_t op = std::uint8_t(bytes[at++]);
        if ((op & 0xC0) == OP_REPEAT) {
            // A repeat copies the delta of the frame before it, so it cannot come first.
            if (r.frames.empty()) return bad("a repeat before any frame");
            const std::size_t k = std::size_t(op & 0x3F) + 1;
            if (r.frames.size() + k > MAX_FRAMES) return bad("more frames than a replay may hold");
            const double dt = r.frames.back().dt;
            // For 0x84, k is 5. The new frames get an empty input range at the current end of the
            // list.
            for (std::size_t i = 0; i < k; ++i) r.frames.push_back({dt, std::uint32_t(r.inputs.size()), 0});
            continue;
        }
        Frame f;
        bool with_inputs = false;
        if ((op & 0xC0) == OP_TICKS || (op & 0xC0) == OP_TICKS_INPUTS) {
            const int ticks = op & 0x3F;
            // Six bits can name up to 63 ticks, so the count is tested against the frame loop's
            // own limit.
            if (ticks > plat::FrameLoop::MAX_TICKS) return bad("delta longer than a frame may be");
            f.dt = double(ticks) / double(TICKS_PER_SECOND);
            with_inputs = (op & 0xC0) == OP_TICKS_INPUTS;
        } else if (op == OP_RAW || op == OP_RAW_INPUTS) {
            if (bytes.size() - at < 8) return bad("delta cut short");
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits |= std::uint64_t(std::uint8_t(bytes[at + i])) << (8 * i);
            at += 8;
            f.dt = double_of(bits);
            // A NaN fails the first comparison and is refused with the negative values.
            if (!(f.dt >= 0.0) || f.dt > plat::FrameLoop::MAX_DELTA) return bad("delta out of range");
            with_inputs = op == OP_RAW_INPUTS;
        } else {
            return bad("unknown op");
        }
        f.first_input = std::uint32_t(r.inputs.size());
        if (with_inputs) {
            bool more = true;
            while (more) {
                if (at >= bytes.size()) return bad("inputs cut short");
                const std::uint8_t b = std::uint8_t(bytes[at++]);
                // The value uses the lowest two bits and the follow-on flag the highest; a bit set
                // between them is an error, so 0x04 is refused.
                if (b & 0x7C) return bad("unknown input");
                if (++f.input_count > MAX_FRAME_INPUTS) return bad("too many inputs before one frame");
                if (r.inputs.size() >= MAX_INPUTS) return bad("more inputs than a replay may hold");
                r.inputs.push_back(RunInput(b & 0x03));
                more = (b & 0x80) != 0;
            }
        }
        if (r.frames.size() >= MAX_FRAMES) return bad("more frames than a replay may hold");
        r.frames.push_back(f);
    }
    return r;
}

// ------------------------------------------------------------------ recording

void RunRecorder::begin(ReplayStart start) {
    *this = RunRecorder{};
    // The fresh recorder assigned above has dropped the frames, waiting inputs and overflow mark
    // of an earlier run, so these are set after it.
    active_ = true;
    start_ = std::move(start);
}

// An input waits until the next frame() call, which writes it ahead of that frame's delta.
// replay_run() likewise gives the game a frame's inputs before it advances.
void RunRecorder::input(RunInput in) {
    if (!active_ || overflowed_) return;
    if (pending_.size() >= RunReplay::MAX_FRAME_INPUTS || inputs_ >= RunReplay::MAX_INPUTS) {
        // From here on both input() and frame() ignore their calls until begin(), so the bytes end
        // before the overflow and hold no gap.
        overflowed_ = true;
        return;
    }
    pending_.push_back(in);
    ++inputs_;
}

void RunRecorder::frame(double dt) {
    if (!active_ || overflowed_) return;
    if (frames_ >= RunReplay::MAX_FRAMES) {
        overflowed_ = true;
        return;
    }
    ++frames_;
    frames_out_.add(dt, pending_.data(), pending_.size());
    // Cleared once written, or the next frame would repeat these inputs.
    pending_.clear();
}

// Can be called while recording goes on. Inputs still waiting for a frame are not included.
std::string RunRecorder::bytes() const {
    std::string out = encode_start(start_);
    frames_out_.append_to(out);
    return out;
}

ReplayStart capture_replay_start(const CairnelGame& game) {
    const SaveData& save = game.globals().save_data;
    const plat::Clock& clock = game.globals().platform.clock;
    ReplayStart s;
    std::random_device rd;
    char hex[33];
    // Four numbers of eight hex digits make the 32 that read_start() expects, and the buffer has
    // one more place for the closing zero.
    std::snprintf(hex, sizeof hex, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
    s.uid = hex;
    // Daily wins if both flags are set.
    s.mode = game.daily_mode ? RunMode::Daily : (game.hunt_mode ? RunMode::Hunt : RunMode::Normal);
    s.seed = game.run_seed;
    s.start_unix = clock.unix_time();
    const plat::CivilTime local = clock.local_time(s.start_unix);
    // Reads the local time as if it were UTC and subtracts the true time: a local 02:00 at 00:00
    // UTC gives 7200. Both come from the same second, so the difference is the offset alone.
    s.utc_offset_s = plat::Clock::days_from_civil(local.year, local.month, local.day) * 86400 + local.hour * 3600 +
                     local.minute * 60 + local.second - s.start_unix;
    s.date = local.date_key();
    for (std::string_view id : UPGRADE_ORDER) s.upgrades[std::string(id)] = save.upgrade_tier(id);
    for (std::string_view id : WARD_ORDER) s.wards[std::string(id)] = save.ward_tier(id);
    for (std::string_view id : RAVEN_ORDER) s.raven[std::string(id)] = save.raven_tier(id);
    // Clamped to the range that read_start() accepts, or a larger count would make the replay
    // unreadable.
    s.gift_rowan = std::clamp<std::int64_t>(save.gift_rowan, 0, MAX_GIFTS);
    s.gift_salt = std::clamp<std::int64_t>(save.gift_salt, 0, MAX_GIFTS);
    s.runs_completed = save.runs_completed;
    s.tutorial_seen = save.tutorial_seen;
    s.ragnarok_resets = save.ragnarok_resets;
    s.skin = save.skin;
    s.best_distance_m = save.best_distance_m;
    // Repeated marks are dropped here because read_start() refuses them.
    for (const std::string& id : save.marks_found)
        if (std::find(s.marks_found.begin(), s.marks_found.end(), id) == s.marks_found.end()) s.marks_found.push_back(id);
    // The modifiers are recorded as they stand now, for replay_run() to compare with those it
    // works out for itself.
    const EventModifiers mods = save.event_modifiers();
    s.shard_mult = mods.shard_mult;
    s.morvath_gain_mult = mods.morvath_gain_mult;
    s.obstacle_density = mods.obstacle_density;
    s.blood_moon = mods.blood_moon;
    s.halloween = save.halloween_active();
    return s;
}

// replay_run() puts this code into its outcome, where claim_mismatch() compares it. It is made
// from the seed, the jump and speed factors, the distance and the recorded events, so the game
// must still exist when it is called.
std::string run_code_of(const CairnelGame& game) {
    const SaveData& save = game.globals().save_data;
    return GhostData::encode_run_code(
        GhostData::make_record(game.run_seed, save.jump_mult(), save.speed_mult(), game.score_m, game.record_events));
}

// ------------------------------------------------------------------ playing a replay again

ReplayVerdict replay_run(const RunReplay& replay, const std::vector<std::filesystem::path>& package_roots,
                         const std::filesystem::path& scratch) {
    ReplayVerdict v;
    const ReplayStart& s = replay.start;
    auto refuse = [&](std::string reason) {
        v.ok = false;
        v.reason = std::move(reason);
        return v;
    };
    if (replay.frames.empty()) return refuse("the replay has no frames");

    std::error_code ec;
    std::filesystem::create_directories(scratch, ec);
    // Removes the profile and backup that an earlier replay may have left, before SaveData is made
    // on this folder. A missing file is no error.
    std::filesystem::remove(scratch / SAVE_FILE, ec);
    std::filesystem::remove(scratch / (std::string(SAVE_FILE) + ".bak"), ec);

    ReplayClock clock(s.start_unix, s.utc_offset_s);
    // The date is worked out again from the start time and offset, so a start whose three values
    // disagree is refused before anything is played.
    if (clock.now_local().date_key() != s.date) return refuse("the run's date is not the date of its start");
    plat::Files files(scratch, package_roots);
    SaveData save(files, clock);
    // The recorded start is copied over the new save, and must be in place before the modifiers
    // are asked for and the run begins.
    save.upgrades = s.upgrades;
    save.wards = s.wards;
    save.raven = s.raven;
    save.gift_rowan = s.gift_rowan;
    save.gift_salt = s.gift_salt;
    save.runs_completed = s.runs_completed;
    save.tutorial_seen = s.tutorial_seen;
    save.ragnarok_resets = s.ragnarok_resets;
    save.skin = s.skin;
    save.best_distance_m = s.best_distance_m;
    save.marks_found = s.marks_found;
    save.fx_high = false;  // the background's particles are looks only

    // The replay's own modifiers are not applied: they are worked out again from this save and
    // clock, and the recorded ones must agree.
    const EventModifiers mods = save.event_modifiers();
    if (!same_factor(mods.shard_mult, s.shard_mult) || !same_factor(mods.morvath_gain_mult, s.morvath_gain_mult) ||
        !same_factor(mods.obstacle_density, s.obstacle_density) || mods.blood_moon != s.blood_moon ||
        save.halloween_active() != s.halloween)
        return refuse("the run's event modifiers are not those of its date");

    // The tree is declared first and so destroyed last, after the save, audio and globals that the
    // game refers to. That is why the game is taken out of the tree by hand before each return
    // below.
    plat::SceneTree tree;
    plat::NullRenderer renderer;
    plat::HeadlessDisplay display;
    plat::MemoryClipboard clipboard;
    plat::RecordingBrowser browser;
    NoVibration vibration;
    plat::HeadlessAppControl app({}, /*capture=*/true);
    plat::Platform platform{tree, renderer, display, clock, files, clipboard, browser, vibration, app};
    DarkAudio audio(platform, save);
    Viking viking(platform, save);
    Globals globals{platform, save, audio, viking, nullptr, nullptr, nullptr};
    auto* game = tree.root().emplace_child<CairnelGame>(globals);

    // Declared outside the loop because the handler below reads it by reference to note the frame
    // in which a run ended.
    std::size_t frame = 0, last_end = 0, ends = 0;
    game->run_ended.connect(*game, [&](const RunStats&) {
        ++ends;
        last_end = frame;
    });
    switch (s.mode) {
        case RunMode::Normal: game->debug_start_with_seed(s.seed); break;
        // The daily start takes no seed from the replay, so the test after the switch compares the
        // seed the game chose with the recorded one.
        case RunMode::Daily: game->start_daily(); break;
        case RunMode::Hunt: game->start_hunt_on(s.seed); break;
    }
    if (game->run_seed != s.seed) {
        tree.root().remove_child(game);
        return refuse("the daily run's seed is not its date's");
    }

    double seconds = 0.0;
    for (frame = 0; frame < replay.frames.size(); ++frame) {
        const RunReplay::Frame& f = replay.frames[frame];
        for (std::uint32_t i = 0; i < f.input_count; ++i) {
            switch (replay.inputs[f.first_input + i]) {
                case RunInput::JumpPress: game->jump_press(); break;
                case RunInput::JumpRelease: game->jump_release(); break;
                case RunInput::SlidePress: game->slide_press(); break;
                case RunInput::Revive: game->revive(); break;
            }
        }
        // Inputs come first, then the tree, then the clock, so the game sees the time at which the
        // frame began. Another order could shift what happens to a different frame and change the
        // outcome.
        tree.advance(f.dt);
        clock.advance(f.dt);
        seconds += f.dt;
    }

    const std::optional<RunStats> stats = game->last_stats();
    RunOutcome& o = v.outcome;
    o.frames = replay.frames.size();
    o.seconds = seconds;
    // Without stats the outcome holds just the frame count and the seconds.
    if (stats) {
        o.distance_m = stats->score_m;
        o.shards = stats->shards;
        o.stones = stats->stones;
        o.end = stats->hunt_won ? "hunt_won" : "caught";
        o.daily = stats->daily;
        o.run_code = run_code_of(*game);
    }
    // State and run code are read before the game is removed, as the pointer must not be used
    // after that.
    const RunState state = game->state;
    tree.root().remove_child(game);
    std::filesystem::remove(scratch / SAVE_FILE, ec);
    std::filesystem::remove(scratch / (std::string(SAVE_FILE) + ".bak"), ec);

    // One end is not enough, since play can go on after it with a Revive input; the run must also
    // be over after the last frame.
    if (ends == 0 || state != RunState::Over) return refuse("the replay stops before the run ends");
    // The index counts from 0: with 500 frames the last end must fall at 499, and an end at 497
    // leaves 2 frames too many. The outcome stays filled in when the verdict is a refusal.
    if (last_end + 1 != replay.frames.size())
        return refuse("the replay goes on " + std::to_string(replay.frames.size() - last_end - 1) +
                      " frames after the run's end");
    v.ok = true;
    return v;
}

// Returns the first difference found, in the order distance, shards, end and run code, or an empty
// text when all four agree.
std::string claim_mismatch(const RunOutcome& o, const RunClaim& c) {
    auto differs = [](const char* what, std::int64_t played, std::int64_t claimed) {
        return std::string("the replay gives ") + std::to_string(played) + " " + what + ", the claim " +
               std::to_string(claimed);
    };
    if (o.distance_m != c.distance_m) return differs("m", o.distance_m, c.distance_m);
    if (o.shards != c.shards) return differs("shards", o.shards, c.shards);
    if (o.end != c.end) return "the replay ends " + o.end + ", the claim " + c.end;
    if (o.run_code != c.run_code) return "the run code is not the replay's";
    return {};
}

}  // namespace mirk
