/*
 * Builds the warband overlay afresh from the provider on each fill: the founding form without a
 * warband, the full hall with one. Handlers call the provider, play a sound for the outcome and
 * finish with refresh(), so the next fill shows the new state and may switch between the two
 * forms. Only the chosen emblem and the typed texts live in the screen itself, because the widgets
 * do not outlast a rebuild.
 */
#include "scripts/hird_hall_screen.hpp"

#include <algorithm>
#include <cmath>

#include "scripts/dark_audio.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {
constexpr std::size_t FEED_SHOWN = 6;
}  // namespace

HirdHallScreen::HirdHallScreen(const Globals& g) : PanelScreen(g, "HirdHallScreen", 0.9f, 10) { first_focus_ = "name"; }

void HirdHallScreen::fill() {
    add_label(g_.viking.title_label("THE HIRD HALL", 34), true);
    // A null provider counts as having no warband, so build_hall() can dereference g_.hirds
    // without a check of its own.
    if (g_.hirds && g_.hirds->has_hird())
        build_hall();
    else
        build_founding();
    add_back();
}

void HirdHallScreen::build_founding() {
    Viking& kit = g_.viking;
    add_text("No warband. Found one: or join a shield-brother's by code.", 16, Viking::DIM, true);

    plat::LineEdit* name = add_entry("Name your Hird (3-24 characters)", {360, 48}, "name");
    // The 3-24 limit in the prompt is not enforced here: the text goes to create_hird() as typed,
    // and its result decides.
    name->set_max_length(64);
    name->set_text(name_text_);
    // Each edit is stored at once, because choosing an emblem rebuilds the screen in the middle of
    // typing and the new entry is filled from name_text_.
    name->text_changed.connect(*this, [this](const std::string& t) { name_text_ = t; });

    std::vector<std::unique_ptr<plat::Button>> emblems;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < HirdProvider::EMBLEMS.size(); ++i) {
        const std::string id(HirdProvider::EMBLEMS[i]);
        auto b = kit.make_button(HirdProvider::EMBLEM_NAMES[i], Viking::IRON_LT);
        b->toggle_mode = true;
        // Nothing links the toggles to one another. The rebuild after a press leaves down just the
        // button whose id equals emblem_, so pressing the chosen emblem again keeps it chosen.
        b->set_pressed(id == emblem_);
        b->pressed.connect(*this, [this, id] {
            emblem_ = id;
            g_.dark_audio.play_click();
            // Last in the handler, since the rebuild replaces the button that is being pressed,
            // and the captured id with it.
            refresh();
        });
        emblems.push_back(std::move(b));
        names.push_back("emblem_" + id);
    }
    add_button_rows(std::move(emblems), {4, 2}, names);

    plat::Button* found = add_button(kit.make_button("FOUND THE HIRD", Viking::BLOOD), "found");
    found->pressed.connect(*this, [this] {
        const OpResult r = g_.hirds ? g_.hirds->create_hird(name_text_, emblem_) : OpResult::refuse("not implemented");
        if (r.ok) {
            g_.dark_audio.play_charm();
            // Cleared on success only: after a refusal the rebuilt entry still holds the text,
            // ready to be corrected.
            name_text_.clear();
        } else {
            g_.dark_audio.play_thud();
        }
        refresh();
    });

    plat::LineEdit* code = add_entry("Join with code, e.g. HIRD-RAVEN-1234", {360, 48}, "code");
    code->set_max_length(40);
    code->set_text(code_text_);
    code->text_changed.connect(*this, [this](const std::string& t) { code_text_ = t; });

    plat::Button* join = add_button(kit.make_button("JOIN", Viking::IRON_LT), "join");
    join->pressed.connect(*this, [this] {
        // The code is passed on as typed. HirdProvider::is_valid_code() expects it trimmed and in
        // upper case, so that tidying belongs to the provider.
        const OpResult r = g_.hirds ? g_.hirds->join_hird(code_text_) : OpResult::refuse("not implemented");
        if (r.ok) {
            g_.dark_audio.play_charm();
            code_text_.clear();
        } else {
            g_.dark_audio.play_thud();
        }
        refresh();
    });
    // Enter in an entry presses its button.
    name->text_submitted.connect(*this, [found](const std::string&) { found->pressed.emit(); });
    // Connected only once both buttons exist. Emitting the button's own signal sends Enter through
    // the same handler, with the same sounds and rebuild. Entry and button are made in the same
    // fill, so they are replaced together.
    code->text_submitted.connect(*this, [join](const std::string&) { join->pressed.emit(); });
}

void HirdHallScreen::build_hall() {
    Viking& kit = g_.viking;
    HirdProvider& hirds = *g_.hirds;
    const HirdInfo& hird = hirds.get_hird();
    const std::string hird_name = hird.name.empty() ? "Hird" : Viking::printable(hird.name);

    add_label(kit.title_label(hird_name, 26), true);
    add_text(detail::strf("Code: %s  (share it with shield-brothers)", Viking::printable(hird.code).c_str()), 15, Viking::DIM,
             true);

    const WeeklyGoal& week = hirds.get_weekly();
    // An empty week record has target 0; the default goal stands in for it and keeps the division
    // below from dividing by zero.
    const std::int64_t target = week.target > 0 ? week.target : HirdProvider::WEEKLY_TARGET;
    // Rounded to the nearest whole and not capped: 4567 of 10000 shows 46%, 12000 shows 120%. At
    // 9960 it already shows 100%, yet the claim button stays away, because that test compares the
    // raw shards.
    const long long pct = std::llround(100.0 * double(week.progress) / double(target));
    add_text(detail::strf("WEEKLY GOAL: %lld / %lld shards (%lld%%): %lld Spirit Stones per contributor on completion",
                          static_cast<long long>(week.progress), static_cast<long long>(target), pct,
                          static_cast<long long>(HirdProvider::GOAL_STONE_REWARD)),
             16, Viking::GOLD);
    // Needs a real week record, a reached goal and no earlier claim; once the provider marks the
    // week claimed, the rebuild leaves the button out.
    if (!week.empty() && week.progress >= target && !week.claimed) {
        plat::Button* claim = add_button(kit.make_button("CLAIM STONES", Viking::GOLD), "claim");
        claim->pressed.connect(*this, [this] {
            if (g_.hirds->claim_goal().ok) g_.dark_audio.play_charm();
            else g_.dark_audio.play_thud();
            refresh();
        });
    }

    const Rivalry rivalry = hirds.get_rivalry();
    if (!rivalry.empty()) {
        add_text("THIS WEEK'S RIVALRY", 18, Viking::BLOOD);
        // The +2 is part of the text; GOAL_STONE_REWARD belongs to the weekly goal above, and
        // changing it does not change this line.
        add_text(detail::strf("%s  vs  %s: winner takes +2 Spirit Stones at week's end", hird_name.c_str(),
                              Viking::printable(rivalry.rival).c_str()),
                 15, Viking::INK);
        if (!rivalry.last_result.empty()) add_text("Last week: " + Viking::printable(rivalry.last_result), 14, Viking::DIM);
    }

    add_text("HIRD LEADERBOARD", 18, Viking::BLOOD);
    // Ranks are just the order of the rows, so the provider has to return them sorted, and two
    // equal scores still get different numbers.
    int rank = 0;
    for (const LadderRow& row : hirds.get_leaderboard())
        add_text(detail::strf("%d. %s: %lld shards%s", ++rank, Viking::printable(row.name).c_str(), static_cast<long long>(row.weekly),
                              row.is_you ? "  <- YOURS" : ""),
                 15, Viking::INK);

    add_text("SHIELD-BROTHERS", 18, Viking::BLOOD);
    for (const HirdMember& m : hirds.get_members()) {
        // The player's own row takes its name from the save data, not from the member record, so
        // it follows the current display name.
        const std::string who = Viking::printable(m.is_you ? g_.save_data.display_name() + " (you)" : m.name);
        add_text(detail::strf("%s: %lld this week", who.c_str(), static_cast<long long>(m.weekly)), 15, Viking::DIM);
    }

    add_text("COLLECTIVE UNLOCKS", 18, Viking::BLOOD);
    for (const UnlockRow& u : hirds.get_unlocks()) {
        const std::string state = u.unlocked ? "UNLOCKED"
                                             : detail::strf("%lld / %lld", static_cast<long long>(u.progress),
                                                            static_cast<long long>(u.at));
        add_text(detail::strf("%s: %s  [%s]", u.name.c_str(), u.desc.c_str(), state.c_str()), 14, Viking::DIM);
    }

    add_text("WAR CRIES: PRESET ONLY", 18, Viking::BLOOD);
    std::vector<std::unique_ptr<plat::Button>> cries;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < HirdProvider::CALLOUTS.size(); ++i) {
        const std::string cry(HirdProvider::CALLOUTS[i]);
        auto b = kit.make_button(cry, Viking::IRON_LT);
        b->pressed.connect(*this, [this, cry] {
            // The provider ignores any text that is not a preset, so the string is sent exactly as
            // listed in CALLOUTS. The rebuild then draws the feed again.
            g_.hirds->send_callout(cry);
            g_.dark_audio.play_click();
            refresh();
        });
        cries.push_back(std::move(b));
        names.push_back("cry_" + std::to_string(i));
    }
    add_button_rows(std::move(cries), {5, 3, 2}, names);

    add_text("LATEST FROM THE HALL", 16, Viking::DIM);
    const std::vector<FeedEntry>& feed = hirds.get_feed();
    for (std::size_t i = 0; i < feed.size() && i < FEED_SHOWN; ++i) {
        // The feed is stored oldest first and read from its end: with 10 entries this shows
        // indexes 9 down to 4. The loop's size test keeps the subtraction from wrapping on a short
        // feed.
        const FeedEntry& e = feed[feed.size() - 1 - i];
        add_text(Viking::printable(e.name + ": " + e.text), 14, Viking::DIM);
    }

    plat::Button* leave = add_button(kit.make_button("LEAVE HIRD", Viking::IRON_LT), "leave");
    leave->pressed.connect(*this, [this] {
        // Takes effect at once, with no question asked. The emblem chosen earlier is still in
        // emblem_ when the founding form comes back.
        g_.hirds->leave_hird();
        refresh();
    });
}

}  // namespace mirk
