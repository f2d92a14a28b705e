#pragma once
// Property tweens. A tween is a sequence of steps (property animations,
// intervals, callbacks); parallel() runs the next step alongside the previous
// one. Starting a property step on a value that another running step animates
// stops that other step, so a new tween on a property replaces the running one.
//
//   tree.create_tween(button)->property(&button.scale, {0.93f, 0.93f}, 0.07)
//       .trans(Trans::Quad).ease(Ease::In)
//       .property(&button.scale, {1, 1}, 0.14).trans(Trans::Back).ease(Ease::Out);
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/signal.hpp"

namespace plat {

class Node;
class SceneTree;

enum class Trans : std::uint8_t { Linear, Sine, Quad, Cubic, Back };
enum class Ease : std::uint8_t { In, Out, InOut, OutIn };

/// Eased progress for t in [0, 1].
double ease_value(double t, Trans trans, Ease ease);

class Tween : public Object {
public:
    using Value = std::variant<float, double, Vec2, Color>;

    /// Animates *target to `to` over `duration` seconds (starts from its value when the step begins).
    Tween& property(float* target, float to, double duration) { return add_property(target, to, duration); }
    Tween& property(double* target, double to, double duration) { return add_property(target, to, duration); }
    Tween& property(Vec2* target, Vec2 to, double duration) { return add_property(target, to, duration); }
    Tween& property(Color* target, Color to, double duration) { return add_property(target, to, duration); }
    /// Start value of the last property step instead of the value it finds.
    Tween& from(Value v);
    /// Transition and easing of the last property step (default Linear, InOut).
    Tween& trans(Trans t);
    Tween& ease(Ease e);
    /// Delay before the last step starts (within its group).
    Tween& delay(double seconds);
    Tween& interval(double seconds);
    Tween& callback(std::function<void()> fn);
    /// The next step runs together with the previous one.
    Tween& parallel();
    /// Every following step runs together with the previous one.
    Tween& set_parallel(bool on = true);
    /// Count real seconds: the tree's time scale does not slow this tween.
    Tween& set_ignore_time_scale(bool on = true) { ignore_time_scale_ = on; return *this; }

    /// Stops the tween where it stands; no further step runs and `finished` is not raised.
    void kill();
    bool is_running() const { return running_; }
    Signal<> finished;

private:
    friend class SceneTree;
    struct Step {
        enum Kind : std::uint8_t { Property, Interval, Callback } kind = Property;
        void* target = nullptr;
        Value from, to;
        bool has_from = false;
        double duration = 0, delay = 0, elapsed = 0;
        Trans trans = Trans::Linear;
        Ease ease = Ease::InOut;
        std::function<void()> fn;
        bool started = false, done = false;
    };
    template <class T> Tween& add_property(T* target, T to, double duration) {
        Step s;
        s.kind = Step::Property;
        s.target = target;
        s.to = to;
        s.from = *target;
        s.duration = duration;
        return push(std::move(s));
    }
    Tween& push(Step s);
    /// Advances by dt; returns false once the tween has finished or died.
    bool advance(double dt, SceneTree& tree);
    void apply(Step& s, double progress);
    void stop_target(void* target, const Step* except);

    SceneTree* tree_ = nullptr;
    std::weak_ptr<const void> owner_life_;
    const Node* owner_ = nullptr;
    std::vector<std::vector<Step>> groups_;
    std::size_t current_ = 0;
    bool next_parallel_ = false, all_parallel_ = false;
    bool running_ = true;
    bool ignore_time_scale_ = false;
};

}  // namespace plat
