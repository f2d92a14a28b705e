/*
 * Runs a list of step groups: the steps of one group run side by side, and the next group starts
 * when all of them are done. The builder calls append steps through push() or adjust the step
 * added last. SceneTree then calls advance() each frame, which spends the frame's time on the
 * current group and carries what is left into the next. Starting a property step stops other
 * running steps on the same target, across all tweens of the tree.
 */
#include "platform/core/tween.hpp"

#include <cmath>

#include "platform/core/scene_tree.hpp"

namespace plat {

namespace {

// Each curve runs from 0 at t = 0 to 1 at t = 1. Back first dips below zero: t = 0.5 gives about
// -0.088, so an animated value briefly moves the wrong way.
double ease_in(double t, Trans trans) {
    switch (trans) {
    case Trans::Linear: return t;
    case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
    case Trans::Quad: return t * t;
    case Trans::Cubic: return t * t * t;
    case Trans::Back: {
        constexpr double s = 1.70158;
        return t * t * ((s + 1.0) * t - s);
    }
    }
    return t;
}

// The ease-in curve turned around: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double ease_out(double t, Trans trans) { return 1.0 - ease_in(1.0 - t, trans); }

}  // namespace

double ease_value(double t, Trans trans, Ease ease) {
    t = clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::In: return ease_in(t, trans);
    case Ease::Out: return ease_out(t, trans);
    // Each half squeezes a full curve into half the time and half the height. Quad at 0.25 gives
    // 0.5 * 0.25 = 0.125, and at 0.75 it gives 0.5 + 0.5 * 0.75 = 0.875.
    case Ease::InOut: return t < 0.5 ? 0.5 * ease_in(2 * t, trans) : 0.5 + 0.5 * ease_out(2 * t - 1, trans);
    case Ease::OutIn: return t < 0.5 ? 0.5 * ease_out(2 * t, trans) : 0.5 + 0.5 * ease_in(2 * t - 1, trans);
    }
    return t;
}

Tween& Tween::push(Step s) {
    // parallel() covers just the next step, while set_parallel() lasts. Adding a, then parallel()
    // and b, then c gives the groups [a, b] and [c]. A group is created together with its first
    // step, so back().back() is valid whenever groups_ is not empty.
    if (groups_.empty() || !(next_parallel_ || all_parallel_)) groups_.emplace_back();
    groups_.back().push_back(std::move(s));
    next_parallel_ = false;
    return *this;
}

Tween& Tween::from(Value v) {
    if (!groups_.empty() && groups_.back().back().kind == Step::Property) {
        auto& s = groups_.back().back();
        // The type must match the one the step already holds, because apply() uses it to interpret
        // the target pointer. A double is narrowed for a float step; other mismatches are ignored.
        if (s.from.index() == v.index()) { s.from = v; s.has_from = true; }
        else if (std::holds_alternative<double>(v) && std::holds_alternative<float>(s.from)) {
            s.from = static_cast<float>(std::get<double>(v)); s.has_from = true;
        }
    }
    return *this;
}
Tween& Tween::trans(Trans t) { if (!groups_.empty()) groups_.back().back().trans = t; return *this; }
Tween& Tween::ease(Ease e) { if (!groups_.empty()) groups_.back().back().ease = e; return *this; }
Tween& Tween::delay(double seconds) { if (!groups_.empty()) groups_.back().back().delay = seconds; return *this; }
Tween& Tween::interval(double seconds) {
    Step s; s.kind = Step::Interval; s.duration = seconds; return push(std::move(s));
}
Tween& Tween::callback(std::function<void()> fn) {
    Step s; s.kind = Step::Callback; s.fn = std::move(fn); return push(std::move(s));
}
Tween& Tween::parallel() { next_parallel_ = true; return *this; }
Tween& Tween::set_parallel(bool on) { all_parallel_ = on; return *this; }

// The animated values stay where they are and finished is not emitted.
void Tween::kill() { running_ = false; }

void Tween::stop_target(void* target, const Step* except) {
    // Steps are marked done rather than erased, since advance() may be in the middle of this
    // group.
    for (auto& g : groups_)
        for (auto& s : g)
            if (&s != except && s.kind == Step::Property && s.target == target && s.started && !s.done)
                s.done = true;
}

void Tween::apply(Step& s, double p) {
    std::visit(
        [&](auto from) {
            using T = decltype(from);
            // Both ends must hold the same type, or std::get throws. With Back, p can leave 0..1
            // and the result overshoots the range between them.
            T to = std::get<T>(s.to);
            T* dst = static_cast<T*>(s.target);
            if constexpr (std::is_same_v<T, Color>) {
                *dst = from.lerp(to, static_cast<float>(p));
            } else if constexpr (std::is_same_v<T, Vec2>) {
                *dst = from + (to - from) * static_cast<float>(p);
            } else {
                *dst = static_cast<T>(from + (to - from) * p);
            }
        },
        s.from);
}

bool Tween::advance(double dt, SceneTree& tree) {
    auto self_life = life();
    double budget = dt;
    while (running_ && current_ < groups_.size()) {
        auto& group = groups_[current_];
        bool all_done = true;
        // The longest step decides what the group used: with a budget of 0.5 s and steps of 0.1
        // and 0.3 s, 0.2 s remain for the next group.
        double used_max = 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            Step& s = groups_[current_][i];
            if (s.done) continue;
            double local = budget;
            // Delay first.
            if (s.elapsed < s.delay) {
                // elapsed counts the delay as well as the run. With 0.05 s of delay left and 0.1 s
                // of budget, the step runs for the other 0.05 s in this frame.
                double need = s.delay - s.elapsed;
                double take = std::min(need, local);
                s.elapsed += take;
                local -= take;
                if (s.elapsed < s.delay) { all_done = false; used_max = budget; continue; }
            }
            if (!s.started) {
                s.started = true;
                if (s.kind == Step::Property) {
                    // The start value is read when the step begins, not when it is added, so it
                    // picks up whatever earlier steps left in the target.
                    if (!s.has_from) {
                        std::visit([&](auto v) { using T = decltype(v); s.from = *static_cast<T*>(s.target); }, s.from);
                    }
                    // A new step on this value replaces whatever else animates it.
                    for (auto& other : tree.tweens_) other->stop_target(s.target, &s);
                    stop_target(s.target, &s);
                }
            }
            if (s.kind == Step::Callback) {
                s.done = true;
                // The callback is called through a copy because it may destroy this tween and its
                // steps. After it returns, the life token is tested before any member is read.
                auto fn = s.fn;
                if (fn) fn();
                if (self_life.expired() || !running_) return false;
                used_max = std::max(used_max, budget - local);
                continue;
            }
            double run = s.elapsed - s.delay;
            double take = std::min(local, s.duration - run);
            if (take < 0) take = 0;
            run += take;
            s.elapsed += take;
            if (s.kind == Step::Property) {
                // A step of zero length goes straight to its end value, without dividing by zero.
                double p = s.duration > 0 ? run / s.duration : 1.0;
                apply(s, ease_value(p, s.trans, s.ease));
            }
            used_max = std::max(used_max, budget - local + take);
            if (run >= s.duration) s.done = true;
            else all_done = false;
        }
        if (!all_done) return running_;
        // The group ended inside this frame: the rest of the time goes to the next one.
        budget = std::max(0.0, budget - used_max);
        ++current_;
        if (budget <= 0 && current_ < groups_.size()) {
            // Still start zero-length steps (callbacks) right away on the next frame.
            return running_;
        }
    }
    if (running_ && current_ >= groups_.size()) {
        // Cleared before the signal, so listeners already see the tween as stopped; SceneTree
        // drops it after its tween loop.
        running_ = false;
        finished.emit();
    }
    return false;
}

}  // namespace plat
