/*
 * Lets the player claim the cache, shows what it gave and counts down a running skin loan.
 * build_frame lays out the fixed parts once, including the result line, while rebuild refills only
 * the state_ box from the save data. A claim refreshes the screen and then writes its outcome, and
 * process keeps the loan line current about once a second.
 */
#include "scripts/cache_screen.hpp"

#include <algorithm>

#include "platform/os/clock.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

CacheScreen::CacheScreen(const Globals& g) : MenuScreen(g, "CacheScreen") {}

// Cuts down to whole minutes and treats a negative time as zero: 7265 s gives "2h 1m left", and
// the last 59 s read "0h 0m left".
std::string CacheScreen::trial_line(std::string_view skin_name, std::int64_t seconds_left) {
    const std::int64_t s = std::max<std::int64_t>(0, seconds_left);
    return "Trial burning: " + std::string(skin_name) + ": " + std::to_string(s / 3600) + "h " +
           std::to_string(s % 3600 / 60) + "m left";
}

void CacheScreen::build_frame() {
    add_backdrop(0.96f);
    auto* box = add_centred_panel(560, 10);
    box->add_child(g_.viking.title_label("THE MORVATH'S CACHE", 40));
    box->add_child(g_.viking.body_label("One cache each dawn. The Morvath leaves what he pleases:", 16));
    box->add_child(g_.viking.body_label("shards, a charm, or something rarer. It is a gift. It is never sold.", 16));
    state_ = box->emplace_child<plat::VBox>("State");
    state_->set_separation(8);
    result_ = wrapped(box->add_child(g_.viking.body_label("", 17, Viking::GOLD)));
    result_->set_name("result");
    result_->set_custom_minimum_size({0, 24});
    add_back_row(*box);
}

void CacheScreen::rebuild() {
    SaveData& s = g_.save_data;
    clear(*state_);
    // trial_ points at a label inside state_, so it is reset with the clear. Null then means no
    // loan line, which update_trial and process both test for.
    trial_ = nullptr;
    if (s.cache_status().available) {
        auto row = std::make_unique<plat::Center>();
        auto* b = row->add_child(g_.viking.primary_button("OPEN THE CACHE"));
        b->set_name("open");
        b->pressed.connect(*this, [this] { open_cache(); });
        state_->add_child(std::move(row));
    } else {
        state_->add_child(g_.viking.body_label("The cache is empty until dawn.", 17, Viking::BONE_DIM));
    }
    if (s.trial_active()) {
        trial_ = state_->add_child(g_.viking.body_label("", 15, Viking::ICE));
        update_trial();
    }
}

void CacheScreen::open_cache() {
    OpResult r = g_.save_data.claim_cache();
    if (!r.ok) {
        g_.dark_audio.play_thud();
        result_->set_text(r.reason.empty() ? "empty" : r.reason);
        return;
    }
    g_.dark_audio.play_charm();
    refresh();
    result_->set_text("The cache yields: " + r.payload.value("detail", std::string()) + ".");
}

void CacheScreen::update_trial() {
    const SaveData& s = g_.save_data;
    if (!trial_) return;
    // A skin id without an entry in the table is shown as the raw id.
    const SkinInfo* info = s.skin_info(s.trial_skin);
    trial_->set_text(trial_line(info ? info->name : std::string_view(s.trial_skin),
                                s.trial_expiry - g_.platform.clock.unix_time()));
}

void CacheScreen::process(double dt) {
    MenuScreen::process(dt);
    // The loan's minutes count down while the screen is open; when it burns out the line goes.
    since_tick_ += dt;
    if (since_tick_ < 1.0) return;
    // Dropping the fraction over one second does no harm, since the time left is worked out from
    // the clock and not from summed ticks.
    since_tick_ = 0.0;
    if (trial_ && !g_.save_data.trial_active()) refresh();
    else update_trial();
}

}  // namespace mirk
