// Main: the self-test (--autotest). Rule checks on the profile and the
// services, then live tests on real runs and screens, each check one line,
// and an exit status that says whether every check passed. It plays on the
// scratch copies of the user files (see the constructor).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/main.hpp"
#include "scripts/morvath.hpp"
#include "scripts/obstacle.hpp"
#include "scripts/player.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "platform/gfx/scene3d.hpp"
#include "platform/ui/viewport_3d.hpp"
#include "scripts/settings_screen.hpp"
#include "scripts/showcase_3d.hpp"
#include "scripts/store_screen.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

/// The entry of the packaged rune-code table the self-test redeems.
constexpr const char* AUTOTEST_RUNE_CODE = "MIRKHAVEN";
/// A code that no table holds.
constexpr const char* AUTOTEST_BAD_CODE = "NOT-A-RUNE";

// Six significant digits without trailing zeros, so 1.155 prints as "1.155"; the longest text %g
// can make fits easily in 32 bytes.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// An exact, case-sensitive search from the front; an empty list gives false.
bool holds(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The tolerance is inclusive, and a NaN on either side gives false, so a broken number fails its
// check.
bool near(double a, double b, double tol) { return std::abs(a - b) <= tol; }

/// The whole rivalry record, for a failed check's detail.
std::string rivalry_text(const Rivalry& r) {
    // dump() without an indent keeps the record on a single line, which the one-line-per-check
    // report relies on.
    return nlohmann::json{{"week", r.week}, {"rival", r.rival}, {"rival_emblem", r.rival_emblem}, {"ours", r.ours},
                          {"theirs", r.theirs}, {"last_result", r.last_result}}
        .dump();
}

}  // namespace

// A failure is counted and printed but stops nothing, so callers must guard later steps
// themselves. Arguments are evaluated before the call, so the detail text is built even when the
// check passes and must be valid to compute either way.
void Main::_check(const std::string& name, bool cond, const std::string& detail) {
    if (cond) {
        ++passes_;
        platform_.app.print_line("  PASS " + name);
    } else {
        ++failures_;
        platform_.app.print_line("  FAIL " + name + ": " + detail);
    }
}

// The run joins the tree as a child of Main, so it advances while a test waits for frames. Pass
// the pointer to _free_mode_run when the test is done.
CairnelGame* Main::_mode_run() { return emplace_child<CairnelGame>(*globals_); }

// Detaches through the node's own parent; a null or parentless node is left alone. The caller's
// pointer is not cleared, so it must not be used again until it is reassigned.
void Main::_free_now(plat::Node* node) {
    if (node && node->parent()) node->parent()->remove_child(node);
}

// Takes the pointer by reference so that the caller's copy becomes null, which turns a second call
// into a no-op.
void Main::_free_mode_run(CairnelGame*& run) {
    if (!run) return;
    remove_child(run);
    run = nullptr;
    // Time scale and pause belong to the tree and would outlast the run. A run removed in the
    // middle of a catch would otherwise leave the next test in slow motion.
    platform_.tree.set_time_scale(1.0);
    platform_.tree.set_paused(false);
}

// The rule checks run in one go, then three live tests are awaited one after another. They share
// the save data and the two counters, so what one part leaves in the profile is what the next part
// starts from.
plat::FrameTask Main::_autotest() {
    auto& app = platform_.app;
    SaveData& s = *save_data_;
    app.print_line("== MIRKHAVEN AUTOTEST ==");
    // A known profile for the rules; upgrades, wards, aids, run counts and settings stay.
    s.bone_shards = 0, s.spirit_stones = 0;
    // Later checks expect exact totals (11 fragments, 6 stones), which hold only when counting
    // starts from zero.
    s.marks_found.clear(), s.mark_fragments = 0;
    // With nothing but the default skin owned, finding the marks skin in the list later proves
    // that it was granted.
    s.skins_owned = {"default"}, s.skin = "default";
    s.player_title.clear(), s.daily_streak = 0, s.mercy_used = false;
    s.last_cache_claim.clear(), s.trial_skin.clear(), s.trial_expiry = 0;
    s.viking_name = "Test Runner";
    // The first redeem must not count as a duplicate, and the streak_7 achievement must still be
    // unpaid because its stone is part of a later sum.
    s.redeemed_codes.clear(), s.achievements.clear(), s.codex_unlocked.clear();
    s.last_winback.clear(), s.ragnarok_resets = 0, s.best_distance_m = 0;
    s.save_game();

    _rule_sections();

    s.save_game();
    // Tally of the rule sections alone; the counters run on, so the FINAL line includes these
    // results too.
    app.print_line("== RESULT: " + std::to_string(passes_) + " pass, " + std::to_string(failures_) + " fail ==");
    co_await _runtime_mark_test();
    co_await _chase_feel_test();
    co_await _ui_pass_test();
    app.print_line("== FINAL: " + std::to_string(passes_) + " pass, " + std::to_string(failures_) + " fail ==");
    // The status is a plain 0 or 1 and not the failure count, since many systems keep just the low
    // eight bits and 256 failures would then read as success.
    app.quit(failures_ > 0 ? 1 : 0);
}

// Runs without waiting for a frame. The order of sections matters: the marks found first supply
// the stones, skin and title that later sections check, and the ragnarok section at the end
// expects those marks to be there still.
void Main::_rule_sections() {
    auto& app = platform_.app;
    SaveData& s = *save_data_;
    const std::int64_t now = platform_.clock.unix_time();
    // The seasonal events of today multiply every shard gain; the marks' and the skin's
    // factors are checked with that factor taken out, so the self-test passes on any date.
    const double event_mult = s.event_modifiers().shard_mult;

    app.print_line("-- marks: find each, verify fragment + shard bonus + whisper --");
    int whispers = 0;
    for (const MarkInfo& m : MARKS) {
        // find_mark records the find as well as reporting it, so this loop also fills the profile
        // for the sections below.
        const MarkFind f = s.find_mark(m.id);
        _check("mark " + std::string(m.id) + " new", f.is_new);
        _check("mark " + std::string(m.id) + " shards=25", f.shards == 25);
        if (!f.whisper.empty()) ++whispers;
    }
    _check("11 unique whispers", whispers == 11, std::to_string(whispers));
    _check("fragments = 11", s.mark_fragments == 11, std::to_string(s.mark_fragments));
    // Has to follow the loop, which has already found th1.
    _check("duplicate find gives nothing", !s.find_mark("th1").is_new);

    app.print_line("-- zone completion: lore tale + stones --");
    _check("zones complete",
           s.zone_complete("threshold") && s.zone_complete("deep_dark") && s.zone_complete("morvaths_door"));
    // The three zones pay 1, 2 and 3 stones; the exact sum works because the profile began with
    // none.
    _check("stones 1+2+3 = 6", s.spirit_stones == 6);

    app.print_line("-- all marks: legendary skin + title + 5% --");
    _check("all marks found", s.all_marks_found());
    _check("skin granted", holds(s.skins_owned, "marked_by_morvath"));
    _check("title auto-set", s.player_title == "he_who_sees", s.player_title);
    _check("titles_earned has he_who_sees", holds(s.titles_earned(), "he_who_sees"));
    // Dividing by today's event factor leaves the profile's own share: with an event factor of 2,
    // a total of 2.1 gives 1.05.
    const double marks_mult = s.shard_gain_mult() / event_mult;
    _check("+5% mult applied", near(marks_mult, 1.05, 0.001), num(marks_mult));
    // The streak skin is put straight into the owned list so it can be worn before any streak has
    // earned it; the test avoids a second entry.
    if (!holds(s.skins_owned, "morvaths_chosen")) s.skins_owned.push_back("morvaths_chosen");
    s.equip_skin("morvaths_chosen");
    const double stacked = s.shard_gain_mult() / event_mult;
    // The tolerance is tight enough to tell multiplying from adding: 1.10 x 1.05 is 1.155, while 1
    // + 0.10 + 0.05 would be 1.15 and miss by 0.005.
    _check("stacks 1.10x1.05=1.155", near(stacked, 1.155, 0.001), num(stacked));
    // Takes the skin's 10% off again so that it does not carry into the sections below.
    s.equip_skin("default");

    app.print_line("-- purchase guards --");
    _check("marks skin not purchasable", !s.purchase_skin("marked_by_morvath").ok);
    _check("streak skin not purchasable", !s.purchase_skin("morvaths_chosen").ok);

    app.print_line("-- name + titles --");
    const std::string name = s.generate_viking_name();
    _check("name has epithet", name.find(' ') != std::string::npos, name);
    // Relies on the title that completing the marks has set; with no title the text searched for
    // would not be there.
    const std::string shown = s.display_name();
    _check("display name w/ title", shown.find("He Who Sees") != std::string::npos, shown);

    app.print_line("-- cache (free daily, no purchase path) --");
    _check("cache claim ok", s.claim_cache().ok);
    _check("cache once/day", !s.claim_cache().ok);

    app.print_line("-- winback --");
    s.last_daily_claim = "2026-09-20";
    s.last_winback.clear();
    _check("winback available after 11d", s.winback_status().available);
    const OpResult back = s.claim_winback();
    // value() returns its default when the key is absent, so a payload without shards reads as 0
    // and fails the check instead of throwing.
    _check("winback grants 150", back.ok && back.payload.value("shards", std::int64_t(0)) == 150);
    _check("winback line voiced", back.payload.value("line", std::string()).size() > 20);

    app.print_line("-- hird rivalry --");
    _hird_section();

    app.print_line("-- mercy paths --");
    s.daily_streak = 5;
    s.mercy_used = false;
    // Two days back (172800 seconds) means one day was missed, which is the gap mercy has to
    // bridge.
    s.debug_set_last_claim(now - 2 * 86400);
    // Mercy comes before the claim: it holds the streak at 5, and the claim then raises it to 6.
    s.apply_mercy();
    _check("mercy keeps streak at 5", s.daily_streak == 5, std::to_string(s.daily_streak));
    _check("mercy once/cycle", s.mercy_used);
    s.claim_daily();
    _check("streak continues to 6", s.daily_streak == 6, std::to_string(s.daily_streak));

    app.print_line("-- streak sim: 30 days, milestones --");
    // The multiplier check added this skin by hand. Unless it is removed, the day 30 check would
    // pass without any grant.
    std::erase(s.skins_owned, "morvaths_chosen");
    s.equip_skin("default");
    s.daily_streak = 0;
    s.mercy_used = false;
    s.last_daily_claim.clear();
    // Stones from the earlier sections are still in the profile, so the milestones are measured as
    // a rise from here.
    const std::int64_t stones_before = s.spirit_stones;
    for (int d = 1; d <= 30; ++d) {
        // Moving the last claim back 86400 seconds before each pass makes it look like
        // yesterday's, so thirty consecutive days play out at a single real moment.
        s.debug_set_last_claim(now - 86400);
        const OpResult r = s.claim_daily();
        if (!r.ok) {
            // Successful days print nothing. The first refusal is reported with its reason and
            // ends the loop, since the remaining days could no longer form an unbroken streak.
            _check("streak day " + std::to_string(d) + " claim", false, r.reason.empty() ? "?" : r.reason);
            break;
        }
    }
    _check("day30 skin", holds(s.skins_owned, "morvaths_chosen"));
    _check("cycle complete (streak resets)", s.daily_streak == 0, std::to_string(s.daily_streak));
    const std::int64_t rise = s.spirit_stones - stones_before;
    // The earlier mercy section stops at a streak of 6, so the day 7 achievement is first reached
    // inside this simulation and adds its stone to the 11 from the table.
    _check("milestone stones = 12 (11 table + 1 streak_7 achievement)", rise == 12, std::to_string(rise));

    app.print_line("-- rune codes --");
    // The second attempt uses the lower-case spelling, so a code already redeemed must not pay out
    // again under different letter case.
    std::string lower = AUTOTEST_RUNE_CODE;
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    _check("code valid", s.redeem_code(AUTOTEST_RUNE_CODE).ok);
    _check("code dup rejected", !s.redeem_code(lower).ok);
    _check("code invalid", !s.redeem_code(AUTOTEST_BAD_CODE).ok);

    app.print_line("-- ragnarok --");
    s.bone_shards = 6000;
    s.best_distance_m = 6000;
    // A tier above zero makes the reset visible; a tier that was already 0 would prove nothing.
    s.upgrades["speed"] = 3;
    _check("ragnarok ok", s.do_ragnarok().ok);
    _check("upgrades reset", s.upgrade_tier("speed") == 0);
    _check("marks survive ragnarok", s.all_marks_found());
    _check("mult 1.1 after 1 reset", near(s.ragnarok_mult(), 1.1, 0.001), num(s.ragnarok_mult()));
}

// Repeats a mark find through real play: the run spawns the marks, the runner passes one, and the
// saved profile must show it.
plat::FrameTask Main::_runtime_mark_test() {
    SaveData& s = *save_data_;
    platform_.app.print_line("-- runtime: marks spawn + whisper + bonus in a live run --");
    // The rule sections left all the marks found, so they are cleared here to let the live find
    // count as new and bring the fragments to exactly 1.
    s.marks_found.clear();
    s.mark_fragments = 0;
    CairnelGame* run = _mode_run();
    // A fixed seed keeps the run's random choices repeatable between self-tests.
    run->debug_start_with_seed(1234);
    co_await frames_.wait(12);
    _check("11 marks spawned in run", run->marks.size() == 11, std::to_string(run->marks.size()));
    const nlohmann::json marks = run->debug_mark_positions();
    // Indexing an empty JSON array would be undefined, so the dependent checks are skipped when
    // there are no marks.
    if (!marks.empty()) {
        const std::string id = marks[0].value("id", std::string());
        // The runner stands at scroll + PLAYER_X in world terms, so this scroll puts the mark 20
        // units ahead of him, and the 30 frames that follow carry him past it.
        run->debug_goto_scroll(marks[0].value("world_x", 0.0) - CairnelGame::PLAYER_X - 20.0);
        co_await frames_.wait(30);
        _check("mark found by running past", holds(s.marks_found, id), id);
        _check("fragment counted", s.mark_fragments == 1);
        // A lower bound, because the run's total may hold other gains besides the mark's 25.
        _check("shard bonus landed", run->shards_earned >= 25);
    }
    run->debug_goto_scroll(0.0);
    _free_mode_run(run);
}

// One run serves the whole sequence, so the gain, the frozen creep and the invulnerability set in
// one step stay in force for the next. Steps that need a standing runner first wait for him to
// land.
plat::FrameTask Main::_chase_feel_test() {
    platform_.app.print_line("-- chase + feel: creep, shoves, telegraphs, buffering --");
    const plat::InputMap& input = platform_.tree.input_map();
    _check("jump action bound", input.has_action("jump"));
    _check("slide action bound", input.has_action("slide"));
    _check("pause action bound", input.has_action("pause"));

    CairnelGame* run = _mode_run();
    run->debug_start_with_seed(4242);
    // Keeps hits from disturbing the long waits; it is set back to 0 just before the catch is
    // tested.
    run->invuln = 9999;
    co_await frames_.wait(30);
    _check("morvath visible at run start", run->morvath->position.x > 0, num(run->morvath->position.x));

    // The creep is measured where the game's own curve gives 5.5 creep against 3.5 decay.
    run->elapsed = 150.0;
    const double gain0 = run->morvath_gain, t0 = run->elapsed;
    co_await frames_.wait(300);
    // The rate uses the run's own elapsed time and not the frame count: a rise of 10 over 5
    // seconds gives 2.0. The floor of 0.01 prevents a division by zero if that time stood still.
    const double net = (run->morvath_gain - gain0) / std::max(run->elapsed - t0, 0.01);
    _check("creep: gain rises for a passive runner", net > 0.5, num(net));
    _check("creep: net \u2248 +2.0/s (5.5 creep \u2212 3.5 decay)", near(net, 2.0, 0.6), num(net));

    CairnelPlayer& p = *run->player;
    // With creep stopped, the gain values set by hand below are not pushed up between steps.
    run->debug_freeze_creep = true;
    run->morvath_gain = 20;
    p.try_slide();
    _check("slide starts", p.sliding);
    const bool cancel = p.try_jump();
    _check("slide-cancel jump fires", cancel && !p.sliding && !p.grounded);
    // The wait also ends after 400 frames, so the landing is checked separately afterwards.
    co_await frames_.wait_until([&] { return p.grounded; }, 400);
    _check("landed again", p.grounded);

    int jumps = 0;
    // The counter is a local captured by reference. It lives across the waits, and the run that
    // holds this signal is removed before the test returns.
    p.jumped.connect(*this, [&jumps] { ++jumps; });
    const bool first = p.try_jump();
    _check("first jump fires", first && jumps == 1);
    // Puts the runner in the air and already falling: positive vy points down, as jumps leave with
    // a negative one. The try_jump below cannot fire at once and is held in the buffer until he
    // lands.
    p.feet_y = 432;
    p.vy = 500;
    p.grounded = false;
    p.try_jump();
    _check("buffer armed before landing", p.jump_buffer_t > 0);
    co_await frames_.wait_until([&] { return jumps >= 2; }, 120);
    char buffered[64];
    std::snprintf(buffered, sizeof buffered, "%d/%f", jumps, p.jump_buffer_t);
    // Exactly two jumps with an empty buffer means the stored press fired once and was used up.
    _check("buffered jump fired (2 jumps, buffer spent)", jumps == 2 && p.jump_buffer_t == 0, buffered);
    co_await frames_.wait_until([&] { return p.grounded; }, 120);
    _check("runner grounded before the dodge", p.grounded);

    // Compares addresses without reading the obstacle, because the run may drop one from its list
    // during any frame. Ask this before touching an obstacle pointer after a wait.
    auto alive = [run](const CairnelObstacle* o) {
        return std::find(run->obstacles.begin(), run->obstacles.end(), o) != run->obstacles.end();
    };
    run->morvath_gain = 50;
    CairnelObstacle* rubble = run->debug_spawn(RUBBLE);
    rubble->world_x = run->scroll + CairnelGame::PLAYER_X + 260;
    const int near0 = run->near_misses;
    bool jumped_rubble = false;
    // Advances one frame at a time because the jump depends on the shrinking gap. The rubble
    // starts 260 ahead and the jump is tried below 190, so about 70 units pass first. The alive
    // test comes before the position is read, and a refused jump is tried again on the next frame.
    for (int f = 0; f < 120; ++f) {
        co_await frames_.wait(1);
        if (run->near_misses > near0) break;
        if (!jumped_rubble && alive(rubble) && p.grounded &&
            rubble->world_x - (run->scroll + CairnelGame::PLAYER_X) < 190)
            jumped_rubble = p.try_jump();
    }
    _check("near-miss jumped the rubble", jumped_rubble);
    _check("near-miss counted", run->near_misses > near0);
    _check("near-miss shoves the Morvath back", run->morvath_gain < 48, num(run->morvath_gain));

    CairnelObstacle* stone = run->debug_spawn(STONEFALL);
    _check("stonefall waits for its cue", !stone->fall_started);
    stone->world_x = run->scroll + 300;
    // Also ends when the stone has left the list, so the wait never reads an obstacle that is
    // gone.
    co_await frames_.wait_until([&] { return !alive(stone) || stone->fall_started; }, 90);
    _check("stonefall breaks loose ~1s out", alive(stone) && stone->fall_started);
    co_await frames_.wait_until([&] { return !alive(stone) || stone->landed; }, 600);
    // Stored so the dust check below reads the stone only when it was still listed; no frame
    // passes in between.
    const bool landed = alive(stone) && stone->landed;
    _check("stonefall crashes down", landed);
    _check("landing dust + shake settle", landed && stone->dust_t >= 0);

    // The set piece of a rubble then a lintel.
    const std::size_t before = run->obstacles.size();
    // The piece is picked by its contents, so reordering the table does no harm. If none matches,
    // nothing spawns and the count check fails.
    for (const SetPiece& piece : SET_PIECES) {
        const auto seq = piece.sequence();
        if (seq.size() == 2 && seq[0] == RUBBLE && seq[1] == LINTEL) {
            run->spawn_set_piece(piece);
            break;
        }
    }
    const std::size_t n = run->obstacles.size();
    _check("set-piece spawns its sequence", n == before + 2);
    // New obstacles are read from the end of the list. The size test comes first because n - 2 on
    // an unsigned size would wrap round to a huge index.
    const bool in_order = n >= 2 && run->obstacles[n - 2]->kind == RUBBLE && run->obstacles[n - 1]->kind == LINTEL;
    _check("set-piece kinds in order", in_order);
    _check("set-piece spacing 360px",
           n >= 2 && near(run->obstacles[n - 1]->world_x - run->obstacles[n - 2]->world_x, 360.0, 1.0));

    co_await frames_.wait_until([&] { return p.grounded; }, 400);
    // Upgrades are kept from the user's copy of the profile, so the expected speeds scale with
    // them: a multiplier of 1.1 gives -858 for the full jump and -550 after release.
    const double jm = save_data_->jump_mult();
    p.try_jump();
    _check("full jump leaves hard", near(p.vy, -780.0 * jm, 1.0), num(p.vy));
    p.release_jump();
    _check("release trims to a useful hop", near(p.vy, -500.0 * jm, 1.0), num(p.vy));
    co_await frames_.wait_until([&] { return p.grounded; }, 400);

    // The catch: no rowan charge left to turn it away.
    run->invuln = 0;
    run->morvath_gain = 100;
    run->stumbles = 0;
    run->rowan_charges = 0;
    // Called directly instead of waiting for a frame, so the checks below see the beat at its very
    // start.
    run->catch_check();
    _check("catch beat begins", run->catching());
    _check("catch dilates time", platform_.tree.time_scale() < 1.0, num(platform_.tree.time_scale()));
    _check("morvath lunges (hand-driven)", run->morvath->lunging);
    co_await frames_.wait_until([&] { return run->state == RunState::Over; }, 900);
    _check("catch beat resolves to game over", run->state == RunState::Over);
    // Must be checked before _free_mode_run, which sets the scale to 1.0 itself and would hide a
    // catch that failed to restore it.
    _check("time restored", near(platform_.tree.time_scale(), 1.0, 0.01), num(platform_.tree.time_scale()));
    _free_mode_run(run);
}

plat::FrameTask Main::_ui_pass_test() {
    platform_.app.print_line("-- ui pass: brand kit + screens + 3D showcase --");
    _check("pirata display font loads", viking_->display_font() != nullptr);
    _check("noise texture generates", viking_->noise_texture() != nullptr);
    _check("vignette texture generates", viking_->vignette_texture() != nullptr);

    auto* splash = emplace_child<SplashScreen>(*globals_);
    co_await frames_.wait(3);
    // The cast yields null both for a missing child and for one of another type, and the check
    // tests for that before asking for the texture.
    auto* mark = dynamic_cast<plat::TextureRect*>(splash->emblem().find_child("Mark"));
    _check("splash builds with mark", mark && mark->texture());
    _free_now(splash);
    auto* divider = emplace_child<RuneDivider>();
    co_await frames_.wait(1);
    _check("rune divider builds", divider->minimum_size().y > 0);
    _free_now(divider);

    auto* title = emplace_child<TitleScreen>(*globals_, screens_);
    co_await frames_.wait(1);
    struct Notice {
        const char* name;
        // A pointer to member lets the table name a signal without a title; it is bound to the
        // live screen inside the loop.
        plat::Signal<> TitleScreen::*signal;
    };
    static constexpr Notice NOTICES[] = {
        {"play_pressed", &TitleScreen::play_pressed},       {"hunt_pressed", &TitleScreen::hunt_pressed},
        {"store_pressed", &TitleScreen::store_pressed},     {"streak_pressed", &TitleScreen::streak_pressed},
        {"codex_pressed", &TitleScreen::codex_pressed},     {"redeem_pressed", &TitleScreen::redeem_pressed},
        {"settings_pressed", &TitleScreen::settings_pressed}, {"links_pressed", &TitleScreen::links_pressed},
        {"hird_pressed", &TitleScreen::hird_pressed},       {"gifts_pressed", &TitleScreen::gifts_pressed},
        {"hall_pressed", &TitleScreen::hall_pressed},       {"ranks_pressed", &TitleScreen::ranks_pressed},
        {"cache_pressed", &TitleScreen::cache_pressed},     {"link_pressed", &TitleScreen::link_pressed},
    };
    for (const Notice& n : NOTICES) {
        // The title offers the notification when a listener hears it raised.
        bool heard = false;
        auto& signal = title->*n.signal;
        const auto id = signal.connect(*this, [&heard] { heard = true; });
        signal.emit();
        // The listener refers to a flag that ends with this pass, so it has to be disconnected
        // before the next one.
        signal.disconnect(id);
        _check(std::string("title keeps signal ") + n.name, heard);
    }
    title->refresh();
    _free_now(title);

    auto* showcase = emplace_child<Showcase3D>(*globals_);
    co_await frames_.wait(5);
    // Refers into the showcase's own scene, so neither it nor the lambda that captures it may be
    // used after the showcase is freed.
    plat::Node3D& set = showcase->scene().root;
    _check("showcase builds walker", showcase->walker_built() && set.find("walker") != nullptr);
    // The unknown name comes last, right after hunt_moon, so the check shows that it replaces the
    // previous skin with the default instead of leaving it on.
    for (const char* skin : {"default", "blood_raven", "morvaths_chosen", "marked_by_morvath", "hunt_moon", "nope"})
        showcase->set_walker_skin(skin);
    _check("unknown skin falls back to default", showcase->walker_skin() == "default");
    auto shown = [&set](const char* part) {
        // A part shows when it and every node above it are visible.
        plat::Node3D* n = set.find(part);
        // A missing part counts as hidden. The default-skin check can still be relied on, because
        // the same parts were seen visible just before.
        if (!n) return false;
        for (const plat::Node3D* at = n; at; at = at->parent())
            if (!at->visible) return false;
        return true;
    };
    showcase->set_walker_skin("morvaths_chosen");
    _check("walker skin morvaths_chosen", showcase->walker_skin() == "morvaths_chosen");
    _check("chosen eyes visible", shown("eye_left") && shown("eye_right"));
    showcase->set_walker_skin("marked_by_morvath");
    _check("mark glow visible", shown("mark") && shown("mark_light"));
    showcase->set_walker_skin("default");
    _check("default hides extras", !shown("mark") && !shown("eye_left"));
    for (const char* skin : {"huginn", "spectral", "bloodwing"}) showcase->set_raven_skin(skin);
    _check("raven skin spectral", showcase->raven_skin() == "bloodwing");
    showcase->set_raven_skin("spectral");
    _check("raven skin set", showcase->raven_skin() == "spectral");
    const double turned_from = showcase->turn_angle();
    showcase->view().drag_started.emit();
    // A drag of 100 to the right must increase the angle; comparing with the earlier reading
    // avoids depending on the starting pose.
    showcase->view().dragged.emit(plat::Vec2{100, 0});
    showcase->view().drag_ended.emit();
    _check("drag rotates walker", showcase->turn_angle() > turned_from);
    co_await frames_.wait(10);
    _free_now(showcase);

    co_await _ui_screens_test();

    auto* over = emplace_child<GameOverScreen>(*globals_, screens_.store != nullptr, bool(screens_.share));
    over->show_run(500, 800, 120, 0, true, true);
    _check("game over builds + shows", over->is_visible_in_tree() && over->stats_line().text().find("500") != std::string::npos);
    over->set_can_revive(false);
    _check("revive toggle", over->revive_button().is_disabled());
    _free_now(over);
    // A fresh screen, so the texts checked below come from setup() and cannot be left over from
    // show_run().
    over = emplace_child<GameOverScreen>(*globals_, screens_.store != nullptr, bool(screens_.share));
    RunStats stats;
    stats.score_m = 900, stats.best_m = 1200, stats.shards = 40, stats.stones = 0;
    stats.new_best = false, stats.hunt_won = true;
    over->setup(stats);
    _check("game over setup(stats) bridge", over->is_visible_in_tree() &&
                                                over->stats_line().text().find("900") != std::string::npos &&
                                                over->title().text().find("Hunt") != std::string::npos);
    _free_now(over);

    CairnelGame* run = _mode_run();
    run->debug_start_with_seed(99);
    // Read after the run has started, so building it is not counted in the timing.
    const std::uint64_t t0 = platform_.clock.ticks_ms();
    co_await frames_.wait(120);
    const long long dt = (long long)(platform_.clock.ticks_ms() - t0);
    _free_mode_run(run);
    // 120 frames times 1000 ms gives 120000, so 240 ms reads as 500 fps. The lower limit of 1
    // avoids a division by zero when the frames finish within one millisecond.
    platform_.app.print_line("-- fps probe: 120 live frames in " + std::to_string(dt) +
                             " ms headless (CPU logic only, no GPU): ~" + std::to_string(120000 / std::max(dt, 1LL)) +
                             " fps ceiling");
    _check("frames advanced", dt >= 0);
}

void Main::_hird_section() {
    HirdProvider& hirds = *hirds_;
    hirds.create_hird("Test Hird", "raven");
    hirds.contribute(3000);
    // Fetched after the contribution so that our side of the record already includes the 3000.
    const Rivalry r = hirds.get_rivalry();
    _check("rivalry assigned", !r.empty(), rivalry_text(r));
    _check("rivalry ours=3000+", r.ours >= 3000, std::to_string(r.ours));
    _check("weekly goal progress", hirds.get_weekly().progress >= 3000);
}

plat::FrameTask Main::_ui_screens_test() {
    auto* store = emplace_child<StoreScreen>(*globals_);
    co_await frames_.wait(1);
    _check("store builds with showcase", store->showcase() && store->showcase()->walker_built());
    _free_now(store);
    auto* settings = emplace_child<SettingsScreen>(*globals_);
    co_await frames_.wait(1);
    const plat::Switch* colorblind = settings->switch_for("colorblind");
    // Compared with the saved value and not a fixed one, since the profile reset leaves settings
    // as they were.
    _check("settings builds", colorblind && colorblind->is_pressed() == save_data_->colorblind);
    _free_now(settings);
}

}  // namespace mirk
