/*
 * Carries numbered requests from the main thread to the tracks and reports back the other way.
 * post() gives each play or stop a new seq and writes it to desired_; take_snapshot() compares
 * that seq with the one each track last saw to decide whether to switch voices. Samples then pass
 * through mix_block() and limit_block() in blocks of up to BLOCK before rounding to 16 bits.
 * Reports written at both ends of render() tell prune() which held references may go and
 * is_playing() which play has run out.
 */
#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr float FADE_STEP = 1.0f / Mixer::FADE_SAMPLES;

// An amplitude gain: -20 dB gives 0.1 and 0 dB gives 1. At -120 dB and below it is exactly 0, so
// minus infinity also means silence.
float gain_of_db(double db) { return db <= -120.0 ? 0.0f : float(std::pow(10.0, db / 20.0)); }

}  // namespace

Mixer::Mixer() {
    for (Slot& s : slots_) s.held.reserve(8);
}

Mixer::~Mixer() = default;

// --- handles -------------------------------------------------------------------

Mixer::Slot* Mixer::slot_of(PlayerId p) {
    if (p.index1 == 0 || p.index1 > MAX_PLAYERS) return nullptr;
    Slot& s = slots_[p.index1 - 1];
    return s.live && s.generation == p.generation ? &s : nullptr;
}

const Mixer::Slot* Mixer::slot_of(PlayerId p) const { return const_cast<Mixer*>(this)->slot_of(p); }

bool Mixer::is_valid(PlayerId p) const { return slot_of(p) != nullptr; }

PlayerId Mixer::create_player() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.live) continue;
        s.live = true;
        s.volume_db = 0;
        {
            std::lock_guard lock(mutex_);
            desired_[i].gain = 1.0f;
        }
        return {std::uint16_t(i + 1), s.generation};
    }
    return {};
}

void Mixer::destroy_player(PlayerId p) {
    Slot* s = slot_of(p);
    if (!s) return;
    post(index_of(s), nullptr);
    s->live = false;
    ++s->generation;
}

// --- main-thread operations ------------------------------------------------------

void Mixer::post(std::size_t i, AudioBufferRef buffer) {
    // Counting starts at 1, which leaves 0 free to mean no play, both in prune() and in a track
    // that has seen nothing yet.
    const std::uint64_t seq = ++next_seq_;
    // The reference is stored before the raw pointer is published below, so render() cannot pick
    // up a buffer that no held entry keeps alive.
    if (buffer) slots_[i].held.push_back({seq, buffer});
    {
        std::lock_guard lock(mutex_);
        desired_[i].buffer = buffer.get();
        desired_[i].seq = seq;
    }
    prune();
}

void Mixer::prune() {
    std::array<Report, MAX_PLAYERS> report;
    std::array<std::uint64_t, MAX_PLAYERS> wanted;
    {
        std::lock_guard lock(mutex_);
        report = report_;
        for (std::size_t k = 0; k < wanted.size(); ++k) wanted[k] = desired_[k].buffer ? desired_[k].seq : 0;
    }
    // render() reads a buffer only while its play is at least keep_from and no
    // newer than what it has applied; a play it never applied and that is no
    // longer wanted will never be read. Everything else can go. The references
    // die here, outside the lock.
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        const Report& r = report[k];
        // With keep_from 4, applied_seq 5 and play 7 wanted, plays 3 and 6 are dropped while 4, 5
        // and 7 stay: 3 is finished with, and 6 was replaced before render() took it up.
        std::erase_if(slots_[k].held, [&](const Slot::Held& h) {
            return h.seq != wanted[k] && (h.seq < r.keep_from || h.seq > r.applied_seq);
        });
    }
}

bool Mixer::play(PlayerId p, AudioBufferRef buffer) {
    Slot* s = slot_of(p);
    if (!s || !buffer) return false;
    post(index_of(s), std::move(buffer));
    return true;
}

bool Mixer::stop(PlayerId p) {
    Slot* s = slot_of(p);
    if (!s) return false;
    post(index_of(s), nullptr);
    return true;
}

bool Mixer::set_volume_db(PlayerId p, double db) {
    Slot* s = slot_of(p);
    if (!s || std::isnan(db)) return false;
    s->volume_db = db;
    const float g = gain_of_db(db);
    std::lock_guard lock(mutex_);
    desired_[index_of(s)].gain = g;
    return true;
}

double Mixer::volume_db(PlayerId p) const {
    const Slot* s = slot_of(p);
    return s ? s->volume_db : 0.0;
}

bool Mixer::is_playing(PlayerId p) const {
    const Slot* s = slot_of(p);
    if (!s) return false;
    std::lock_guard lock(mutex_);
    const std::size_t i = index_of(s);
    // Compares play numbers rather than a flag, so a new play counts as playing at once: if play 4
    // ran out and play 5 was just posted, finished_seq 4 does not match 5.
    return desired_[i].buffer != nullptr && report_[i].finished_seq != desired_[i].seq;
}

void Mixer::set_master_mute(bool muted) {
    muted_ = muted;
    std::lock_guard lock(mutex_);
    desired_muted_ = muted;
}

std::size_t Mixer::held_bytes() {
    prune();
    std::size_t n = 0;
    for (const Slot& s : slots_)
        for (const auto& h : s.held) n += h.ref->bytes();
    return n;
}

// --- device thread ---------------------------------------------------------------

bool Mixer::Track::sounding() const {
    if (current.data) return true;
    return std::any_of(tails.begin(), tails.end(), [](const Voice& v) { return v.data != nullptr; });
}

void Mixer::take_snapshot() {
    std::lock_guard lock(mutex_);
    snapshot_ = desired_;
    const bool any_sounding = std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.sounding(); });
    const float master_goal = desired_muted_ ? 0.0f : 1.0f;
    // With nothing sounding, the level jumps to its goal because nobody can hear the step.
    // Otherwise it ramps from wherever it stands, so a mute reversed halfway does not jump.
    if (master_goal != master_target_ || !any_sounding) {
        master_target_ = master_goal;
        if (!any_sounding) {
            master_ = master_goal;
            master_left_ = 0;
        } else {
            master_left_ = RAMP_SAMPLES;
            master_step_ = (master_goal - master_) / RAMP_SAMPLES;
        }
    }

    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        const Desired& d = snapshot_[i];
        const bool was_sounding = t.sounding();
        // mix_block() skips silent tracks, so a ramp left unfinished there would not advance; a
        // silent track therefore takes its gain directly before a new sound starts.
        if (d.gain != t.gain_target || !was_sounding) {
            t.gain_target = d.gain;
            if (!was_sounding) {
                t.gain = d.gain;
                t.gain_left = 0;
            } else {
                t.gain_left = RAMP_SAMPLES;
                t.gain_step = (d.gain - t.gain) / RAMP_SAMPLES;
            }
        }
        // Several plays posted between two calls collapse into the last one; the earlier ones are
        // never started.
        if (d.seq == t.seen_seq) continue;
        t.seen_seq = d.seq;
        // The sound in progress fades out as a tail, in a free tail slot or
        // else over the quietest tail; one that never got past silence simply goes.
        if (t.current.data && t.current.fade > 0) {
            auto tail = std::find_if(t.tails.begin(), t.tails.end(), [](const Voice& v) { return !v.data; });
            if (tail == t.tails.end())
                tail = std::min_element(t.tails.begin(), t.tails.end(),
                                        [](const Voice& a, const Voice& b) { return a.fade < b.fade; });
            *tail = t.current;
            // The fade runs down from the level already reached: a voice at 0.5 is silent after
            // about 22 of the 44 samples.
            tail->fade_step = -FADE_STEP;
        }
        t.current = Voice{};
        if (d.buffer) {
            if (d.buffer->samples.empty()) {
                // An empty buffer counts as finished at once, since next_sample() reads a sample
                // before it checks the position.
                t.finished_seq = d.seq;
            } else {
                t.current.data = d.buffer->samples.data();
                t.current.size = std::uint32_t(d.buffer->samples.size());
                t.current.loop = d.buffer->loop;
                t.current.seq = d.seq;
                t.current.fade_step = FADE_STEP;
            }
        }
    }
    // Must happen under the same lock as the copy. If the main thread replaced a play in between,
    // prune() would see a seq above applied_seq and free a buffer this call is about to read.
    write_report();
}

void Mixer::write_report() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        Report& r = report_[i];
        r.applied_seq = t.seen_seq;
        r.finished_seq = t.finished_seq;
        // With no voice left this lets every play up to seen_seq go. With play 7 current and a
        // tail from play 5, it becomes 5, so both buffers stay.
        std::uint64_t keep = t.seen_seq + 1;
        if (t.current.data) keep = std::min(keep, t.current.seq);
        for (const Voice& v : t.tails)
            if (v.data) keep = std::min(keep, v.seq);
        r.keep_from = keep;
    }
}

void Mixer::publish_report() {
    std::lock_guard lock(mutex_);
    write_report();
}

// One sample of a voice, advancing it; the voice goes idle when it runs out
// or has faded to nothing. Returns whether a one-shot ran out.
float Mixer::next_sample(Voice& v, bool& ran_out) {
    const float x = float(v.data[v.pos]) * v.fade;
    v.fade += v.fade_step;
    if (v.fade >= 1.0f) {
        v.fade = 1.0f;
        v.fade_step = 0;
    }
    if (++v.pos == v.size) {
        if (v.loop) {
            v.pos = 0;
        } else {
            v.data = nullptr;
            ran_out = true;
        }
    }
    if (v.fade <= 0.0f && v.fade_step < 0) v.data = nullptr;
    return x;
}

void Mixer::mix_block(std::size_t n) {
    std::fill_n(acc_.begin(), n, 0.0f);
    for (Track& t : tracks_) {
        if (!t.sounding()) continue;
        for (std::size_t i = 0; i < n; ++i) {
            if (t.gain_left > 0) {
                t.gain += t.gain_step;
                if (--t.gain_left == 0) t.gain = t.gain_target;
            }
            float s = 0;
            bool ran_out = false;
            if (t.current.data) {
                s += next_sample(t.current, ran_out);
                // Here seen_seq is the seq of the current voice, as take_snapshot() changes both
                // together. Tails running out are ignored: their play has already been replaced or
                // stopped.
                if (ran_out) t.finished_seq = t.seen_seq;
            }
            for (Voice& v : t.tails) {
                bool tail_out = false;
                if (v.data) s += next_sample(v, tail_out);
            }
            acc_[i] += s * t.gain;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (master_left_ > 0) {
            master_ += master_step_;
            if (--master_left_ == 0) master_ = master_target_;
        }
        acc_[i] *= master_;
    }
}

// The output limiter: where the sum would pass full scale the whole mix is turned
// down at once, just enough, and comes back over about 80 ms. Several loud sounds
// together then duck for a moment instead of being clipped flat; anything within
// full scale passes untouched, sample for sample.
void Mixer::limit_block(std::size_t n) {
    constexpr float CEILING = 32767.0f;
    constexpr float RELEASE = 1.0f / (0.08f * float(MIX_RATE));  // 80 ms time constant, per sample
    float g = limit_gain_;
    for (std::size_t i = 0; i < n; ++i) {
        const float x = std::fabs(acc_[i]);
        // Near 1 the gain snaps to exactly 1, because the exponential return would otherwise only
        // approach it and leave later samples slightly scaled.
        if (g < 1.0f) g = g > 0.9999f ? 1.0f : g + (1.0f - g) * RELEASE;
        // A peak of 65534 at gain 1 sets the gain to 0.5 and comes out at 32767.
        if (x * g > CEILING) g = CEILING / x;
        acc_[i] *= g;
    }
    limit_gain_ = g;
}

void Mixer::render(std::span<std::int16_t> out) {
    take_snapshot();
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t n = std::min(BLOCK, out.size() - done);
        mix_block(n);
        limit_block(n);
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = std::int16_t(std::lrint(std::clamp(acc_[i], -32768.0f, 32767.0f)));
        done += n;
    }
    publish_report();
}

}  // namespace plat
