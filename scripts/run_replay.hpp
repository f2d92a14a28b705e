#pragma once
// RunReplay: one run as what it read at its start and what reached it frame by
// frame (each frame's delta and the presses and releases before it), in a
// compact versioned binary form. The run is deterministic for these, so
// another copy of the game, built without graphics, plays the replay again and
// must arrive at the same distance, shards and end: replay_run does that, and
// the hall service enters only runs that pass it.
//
// Bytes: "MKR" and the format version (1); a varint length and the start as
// compact JSON; then the frames until the end of the bytes, each an op byte:
//   0x00-0x3F  a frame of n ticks (n / 720 s, FrameLoop's ticks), no input
//   0x40-0x7F  the same, then its inputs
//   0x80-0xBF  k + 1 more frames with the previous frame's delta, no input
//   0xC0/0xC1  a frame whose delta is not whole ticks: 8 bytes of the double
//              (little-endian), no input / then its inputs
// Inputs are bytes: the low two bits the input, bit 7 set while more follow.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirk {

class CairnelGame;

/// How a run was begun.
enum class RunMode : std::uint8_t { Normal = 0, Daily = 1, Hunt = 2 };
/// "run", "daily" or "hunt".
const char* run_mode_name(RunMode m);

/// What reaches a run between frames, in the order it arrived.
enum class RunInput : std::uint8_t { JumpPress = 0, JumpRelease = 1, SlidePress = 2, Revive = 3 };

/// The profile, the moment and the mode a run reads when it begins.
struct ReplayStart {
    std::string uid;                ///< 32 hex digits: one run (a revived run keeps it)
    RunMode mode = RunMode::Normal;
    std::int64_t seed = 0;
    std::int64_t start_unix = 0;    ///< the clock when the run began
    std::int64_t utc_offset_s = 0;  ///< local time minus UTC then
    std::string date;               ///< the local DateKey then (a daily run's day)
    std::map<std::string, std::int64_t> upgrades, wards, raven;  ///< tiers
    std::int64_t gift_rowan = 0, gift_salt = 0;
    std::int64_t runs_completed = 0;
    bool tutorial_seen = false;
    std::int64_t ragnarok_resets = 0;
    std::string skin;
    std::int64_t best_distance_m = 0;
    std::vector<std::string> marks_found;
    // The active events' effects the run began under (checked against the date).
    double shard_mult = 1.0, morvath_gain_mult = 1.0, obstacle_density = 1.0;
    bool blood_moon = false, halloween = false;
};

struct RunReplay {
    static constexpr std::string_view MAGIC = "MKR";
    static constexpr std::uint8_t VERSION = 1;
    /// The run's rules. Bump it whenever a change moves seeded runs (the recorded state
    /// hash of the long-run test changes): replays of other rules are refused, not misread.
    static constexpr int RULES = 2;  // 2: the falling stone falls in fixed 1/240 s steps
    static constexpr std::size_t MAX_FRAMES = 720'000;   ///< over three hours at 60 frames a second
    static constexpr std::size_t MAX_INPUTS = 400'000;
    static constexpr std::size_t MAX_FRAME_INPUTS = 32;  ///< inputs before one frame
    static constexpr std::size_t MAX_START_BYTES = 8192;
    static constexpr std::int64_t TICKS_PER_SECOND = 720;

    struct Frame {
        double dt = 0.0;
        std::uint32_t first_input = 0, input_count = 0;
    };

    ReplayStart start;
    std::vector<Frame> frames;
    std::vector<RunInput> inputs;

    std::string encode() const;
    /// The replay the bytes hold, or nullopt with `error` saying what is wrong with them.
    static std::optional<RunReplay> decode(std::string_view bytes, std::string& error);
};

/// Writes frames as the replay's op bytes, joining repeated deltas.
class ReplayFrameWriter {
public:
    void add(double dt, const RunInput* inputs, std::size_t n);
    /// The frames so far appended to `out` (the writer keeps its pending repeats).
    void append_to(std::string& out) const;

private:
    std::string stream_;
    std::size_t repeats_ = 0;  ///< frames not yet written that repeat the last delta
    std::uint64_t last_bits_ = 0;
    bool have_last_ = false;
};

/// Records a run while it plays: the run calls begin at its start, input at every
/// press it takes, frame at every frame it advances unpaused.
class RunRecorder {
public:
    void begin(ReplayStart start);
    bool active() const { return active_; }
    void input(RunInput in);
    /// Closes a frame: the inputs since the last one came before its delta.
    void frame(double dt);
    /// The replay so far, encoded.
    std::string bytes() const;
    /// More frames or inputs than a replay may hold: the rest was not kept.
    bool overflowed() const { return overflowed_; }
    const ReplayStart& start() const { return start_; }
    std::size_t frame_count() const { return frames_; }

private:
    bool active_ = false, overflowed_ = false;
    ReplayStart start_;
    ReplayFrameWriter frames_out_;
    std::vector<RunInput> pending_;  ///< inputs waiting for the next frame
    std::size_t frames_ = 0, inputs_ = 0;
};

/// What the run read at its start: the controller's mode and seed, the profile, the clock.
/// Called by the controller before the start takes the gifted wards.
ReplayStart capture_replay_start(const CairnelGame& game);
/// The run code of the run as it stands (its seed, the profile's multipliers, its
/// distance and recorded jumps and slides), as a ghost record of it would give.
std::string run_code_of(const CairnelGame& game);

/// Where a replayed run arrived.
struct RunOutcome {
    std::int64_t distance_m = 0, shards = 0, stones = 0;
    std::string end;  ///< "caught" or "hunt_won"
    bool daily = false;
    std::string run_code;
    std::size_t frames = 0;
    double seconds = 0.0;  ///< real seconds of frames
};

struct ReplayVerdict {
    bool ok = false;
    std::string reason;  ///< why the replay cannot be played, when not ok
    RunOutcome outcome;
};

/// Plays a replay again on a headless copy of the game: a profile with the replay's
/// start in `scratch` (a folder it may clear), the packaged calendar from
/// `package_roots`, a clock at the replay's moment, no window or sound.
ReplayVerdict replay_run(const RunReplay& replay, const std::vector<std::filesystem::path>& package_roots,
                         const std::filesystem::path& scratch);

/// What a submission says its run achieved.
struct RunClaim {
    std::int64_t distance_m = 0, shards = 0;
    std::string end;
    std::string run_code;
};
/// Empty when the outcome is what the claim says; else the first difference, as a reason.
std::string claim_mismatch(const RunOutcome& outcome, const RunClaim& claim);

}  // namespace mirk
