#pragma once
// Mixer: a fixed set of players, each playing one buffer at a time, mixed
// into 16-bit mono output at MIX_RATE by the audio device's callback.
//
// Threads. Every operation except render() belongs to the main thread;
// render() runs on the device's thread. They meet in one small block of
// per-player "what should be playing" records guarded by a mutex that either
// side holds for a few copies only. render() takes a snapshot at the start of
// each call and reports back which buffers it still reads; it never allocates
// or frees. The main thread owns the buffer references and drops one only
// after render() has said it is done with it. The device that calls render()
// is closed before the mixer is destroyed.
//
// Sound. Volumes are set in dB and converted to a gain once. Gain changes
// (volume, master mute) ramp linearly over RAMP_SAMPLES; a sound that starts
// fades in over FADE_SAMPLES and a sound that is stopped or replaced fades
// out over the same time, so nothing clicks. The sum saturates at the int16
// limits; it never wraps around.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/audio_buffer.hpp"

namespace plat {

/// A player of the mixer: slot and generation. The default value is no player;
/// a handle whose player was destroyed is stale and every operation ignores it.
struct PlayerId {
    std::uint16_t index1 = 0;      ///< slot + 1; 0 = none
    std::uint16_t generation = 0;

    bool is_null() const { return index1 == 0; }
    friend bool operator==(PlayerId, PlayerId) = default;
};

class Mixer {
public:
    static constexpr int MAX_PLAYERS = 32;
    static constexpr int RAMP_SAMPLES = MIX_RATE * 5 / 1000;  ///< 5 ms: volume and mute changes
    static constexpr int FADE_SAMPLES = MIX_RATE * 2 / 1000;  ///< 2 ms: starts, stops, replacements

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // --- main thread ------------------------------------------------------------
    /// A new player at 0 dB, or a null handle when all MAX_PLAYERS are in use.
    PlayerId create_player();
    /// Stops the player and frees its slot; its handle (and copies) become stale.
    void destroy_player(PlayerId p);
    /// Whether the handle names a live player.
    bool is_valid(PlayerId p) const;

    /// Plays the buffer from its first sample, replacing what the player played.
    /// False for a stale handle or a null buffer.
    bool play(PlayerId p, AudioBufferRef buffer);
    /// Stops the player (fading out over FADE_SAMPLES).
    bool stop(PlayerId p);
    /// Sets the player's volume in dB (0 = unchanged samples).
    bool set_volume_db(PlayerId p, double db);
    /// The volume last set; 0 for a stale handle.
    double volume_db(PlayerId p) const;
    /// True from play() until a one-shot buffer has been played out or stop() is called.
    bool is_playing(PlayerId p) const;

    /// Silences (or restores) the whole output.
    void set_master_mute(bool muted);
    bool master_muted() const { return muted_; }

    /// Bytes of the buffers the mixer still keeps alive for render().
    std::size_t held_bytes();

    // --- device thread ----------------------------------------------------------
    /// Mixes the next out.size() samples. Never allocates, frees or blocks for long.
    void render(std::span<std::int16_t> out);

private:
    // What the main thread wants a player to do, and what render() reports back.
    struct Desired {
        const AudioBuffer* buffer = nullptr;  ///< null: stopped
        std::uint64_t seq = 0;                ///< changes on every play or stop
        float gain = 1.0f;
    };
    struct Report {
        std::uint64_t applied_seq = 0;   ///< the last Desired::seq render() acted on
        std::uint64_t keep_from = 0;     ///< render() reads no buffer of a play older than this
        std::uint64_t finished_seq = 0;  ///< the play whose one-shot buffer ran out
    };
    struct Slot {
        bool live = false;
        std::uint16_t generation = 0;
        double volume_db = 0;
        // Buffer references kept for render(), with the seq of the play that sent them.
        struct Held { std::uint64_t seq; AudioBufferRef ref; };
        std::vector<Held> held;
    };

    // render()'s own state: never touched by the main thread.
    struct Voice {
        const std::int16_t* data = nullptr;  ///< null: idle
        std::uint32_t size = 0, pos = 0;
        bool loop = false;
        std::uint64_t seq = 0;
        float fade = 0, fade_step = 0;
    };
    static constexpr int TAILS = 2;  ///< replaced sounds still fading out, per player
    struct Track {
        Voice current;
        std::array<Voice, TAILS> tails;
        std::uint64_t seen_seq = 0;
        std::uint64_t finished_seq = 0;
        float gain = 0, gain_target = 0, gain_step = 0;
        int gain_left = 0;
        bool sounding() const;
    };
    static constexpr std::size_t BLOCK = 256;

    Slot* slot_of(PlayerId p);
    const Slot* slot_of(PlayerId p) const;
    std::size_t index_of(const Slot* s) const { return std::size_t(s - slots_.data()); }
    /// Starts a buffer (null: stops) on a player's desired record, then prunes.
    void post(std::size_t i, AudioBufferRef buffer);
    /// Drops the buffer references render() can no longer reach.
    void prune();
    void take_snapshot();   // render(): copy the desired records, apply them, report
    void publish_report();  // render(): report what it still reads
    void write_report();    // the report itself, with mutex_ held
    void mix_block(std::size_t n);
    static float next_sample(Voice& v, bool& ran_out);
    void limit_block(std::size_t n);

    mutable std::mutex mutex_;
    // Shared, under mutex_.
    std::array<Desired, MAX_PLAYERS> desired_{};
    std::array<Report, MAX_PLAYERS> report_{};
    bool desired_muted_ = false;
    // Main thread only.
    std::array<Slot, MAX_PLAYERS> slots_{};
    std::uint64_t next_seq_ = 0;
    bool muted_ = false;
    // render() only.
    std::array<Desired, MAX_PLAYERS> snapshot_{};
    std::array<Track, MAX_PLAYERS> tracks_{};
    float master_ = 1.0f, master_target_ = 1.0f, master_step_ = 0;
    int master_left_ = 0;
    std::array<float, BLOCK> acc_{};
    float limit_gain_ = 1.0f;  ///< the output limiter's gain (1: transparent)
};

}  // namespace plat
