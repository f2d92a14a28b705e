/*
 * Builds the whole result column once, in the constructor; what follows only changes texts,
 * colours, visibility and button state. setup hands the run's record to show_run first and then
 * overwrites the title, best note and taunt for daily and ghost runs, so that order matters.
 * Button presses leave through the screen's signals, and the owner answers by calling
 * mark_doubled, set_can_revive, mark_shared or note_share. The death card is put together from the
 * death line's label and the numbers show_run stored, so it needs a run shown first.
 */
#include "scripts/game_over_screen.hpp"

#include <random>

#include "platform/core/scene_tree.hpp"
#include "platform/core/tween.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/game_types.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_notice.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// The box takes ownership and the returned pointer is only borrowed. The flag is set before the
// move because c is empty afterwards.
template <class T>
T* centred(plat::Box& box, std::unique_ptr<T> c) {
    c->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    return box.add_child(std::move(c));
}

// One generator serves every screen in the process. It is made on first use, so even an early
// seed_death_lines call replaces a random seed that was just drawn.
std::mt19937& death_line_rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

std::string quoted(std::string_view line) { return "\"" + std::string(line) + "\" (THE MORVATH)"; }

}  // namespace

// The seed outlives the screen: each later run that is not a hunt win takes the next line from the
// same sequence. Standard libraries may map the numbers differently, so a seed repeats its lines
// only with the same library.
void GameOverScreen::seed_death_lines(unsigned seed) { death_line_rng().seed(seed); }

// Only a reference to g is kept, so the globals must outlive the screen. The store and share flags
// are set before build() because it reads them.
GameOverScreen::GameOverScreen(const Globals& g, bool store, bool share)
    : Control("GameOverScreen"), g_(g), has_store_(store), has_share_(share) {
    mouse_filter = plat::MouseFilter::Stop;
    build();
}

// Both pulses write through a raw pointer to a child's alpha, so they are stopped before the base
// class is torn down.
GameOverScreen::~GameOverScreen() {
    for (auto* t : {&best_pulse_, &retry_pulse_})
        if (*t) (*t)->kill();
}

void GameOverScreen::build() {
    Viking& kit = g_.viking;
    auto* bg = add_child(Viking::overlay_bg(0.9f));
    bg->mouse_filter = plat::MouseFilter::Ignore;  // the screen itself stops the pointer
    add_child(kit.atmosphere(false));

    // A taller window centres the column; a short one lets it scroll.
    plat::VBox* col = &Viking::scrolling_column(*this, {28, 14}, 8, &margin_);

    // n counts the numbered elements from 0 (eyebrow) to 12 (action row). That must come to
    // exactly COLUMN_ELEMENTS: one more would write past column_, and one fewer would leave a null
    // for the entrance loop to dereference.
    int n = 0;
    eyebrow_ = centred(*col, kit.eyebrow("The Morvath has you", 15));
    column_[n++] = eyebrow_;
    title_ = centred(*col, kit.title_label("Claimed by the Cairnel", 44));
    column_[n++] = title_;
    death_ = centred(*col, kit.body_label("", 18, Viking::BONE));
    death_->set_autowrap(true);
    death_->set_custom_minimum_size({600, 0});
    column_[n++] = death_;
    int d = 0;
    // Also records each divider in dividers_, so on_resized can switch it to compact. The array
    // has room for the two calls made here.
    auto divider = [&] {
        auto div = Viking::divider();
        div->set_custom_minimum_size({520, 0});
        dividers_[d] = centred(*col, std::move(div));
        return dividers_[d++];
    };
    column_[n++] = divider();
    stats_ = centred(*col, kit.tracked_label("", 17, Viking::BONE, 0.16f));
    column_[n++] = stats_;
    best_ = centred(*col, kit.tracked_label("", 15, Viking::GOLD, 0.2f));
    column_[n++] = best_;
    taunt_ = centred(*col, kit.body_label("", 15, Viking::BLOOD_BRIGHT));
    column_[n++] = taunt_;
    // The run's new deeds and codex entries, under the result (not one of the numbered
    // elements: it shows only when the run brought any).
    deeds_ = centred(*col, kit.body_label("", 14, Viking::GOLD_DIM));
    deeds_->set_autowrap(true);
    deeds_->set_custom_minimum_size({640, 0});
    // Only setup shows this line; a bare show_run leaves it as it is.
    deeds_->visible = false;
    column_[n++] = divider();

    // Buttons whose text changes later grow to fit it rather than clip it.
    auto wire = [](plat::Button* b, plat::Signal<>& s) {
        b->set_clip_text(false);
        // The handler holds a reference to the signal, so wire must be given a member of the
        // screen and not a local.
        b->pressed.connect(*b, [&s] { s.emit(); });
        return b;
    };
    double_ = wire(centred(*col, kit.make_button("DOUBLE SHARDS: OPT-IN AD", Viking::GOLD)), double_pressed);
    double_->set_custom_minimum_size({430, 54});
    column_[n++] = double_;
    revive_ = wire(centred(*col, kit.make_button("CHEAT DEATH: OPT-IN AD", Viking::BLOOD)), revive_pressed);
    revive_->set_custom_minimum_size({430, 54});
    column_[n++] = revive_;
    column_[n++] = centred(*col, kit.body_label("Rewards are opt-in only. No forced ads, ever.", 12));
    restart_ = wire(centred(*col, kit.primary_button("RUN AGAIN")), restart_pressed);
    restart_->set_custom_minimum_size({430, 62});
    column_[n++] = restart_;

    auto* row = centred(*col, std::make_unique<plat::HBox>("ActionRow"));
    row->set_separation(12);
    row->mouse_filter = plat::MouseFilter::Pass;
    share_ = wire(row->add_child(kit.make_button("SHARE DEATH CARD", Viking::GOLD)), share_pressed);
    share_->set_custom_minimum_size({270, 50});
    // The button is hidden, not left out, so share_button() and mark_shared have something to work
    // on in every build. The store button follows the same rule.
    share_->visible = has_share_;
    store_ = wire(row->add_child(kit.make_button("STORE", Viking::IRON_LT)), store_pressed);
    store_->set_custom_minimum_size({150, 50});
    store_->visible = has_store_;
    title_btn_ = wire(row->add_child(kit.make_button("TITLE", Viking::IRON_LT)), title_pressed);
    title_btn_->set_custom_minimum_size({150, 50});
    column_[n++] = row;
    share_note_ = centred(*col, kit.body_label("", 13, Viking::DIM));
    share_note_->set_autowrap(true);
    share_note_->set_clip_text(true);
    share_note_->set_custom_minimum_size({640, 0});
    share_note_->visible = false;

    notice_ = emplace_child<SaveNotice>(g_);

    // The first number rises from 0.04 for the eyebrow to 0.52 for the action row. The tweens are
    // kept so that pulse can stop the one on its target.
    for (int i = 0; i < COLUMN_ELEMENTS; ++i) entrance_[i] = kit.entrance(*column_[i], 0.04 + 0.04 * i, 0.45);
    // 6.5 gives 0.30, which falls between the taunt (0.28) and the second divider (0.32), where
    // the line stands. Its tween is not kept because no pulse targets it.
    kit.entrance(*deeds_, 0.04 + 0.04 * 6.5, 0.45);
}

void GameOverScreen::on_ready() {
    // Keys reach RUN AGAIN only after a moment, so a jump pressed at the catch does not
    // skip the result.
    g_.platform.tree.create_timer(*this, KEYS_AFTER, [this] { restart_->grab_focus(); }, {.ignore_time_scale = true});
}

void GameOverScreen::on_resized() {
    // A height of 540 is compact and 600 is not. Before build has set margin_ the change is not
    // recorded either, so a later resize still applies it. The roomy margins match those build
    // starts with.
    const bool compact = size().y < COMPACT_BELOW;
    if (compact == compact_ || !margin_) return;
    compact_ = compact;
    for (RuneDivider* d : dividers_) d->set_compact(compact);
    const float v = compact ? 6 : 14;
    margin_->set_margins(28, v, 28, v);
}

void GameOverScreen::show_run(std::int64_t score_m, std::int64_t best_m, std::int64_t shards, std::int64_t,
                              bool new_best, bool can_revive, bool hunt_won) {
    // 1. What the death card needs later.
    score_ = score_m;
    // The count before doubling. mark_doubled does not touch it, so the death card keeps showing
    // this number.
    shards_ = shards;
    doubled_ = false;
    // 2.-3. The death line and the title.
    const std::string_view line = hunt_won ? std::string_view(HUNT_LINE)
                                           : DEATH_LINES[std::uniform_int_distribution<std::size_t>(0, 7)(death_line_rng())];
    // The draw's upper bound, 7, is the last index of DEATH_LINES and must grow with the array, or
    // added lines would not be picked. A hunt win draws nothing from the generator.
    death_->set_text(quoted(line));
    title_->set_text(hunt_won ? "The Hunt Is Survived" : "Claimed by the Cairnel");
    // 4. The stats line.
    stats_->set_text("DISTANCE  " + std::to_string(score_m) + " m      BEST  " + std::to_string(best_m) +
                     " m      SHARDS  " + std::to_string(shards));
    // 5. The best note, or how far short of the best the run fell.
    if (new_best) {
        const std::string& name = g_.save_data.viking_name;
        const std::string shown = name.empty() ? "THE NAMELESS" : Viking::fit_name(name, *best_, 260);
        best_->set_text("NEW BEST  \u00b7  " + shown + " ETCHES " + std::to_string(score_m) +
                        " M INTO THE STONE  \u00b7  +1 SPIRIT STONE");
        taunt_->set_text("");
    } else {
        best_->set_text("");
        // A best of 500 and a run of 420 give "80 m SHORT". An equal run gives 0, so the taunt
        // stays empty and is hidden below.
        const std::int64_t shorter = best_m - score_m;
        taunt_->set_text(shorter > 0 ? std::to_string(shorter) + " m SHORT OF YOUR BEST: HE LAUGHS" : "");
    }
    // Undoes the gold that setup gives the taunt after a beaten ghost, in case the screen is
    // filled again.
    taunt_->color = Viking::BLOOD_BRIGHT;
    g_.viking.cover_text(*best_);
    best_->visible = !best_->text().empty();
    taunt_->visible = !taunt_->text().empty();
    // 6.-7. The offers.
    double_->set_disabled(false);
    double_->set_text("DOUBLE SHARDS: OPT-IN AD");
    set_can_revive(can_revive);
    // 8. The best note (or the title) pulses three times.
    if (new_best || hunt_won) {
        // With a new best the note pulses, even if the hunt was won too. A hunt win alone has an
        // empty, hidden note, so the title pulses instead.
        plat::Control& target = new_best && !best_->text().empty() ? static_cast<plat::Control&>(*best_) : *title_;
        pulse(target, best_pulse_, 0.35f, 0.35, 3);
        pulse_target_ = &target;
    }
    // 9. RUN AGAIN pulses twice.
    pulse(*restart_, retry_pulse_, 0.72f, 0.45, 2);
    // 10.
    visible = true;
}

void GameOverScreen::pulse(plat::Control& target, std::shared_ptr<plat::Tween>& slot, float low, double half,
                           int times) {
    // The old pulse and the entrance are both stopped first, since two tweens on one alpha would
    // fight over it.
    if (slot) slot->kill();
    // The pulse takes the place of the element's entrance.
    for (int i = 0; i < COLUMN_ELEMENTS; ++i)
        if (column_[i] == &target && entrance_[i]) entrance_[i]->kill();
    // A stopped tween can leave the element half faded, so the pulse starts from full.
    target.modulate.a = 1.0f;
    slot = g_.platform.tree.create_tween(target);
    // Each round fades to low and back, so the element ends fully visible. Three rounds with a
    // half of 0.35 take 2.1 in all.
    for (int i = 0; i < times; ++i) {
        slot->property(&target.modulate.a, low, half).trans(plat::Trans::Sine);
        slot->property(&target.modulate.a, 1.0f, half).trans(plat::Trans::Sine);
    }
}

bool GameOverScreen::best_pulse_running() const { return best_pulse_ && best_pulse_->is_running(); }
bool GameOverScreen::retry_pulse_running() const { return retry_pulse_ && retry_pulse_->is_running(); }

void GameOverScreen::setup(const RunStats& s) {
    // The record has no field for reviving, so the offer starts enabled; an owner that must refuse
    // it calls set_can_revive(false) afterwards.
    show_run(s.score_m, s.best_m, s.shards, s.stones, s.new_best, true, s.hunt_won);
    const plat::Clock& clock = g_.platform.clock;
    if (s.daily) {
        // This replaces the hunt title as well; the death line and any pulse already started stay.
        title_->set_text("Daily Challenge: " + DailyChallenge::pretty_date(clock));
        best_->set_text("BEST TODAY: " + std::to_string(g_.save_data.get_daily_best(DailyChallenge::date_key(clock))) +
                        " m");
        // show_run hides the note when there is no new best, so it must be shown again here.
        best_->visible = true;
    }
    std::string deeds;
    for (const DeedRecord& d : s.awarded) {
        if (d.empty()) continue;
        // The prefix depends on the text so far, not on the index, so skipped empty records do no
        // harm. Deeds A with 50 shards and B with none read "DEED: A +50   ·   B".
        deeds += (deeds.empty() ? "DEED: " : "   \u00b7   ") + d.name;
        if (d.shards > 0) deeds += " +" + std::to_string(d.shards);
    }
    // Each entry gets its own line; the break is left out when no deed or entry stands before it.
    for (const CodexEntry& c : s.codex) deeds += (deeds.empty() ? "" : "\n") + std::string("CODEX OPENED: ") + std::string(c.name);
    deeds_->set_text(deeds);
    deeds_->visible = !deeds.empty();
    // A ghost race says whether the ghost was beaten, in place of the distance to the best.
    if (s.ghost_race) {
        taunt_->set_text(s.ghost_beaten ? "YOU OUTRAN THE GHOST: ITS RUN ENDED AT " + std::to_string(s.ghost_m) + " m"
                                        : "THE GHOST RAN " + std::to_string(s.ghost_m) + " m: IT WAITS FOR YOU");
        taunt_->color = s.ghost_beaten ? Viking::GOLD : Viking::BLOOD_BRIGHT;
        // After a new best the taunt was empty and hidden.
        taunt_->visible = true;
    }
}

// Text and state change together, so any refusal reads as a death already cheated, whatever its
// reason.
void GameOverScreen::set_can_revive(bool v) {
    revive_->set_disabled(!v);
    revive_->set_text(v ? "CHEAT DEATH: OPT-IN AD" : "DEATH CHEATED ALREADY");
}

// Changes only what the screen shows; paying out the shards is up to the owner. The next show_run
// resets all three.
void GameOverScreen::mark_doubled() {
    doubled_ = true;
    double_->set_disabled(true);
    double_->set_text("SHARDS DOUBLED");
}

void GameOverScreen::mark_shared(const std::string& text) { share_->set_text(text); }

// An empty text hides the line again.
void GameOverScreen::note_share(const std::string& text) {
    share_note_->set_text(Viking::printable(text));
    share_note_->visible = !text.empty();
}

// The death line comes from its label, with quotes and speaker included. The best is read from the
// profile at the time of the call, not from the figure given to show_run.
std::string GameOverScreen::death_card_text() const {
    return "THE MORVATH: MIRKHAVEN\n" + death_->text() + "\nI fled " + std::to_string(score_) +
           " m from the Morvath. " + std::to_string(shards_) + " bone shards gathered. Best: " +
           std::to_string(g_.save_data.best_distance_m) + " m.\nSleep with the lights on, if you can.";
}

// The event is only marked as handled, so the pause key does nothing here. g_.ads may be null and
// is tested before its layer is asked for.
void GameOverScreen::input(const plat::InputEvent& e) {
    // The stopped run beneath must not pause; an ad over the screen takes Escape as BACK.
    if (visible && !(g_.ads && g_.ads->layer()) && g_.platform.tree.input_map().matches(e, "pause")) e.handled = true;
}

}  // namespace mirk
