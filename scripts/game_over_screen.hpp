#pragma once
// GameOverScreen: the result of a finished run and what can follow it: run
// again, cheat death once or double the run's shards (each after an opt-in
// rewarded ad), share a death card, visit the store, return to the title. The
// shell places a new one for every run end, fills it from the run's RunStats
// and answers its notifications; the screen changes no profile data itself.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/control.hpp"
#include "scripts/globals.hpp"

namespace plat { class Button; class HBox; class Label; class Margin; class Tween; class VBox; }

namespace mirk {

struct RunStats;
class RuneDivider;
class SaveNotice;

class GameOverScreen : public plat::Control {
public:
    /// The chaser's taunts; one is shown at every run end.
    static constexpr std::array<std::string_view, 8> DEATH_LINES = {
        "The dark keeps what it catches. It keeps you.",
        "I will carve your name on the mound's new stone.",
        "You ran well. The ravens will remember it.",
        "Every runner tires. I never have.",
        "Your torch is out. The mound is mine again.",
        "I heard your heart long before I saw you.",
        "Run again. I enjoy the chase more than you.",
        "The stones are patient, and so am I.",
    };
    static constexpr const char* HUNT_LINE = "You outran the red moon. Few do.";
    static constexpr int COLUMN_ELEMENTS = 13;
    /// RUN AGAIN takes the keyboard focus this long after the screen appears.
    static constexpr double KEYS_AFTER = 0.9;
    /// A window shorter than this shows the column compact (slimmer dividers and margins),
    /// so that every button fits a 960 x 540 window.
    static constexpr float COMPACT_BELOW = 600;

    /// Seeds the choice of death lines (tests and pictures); unseeded otherwise.
    static void seed_death_lines(unsigned seed);

    /// `store` and `share` say whether this build has the store screen and the share flow;
    /// their buttons are shown only then.
    GameOverScreen(const Globals& g, bool store, bool share);
    ~GameOverScreen() override;

    plat::Signal<> double_pressed, revive_pressed, restart_pressed, share_pressed, store_pressed, title_pressed;

    /// Fills the screen. All counts are whole numbers; `stones` is accepted and not shown.
    void show_run(std::int64_t score_m, std::int64_t best_m, std::int64_t shards, std::int64_t stones,
                  bool new_best, bool can_revive, bool hunt_won = false);
    /// show_run from a run's record, then the daily title and best, and the run's new deeds
    /// and codex entries.
    void setup(const RunStats& stats);
    /// The revive button is enabled exactly when `v`.
    void set_can_revive(bool v);
    /// Disables the double button and marks it "SHARDS DOUBLED".
    void mark_doubled();
    /// Replaces the share button's text.
    void mark_shared(const std::string& text);
    /// A small line under the action row (where the share card's picture lies).
    void note_share(const std::string& text);
    /// The four-line death card.
    std::string death_card_text() const;
    bool doubled() const { return doubled_; }

    // --- the drawn elements (tests, the screenshot tour) ------------------------------
    plat::Label& eyebrow() const { return *eyebrow_; }
    plat::Label& title() const { return *title_; }
    plat::Label& death_line() const { return *death_; }
    plat::Label& stats_line() const { return *stats_; }
    plat::Label& best_note() const { return *best_; }
    plat::Label& taunt() const { return *taunt_; }
    plat::Label& deeds_line() const { return *deeds_; }
    plat::Label& share_note() const { return *share_note_; }
    plat::Button& double_button() const { return *double_; }
    plat::Button& revive_button() const { return *revive_; }
    plat::Button& restart_button() const { return *restart_; }
    plat::Button& share_button() const { return *share_; }
    plat::Button& store_button() const { return *store_; }
    plat::Button& title_button() const { return *title_btn_; }
    SaveNotice& save_notice() const { return *notice_; }
    plat::Control& column_element(int i) const { return *column_[i]; }
    /// Whether a pulse is running on the best note or the title, and on RUN AGAIN.
    bool best_pulse_running() const;
    bool retry_pulse_running() const;
    /// What the best-or-title pulse animates (null when none ran).
    const plat::Control* pulse_target() const { return pulse_target_; }

protected:
    void on_ready() override;
    void on_resized() override;
    /// The run's pause keys are kept from the stopped run beneath (its pause text would
    /// stand over this screen).
    void input(const plat::InputEvent& e) override;

private:
    void build();
    void pulse(plat::Control& target, std::shared_ptr<plat::Tween>& slot, float low, double half, int times);

    const Globals& g_;
    bool has_store_, has_share_;
    std::int64_t score_ = 0, shards_ = 0;
    bool doubled_ = false;
    std::shared_ptr<plat::Tween> best_pulse_, retry_pulse_;
    const plat::Control* pulse_target_ = nullptr;
    plat::Control* column_[COLUMN_ELEMENTS] = {};
    std::shared_ptr<plat::Tween> entrance_[COLUMN_ELEMENTS];
    plat::Label *eyebrow_ = nullptr, *title_ = nullptr, *death_ = nullptr, *stats_ = nullptr, *best_ = nullptr;
    plat::Label *taunt_ = nullptr, *deeds_ = nullptr, *share_note_ = nullptr;
    plat::Button *double_ = nullptr, *revive_ = nullptr, *restart_ = nullptr;
    plat::Button *share_ = nullptr, *store_ = nullptr, *title_btn_ = nullptr;
    SaveNotice* notice_ = nullptr;
    plat::Margin* margin_ = nullptr;
    RuneDivider* dividers_[2] = {};
    bool compact_ = false;
};

}  // namespace mirk
