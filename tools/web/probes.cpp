/*
 * Runs small nodes inside the program that drive its screens and runs and report what happens as
 * lines printed through the platform's app. The start functions put the game's root in the tree
 * first and a probe after it; the link one instead uses a probe that builds its own profile, audio
 * and viking. Probes that poll keep the last value they told and print only when it changes, so
 * the output logs changes, not frames. Probes that put something over the shell first wait for its
 * title to be up with no fade running. The two run probes each own a game started from a given
 * seed: one plays it and hashes its state, the other counts the presses that reach it.
 */
#include "tools/web/probes.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/scene_tree.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/os/web_host.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/ad_provider.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/viewport_3d.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/ghost.hpp"
#include "scripts/gifts_screen.hpp"
#include "scripts/hird_hall_screen.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/leaderboard_screen.hpp"
#include "scripts/local_gift_provider.hpp"
#include "scripts/globals.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/hall_panel.hpp"
#include "scripts/main.hpp"
#include "scripts/obstacle.hpp"
#include "scripts/pickup.hpp"
#include "scripts/player.hpp"
#include "scripts/save_data.hpp"
#include "scripts/overlay_screen.hpp"
#include "scripts/preferences.hpp"
#include "scripts/shard_link_screen.hpp"
#include "scripts/showcase_3d.hpp"
#include "scripts/share_card.hpp"
#include "scripts/store_screen.hpp"
#include "scripts/title_screen.hpp"
#include "scripts/web_bridge.hpp"
#include "scripts/viking.hpp"

namespace mirk {

// ------------------------------------------------------------------ BridgeProbe

BridgeProbe::BridgeProbe(plat::Platform& platform) : Node("BridgeProbe"), platform_(platform) {
    add_to_group(Main::DRIVER_GROUP);  // the page's probes keep the window to themselves
}

// The whole check runs once, here. Without a page it prints a single line and sets no callback, so
// the reader of the output can tell a missing page from a failing one.
void BridgeProbe::on_ready() {
    plat::WebHost* web = platform_.web;
    if (!web) {
        platform_.app.print_line("bridge eval: no page");
        return;
    }
    // Keeps a missing result and an empty string apart: printed raw, both would leave nothing
    // between the bars of the line below.
    auto show = [](const std::optional<std::string>& v) {
        return !v ? std::string("<error>") : v->empty() ? std::string("<empty>") : *v;
    };
    // Quotes, backslashes, line breaks, a closing script tag and the two JavaScript line ends.
    const std::string awkward = "it's \\\"odd\"\n\t</script>\xE2\x80\xA8\xE2\x80\xA9 \xF0\x9F\x9C\x81";
    // A round trip: the text is quoted as a literal, evaluated by the page and must come back byte
    // for byte, so a slip in the quoting or in either conversion shows as "changed". The last
    // character needs four bytes in UTF-8 and two code units in JavaScript.
    const bool same = web->eval(plat::js_string_literal(awkward)) == awkward;
    // Four fields in a fixed order: a number, an expression with no value, a script that throws,
    // and the verdict on the round trip.
    platform_.app.print_line("bridge eval: " + show(web->eval("6*7")) + "|" + show(web->eval("undefined")) + "|" +
                             show(web->eval("throw new Error('no')")) + "|" + (same ? "same" : "changed"));
    // The handler uses this node, so the node has to live as long as the page may call mkEcho.
    const bool set = web->set_callback("mkEcho", [this](const std::string& args) {
        platform_.app.print_line("bridge call: " + args);
    });
    platform_.app.print_line(std::string("bridge set: ") + (set ? "yes" : "no"));
}

// ------------------------------------------------------------------ LinkProbe

LinkProbe::LinkProbe(plat::Platform& platform, std::string base)
    : Node("LinkProbe"), platform_(platform), base_(std::move(base)) {
    // The order matters: the profile is loaded before the audio and the viking are built on it,
    // and the globals come last because they are put together from all three.
    save_ = std::make_unique<SaveData>(platform.files, platform.clock, platform.web);
    save_->load_game();
    auto* audio = emplace_child<DarkAudio>(platform, *save_);
    viking_ = std::make_unique<Viking>(platform, *save_);
    globals_ = std::unique_ptr<Globals>(new Globals{platform, *save_, *audio, *viking_});
}

// Members are destroyed before the base class, which owns the children. Without this loop the
// children would still be alive when the profile, the viking and the globals are already gone.
// Taking the last child first removes the screen before the audio it was built after.
LinkProbe::~LinkProbe() {
    // The screen and the audio hold the profile and the kit: they go first.
    while (child_count() > 0) remove_child(child(child_count() - 1));
}

namespace {
// The shell has put up its title (and any first-launch dialog) and no fade is under way: a
// screen opened now keeps the focus it asks for, since the title has taken its own by then.
bool shell_settled(const Main& main) { return main.title() && !main.fading(); }
}  // namespace

// Must have run before the first process(), which uses screen_ without a check.
void LinkProbe::on_ready() {
    screen_ = emplace_child<ShardLinkScreen>(*globals_, ShardLink(platform_.http, base_));
    platform_.app.print_line("link ready");
}

// Compares three things with what was last told, in a fixed order: the result, the typed code and
// the shard balance. A value that changes and changes back between two frames leaves no line.
void LinkProbe::process(double) {
    if (screen_->result_text() != result_) {
        result_ = screen_->result_text();
        platform_.app.print_line("link result: " + result_);
    }
    // A screen without a code entry reads as empty text, so an entry that goes away after
    // something was typed is told as a change to nothing.
    const std::string entry = screen_->code_entry() ? screen_->code_entry()->text() : std::string();
    if (entry != entry_) {
        entry_ = entry;
        platform_.app.print_line("link entry: " + entry_);
    }
    if (save_->bone_shards != shards_) {
        shards_ = save_->bone_shards;
        platform_.app.print_line("link shards: " + std::to_string(shards_));
    }
}

// ------------------------------------------------------------------ ShowcaseProbe

ShowcaseProbe::ShowcaseProbe(Main& main, std::string walker, std::string raven)
    : CanvasLayer("ShowcaseProbe"), main_(main), walker_(std::move(walker)), raven_(std::move(raven)) {
    layer = 10;  // above the game's screens
}

void ShowcaseProbe::process(double) {
    // Once the splash is over (until then it takes every press for itself).
    if (built_ || !shell_settled(main_)) return;
    // Set before building, so the showcase is made once and later frames leave at the check above.
    built_ = true;
    auto* card = emplace_child<plat::ColorRect>(plat::Color{0.086f, 0.074f, 0.078f}, "Card");
    card->place(plat::Preset::FullRect);
    auto* show = card->emplace_child<Showcase3D>(main_.globals());
    show->place(plat::Preset::TopLeft, {860, Showcase3D::MIN_HEIGHT}, {50, 145});
    show->set_walker_skin(walker_);
    show->set_raven_skin(raven_);
    plat::AppControl& app = main_.globals().platform.app;
    // Capturing the local reference app by reference binds to the object behind it, so the
    // handlers stay valid after this function returns, for as long as the platform lives. The
    // longest fixed part, "showcase drag from: ", takes 20 of the 48 bytes and leaves 27 for the
    // angle; snprintf cuts off anything longer.
    auto say = [show, &app](const char* what) {
        char text[48];
        std::snprintf(text, sizeof text, "showcase %s: %.3f", what, show->turn_angle());
        app.print_line(text);
    };
    show->view().drag_started.connect(*this, [say] { say("drag from"); });
    show->view().drag_ended.connect(*this, [say] { say("turned"); });
    app.print_line("showcase ready: walker=" + show->walker_skin() + " raven=" + show->raven_skin());
}

// ------------------------------------------------------------------ SocialProbe

SocialProbe::SocialProbe(Main& main, std::string what) : CanvasLayer("SocialProbe"), main_(main), what_(std::move(what)) {
    layer = 10;  // above the run and its heads-up display
}

// Nothing is opened yet: a screen made now would lose the focus to the title. process() calls
// open() once the shell has settled.
void SocialProbe::on_ready() {}

// Chooses by what_. The share case opens no screen, it only asks for a card, so the ready line
// there means the card was asked for and not that it is finished.
void SocialProbe::open() {
    const Globals& g = main_.globals();
    plat::AppControl& app = g.platform.app;
    if (what_ == "hall") {
        screen_ = emplace_child<HirdHallScreen>(g);
    } else if (what_ == "gifts") {
        screen_ = emplace_child<GiftsScreen>(g);
    } else if (what_ == "ranks") {
        auto* board = emplace_child<LeaderboardScreen>(g);
        board->race_pressed.connect(*this, [&app](const nlohmann::json& ghost) {
            // A ghost object with no seed key is told as -1.
            app.print_line("social race: seed=" + std::to_string(ghost.value("seed", std::int64_t(-1))) +
                           " events=" + std::to_string(GhostData::events_of(ghost).size()));
        });
        screen_ = board;
    } else if (what_ == "share") {
        const nlohmann::json stats{{"score_m", 812}, {"best_m", 812}, {"shards", 40}, {"stones", 1},
                                   {"new_best", true}, {"taunt", "Your bones will line my hall."}};
        // The stats are copied into the callback because the local ones end with this function,
        // while the card may be finished later. The globals belong to the game's root, so a
        // reference to them is enough.
        ShareCard::render_to_png(g, *this, stats, [&g, &app, stats](const std::string& path) {
            // read_user() wants a path inside the user folder, so the folder is taken off first:
            // with the folder /u, /u/cards/a.png is read as cards/a.png. An empty path is not read
            // at all.
            const auto bytes = path.empty() ? std::optional<std::string>() : g.platform.files.read_user(
                                   std::filesystem::path(path).lexically_relative(g.platform.files.user_dir()).string());
            // A size of 0 covers both cases of failure, no path given and a file that could not be
            // read.
            app.print_line("social card: " + path + " " + std::to_string(bytes ? bytes->size() : 0));
            WebBridge(g.platform.web).share(ShareCard::share_text(g, stats));
        });
    }
    if (auto* c = dynamic_cast<plat::Control*>(screen_)) c->place(plat::Preset::FullRect);  // the whole window
    app.print_line("social ready");
}

// The frame that opens the screen returns at once, so watching starts on the next one. After that
// each block below compares one piece of state with the last one told.
void SocialProbe::process(double) {
    plat::AppControl& app = main_.globals().platform.app;
    if (!opened_) {
        if (!shell_settled(main_)) return;
        opened_ = true;
        open();
        return;
    }
    if (!screen_) return;
    if (plat::Gui* gui = main_.globals().platform.gui) {
        const plat::Control* f = gui->focus_owner();
        const std::string focus = f ? f->name() : std::string();
        // The assignment inside the call records the new name and also yields it for printing.
        // Losing the focus prints an empty name.
        if (focus != focus_) app.print_line("social focus: " + (focus_ = focus));
    }
    std::string entry;
    // An entry counts only while it has the focus. When the focus moves to something else the text
    // reads as empty, and that is told as a change too.
    for (const char* name : {"name", "code", "invite_name"})
        if (auto* e = dynamic_cast<plat::LineEdit*>(screen_->find_child(name)); e && e->has_focus()) entry = e->text();
    if (entry != entry_) {
        entry_ = entry;
        app.print_line("social entry: " + entry_);
    }
    // A refusal that is cleared is recorded without a line, so the same refusal is printed again
    // when it comes back.
    if (auto* board = dynamic_cast<LeaderboardScreen*>(screen_); board && board->refusal() != refusal_) {
        refusal_ = board->refusal();
        if (!refusal_.empty()) app.print_line("social refused: " + refusal_);
    }
    if (const LocalGiftProvider* gifts = main_.globals().gifts; gifts && what_ == "gifts") {
        const std::string state = "social gifts: left=" + std::to_string(gifts->sends_left_today()) +
                                  " friends=" + std::to_string(gifts->get_friends().size());
        if (state != gifts_) app.print_line(gifts_ = state);
    }
    if (auto* board = dynamic_cast<LeaderboardScreen*>(screen_); board && board->hall_panel()) {
        std::string shown;
        // The panel's lines are joined with bars so that the whole panel is compared, and printed,
        // as one line: any changed row prints all of them again.
        for (const std::string& line : board->hall_panel()->lines()) shown += (shown.empty() ? "" : " | ") + line;
        if (shown != hall_) {
            hall_ = shown;
            app.print_line("social hall: " + hall_);
        }
    }
    // Needs the globals to have a hird provider; there is no check. Leaving a hird is recorded
    // silently, so joining one later is told again.
    HirdProvider& hirds = *main_.globals().hirds;
    if (hirds.has_hird() != had_hird_) {
        had_hird_ = hirds.has_hird();
        if (had_hird_) app.print_line("social hird: " + hirds.get_hird().name + " " + hirds.get_hird().code);
    }
}

// ------------------------------------------------------------------ InputProbe

void InputProbe::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    const char* kind = nullptr;
    // For touches the number is the event's index; for mouse buttons it is replaced by the
    // button's number below.
    int which = e.index;
    switch (e.type) {
    case T::MouseButton: kind = e.pressed ? "mouse-down" : "mouse-up"; which = int(e.button); break;
    case T::TouchDown: kind = "touch-down"; break;
    case T::TouchDrag: kind = "touch-drag"; break;
    case T::TouchUp: kind = "touch-up"; break;
    case T::Focus: kind = e.pressed ? "focus-gained" : "focus-lost"; break;
    case T::Visibility: kind = e.pressed ? "shown" : "hidden"; break;
    // Every other kind of event leaves here, so kind is never null when the line is built.
    default: return;
    }
    // Whole pixels, halves rounded away from zero: 10.5 prints as 11 and -2.5 as -3.
    auto pair = [](plat::Vec2 v) { return std::to_string(int(std::lround(v.x))) + "," + std::to_string(int(std::lround(v.y))); };
    std::string line = std::string("input ") + kind;
    // Focus and visibility changes have no place on the screen, so their lines end after the kind.
    if (e.is_pointer()) line += " " + std::to_string(which) + " at " + pair(e.position);
    if (e.type == T::TouchDrag) line += " by " + pair(e.relative);
    platform_.app.print_line(line);
}

namespace {

constexpr int HOLD_FRAMES = 9;  ///< a held jump, then its release

int count_events(const CairnelGame& g, const char* action) {
    int n = 0;
    for (const GhostEvent& e : g.record_events) n += e.action == action;
    return n;
}

}  // namespace

// ------------------------------------------------------------------ RunProbe

RunProbe::RunProbe(Main& main, std::int64_t seed, int frames)
    : Node("RunProbe"), main_(main), seed_(seed), frames_(frames) {}

// The profile is set up before the game is built and the seed is given last, so the run starts
// with both in place. The game is a child of this probe, not the shell's own run.
void RunProbe::on_ready() {
    // A player past the first run: no tutorial, no first-run row of shards.
    SaveData& save = main_.save_data();
    save.runs_completed = 1;
    save.tutorial_seen = true;
    game_ = emplace_child<CairnelGame>(main_.globals());
    game_->debug_start_with_seed(seed_);
}

// Chooses the input for one frame from the run's state alone, with no clock or random draw, so the
// same seed and the same states give the same presses.
void RunProbe::pilot() {
    CairnelGame& g = *game_;
    // Stands before the returns below because the release falls due while the runner is in the
    // air. A press on frame N sets the count to 9, and the release comes on frame N + 9.
    if (release_in_ > 0 && --release_in_ == 0) g.jump_release();
    // A run that ends is revived once; after that the state stays out of Playing and the line
    // below returns for the frames that remain.
    if (g.state == RunState::Over && !g.revive_used) g.revive();
    if (g.state != RunState::Playing || !g.player->grounded || g.player->sliding) return;
    // The nearest obstacle the runner has not passed yet.
    const double rx = g.scroll + CairnelGame::PLAYER_X;
    const CairnelObstacle* next = nullptr;
    double d = 0;
    for (const CairnelObstacle* o : g.obstacles) {
        const double od = o->world_x - rx;
        // Distances run from the runner to the obstacle's world_x, and an obstacle counts until
        // its full width is behind: with a width of 40, one at -30 is still considered and one at
        // -50 is not. The smallest distance wins, so an obstacle being passed comes before those
        // ahead.
        if (od >= -o->w && (!next || od < d)) next = o, d = od;
    }
    if (!next) return;
    // The trigger distance grows with the speed, which keeps the lead constant in time: at speed
    // 400 a jump starts under 120 and a slide under 136. An obstacle that is of neither kind gets
    // no input.
    if (is_jump_kind(next->kind) && d < 0.3 * g.speed) {
        g.jump_press();
        release_in_ = HOLD_FRAMES;
    } else if (is_slide_kind(next->kind) && d < 0.34 * g.speed) {
        g.slide_press();
    }
}

// The hash runs on from frame to frame, so one difference anywhere changes the final value. The
// fields and their order are part of the result: changing either makes hashes from before and
// after impossible to compare.
void RunProbe::hash_state() {
    // FNV-1a over the bytes of the run's state.
    auto add = [this](std::uint64_t v) {
        // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's
        // byte order.
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001b3ULL;
        }
    };
    // Hashes the exact bits, so a difference in the last place counts, and 0.0 and -0.0 count as
    // different.
    auto real = [&](double v) {
        std::uint64_t bits;  // std::bit_cast is missing from the page build's library
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    };
    const CairnelGame& g = *game_;
    real(g.scroll);
    real(g.speed);
    real(g.player->feet_y);
    real(g.player->vy);
    real(g.morvath_gain);
    add(std::uint64_t(g.shards_earned));
    add(std::uint64_t(g.stumbles));
    // The lists are hashed in the order they are held, so the same obstacles in another order give
    // another hash.
    for (const CairnelObstacle* o : g.obstacles) {
        add(std::uint64_t(o->kind));
        real(o->world_x);
        real(o->w);
        real(o->h);
    }
    for (const ShardPickup* p : g.pickups) real(p->world_x);
}

// Counting from 0 with three frames asked for, the first three calls steer, the second and third
// also hash, and the fourth prints the result and quits.
void RunProbe::process(double) {
    if (!game_ || played_ > frames_) return;
    if (played_ == frames_) {
        char hash[24];
        // Padded to 16 digits, so the hash always has the same width: 18 characters and the
        // terminator fit in the 24 bytes.
        std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(hash_));
        main_.globals().platform.app.print_line(
            "probe seed=" + std::to_string(seed_) + " frames=" + std::to_string(frames_) +
            " dist=" + std::to_string(game_->score_m) + "m stumbles=" + std::to_string(game_->stumbles) +
            " state=" + run_state_name(game_->state) + " hash=" + hash);
        main_.globals().platform.app.quit(0);
        // Steps past frames_, so any call that still comes after quit() returns at the top and the
        // result is printed once.
        ++played_;
        return;
    }
    // The state the last frame left, then this frame's input (the run updates after us).
    if (played_ > 0) hash_state();
    pilot();
    ++played_;
}

// ------------------------------------------------------------------ RunWatch

RunWatch::RunWatch(Main& main, std::int64_t seed) : Node("RunWatch"), main_(main), seed_(seed) {}

void RunWatch::on_ready() {
    plat::AppControl& app = main_.globals().platform.app;
    app.print_line("run start: seed=" + std::to_string(seed_) +
                   " runs=" + std::to_string(main_.save_data().runs_completed));
    game_ = emplace_child<CairnelGame>(main_.globals());
    // Connected before the run is started below, so its end cannot be missed.
    game_->run_ended.connect(*this, [this, &app](const RunStats& stats) {
        app.print_line("run over: seed=" + std::to_string(seed_) + " dist=" + std::to_string(stats.score_m) +
                       "m jumps=" + std::to_string(count_events(*game_, "jump")) +
                       " slides=" + std::to_string(count_events(*game_, "slide")) +
                       " keys=" + std::to_string(jump_keys_) + "/" + std::to_string(slide_keys_) +
                       " stumbles=" + std::to_string(game_->stumbles) +
                       " runs=" + std::to_string(main_.save_data().runs_completed));
        // With the hall set, the run goes to it as the shell sends its own.
        if (HallClient* hall = main_.globals().hall)
            hall->submit(HallClient::run_of(*game_), main_.save_data().display_name(), [&app](bool ok, const std::string& error) {
                // Uses only the app and not this node, since the answer may come long after the
                // run.
                app.print_line("run hall: " + (ok ? std::string("entered") : error));
            });
    });
    game_->debug_start_with_seed(seed_);
}

// The totals are printed at the end of the run beside the jumps and slides it recorded, so the
// presses that arrived can be set against what the run made of them.
void RunWatch::input(const plat::InputEvent& e) {
    // Only counts: the run takes the event as it would without us.
    const plat::InputMap& map = main_.globals().platform.tree.input_map();
    // Each result adds 0 or 1, so an event bound to both actions counts in both totals.
    jump_keys_ += map.is_pressed(e, "jump");
    slide_keys_ += map.is_pressed(e, "slide");
}

// ------------------------------------------------------------------ ShellProbe

ShellProbe::ShellProbe(Main& main, int catch_frames) : Node("ShellProbe"), main_(main), catch_frames_(catch_frames) {}

// Screens shown and ads finished come as signals; everything else this probe tells is polled in
// process().
void ShellProbe::on_ready() {
    plat::AppControl& app = main_.globals().platform.app;
    main_.screen_shown.connect(*this, [&app](std::string_view s) { app.print_line("screen: " + std::string(s)); });
    main_.ads().ad_finished.connect(*this, [&app](const std::string& id) { app.print_line("shell granted: " + id); });
}

void ShellProbe::process(double) {
    plat::AppControl& app = main_.globals().platform.app;
    if (plat::Gui* gui = main_.globals().platform.gui) {
        const plat::Control* owner = gui->focus_owner();
        const auto* button = dynamic_cast<const plat::Button*>(owner);
        const std::string text = !owner ? std::string() : button ? button->text() : owner->name();
        // The control and its text are both compared: moving between two buttons with the same
        // text is told, and so is a focused button whose text changes. Losing the focus is only
        // recorded, so coming back to the same control is told again.
        if (owner != focus_ || text != focus_text_) {
            focus_ = owner;
            focus_text_ = text;
            if (owner) app.print_line("shell focus: " + text);
        }
    }
    if (plat::Control* rite = main_.name_rite()) {
        if (auto* e = dynamic_cast<plat::LineEdit*>(rite->find_child("OwnName")); e && e->text() != entry_) {
            entry_ = e->text();
            app.print_line("shell entry: " + entry_);
        }
    }
    if (main_.save_data().viking_name != name_) {
        name_ = main_.save_data().viking_name;
        app.print_line("shell name: " + name_);
    }
    const AdProvider& ads = main_.ads();
    // An open card takes precedence over waiting for the page.
    const char* ad = ads.card_open() ? "card" : ads.waiting_for_page() ? "waiting" : "none";
    if (ad != ad_) {
        ad_ = ad;
        app.print_line(std::string("shell ad: ") + ad);
    }
    // The catch: counted over the frames the run plays (not under a fade, a game-over screen
    // or the pause), once for each stretch of play.
    CairnelGame* run = main_.run();
    if (catch_frames_ <= 0 || !run) return;
    // Arms the next catch while the game-over screen is up. It has to stand before the return
    // below, which leaves on that same condition.
    if (main_.game_over()) caught_ = false;
    if (caught_ || main_.game_over() || main_.fading() || run->paused() || run->catching()) return;
    // The count is kept, not reset, over a pause or a fade: with 120 frames asked for, 50 before a
    // pause and 70 after it bring the catch.
    if (++played_ >= catch_frames_) {
        played_ = 0;
        caught_ = true;
        run->game_over();
    }
}

// ------------------------------------------------------------------ roots

namespace {

/// The game's own root, first under the tree's root; the probes go beside it.
Main& add_main(plat::Platform& platform) { return *platform.tree.root().emplace_child<Main>(platform); }

}  // namespace

void start_page_probes(plat::Platform& platform) {
    add_main(platform);
    platform.tree.root().emplace_child<BridgeProbe>(platform);
    platform.tree.root().emplace_child<InputProbe>(platform);
}

// No game root is added here: the probe builds what its screen needs, so the screen runs without
// the shell.
void start_link_probe(plat::Platform& platform, std::string base) {
    platform.tree.root().emplace_child<LinkProbe>(platform, std::move(base));
}

void start_social_probe(plat::Platform& platform, std::string what) {
    Main& main = add_main(platform);
    platform.tree.root().emplace_child<SocialProbe>(main, std::move(what));
}

void start_shell_probe(plat::Platform& platform, int catch_frames) {
    Main& main = add_main(platform);
    platform.tree.root().emplace_child<ShellProbe>(main, catch_frames);
}

void start_showcase_probe(plat::Platform& platform, std::string walker, std::string raven) {
    Main& main = add_main(platform);
    platform.tree.root().emplace_child<ShowcaseProbe>(main, std::move(walker), std::move(raven));
}

void start_run_probe(plat::Platform& platform, std::int64_t seed, int frames) {
    Main& main = add_main(platform);
    platform.tree.root().emplace_child<RunProbe>(main, seed, frames);
}

void start_run_watch(plat::Platform& platform, std::int64_t seed) {
    Main& main = add_main(platform);
    platform.tree.root().emplace_child<RunWatch>(main, seed);
}

// ------------------------------------------------------------------ ScreensProbe

namespace {

// The centre of the control in whole pixels, a point where a click lands on it. A control at
// 100,40 of size 51 by 20 has its centre at 125.5,50 and prints as "126,50".
std::string at_text(const plat::Control& c) {
    const plat::Vec2 m = c.global_rect().center();
    return std::to_string(int(std::lround(m.x))) + "," + std::to_string(int(std::lround(m.y)));
}

// Visits the controls below n, not n itself, each parent before its children. A hidden control or
// a node queued for deletion is skipped with everything under it, while plain nodes are passed
// through to reach the controls inside them. The walk goes by index, so fn must not add or remove
// nodes in the part being walked.
template <class F>
void each_control(plat::Node& n, F&& fn) {
    for (std::size_t i = 0; i < n.child_count(); ++i) {
        plat::Node* k = n.child(i);
        if (k->is_queued_for_deletion()) continue;
        if (auto* c = dynamic_cast<plat::Control*>(k)) {
            if (!c->is_visible_in_tree()) continue;
            fn(*c);
        }
        each_control(*k, fn);
    }
}

// The first match in the order of the walk, or null. Comparing only the start lets a label go on
// with changing text: "I AM " finds "I AM ODIN".
plat::Button* button_starting(plat::Node& root, std::string_view prefix) {
    plat::Button* found = nullptr;
    each_control(root, [&](plat::Control& c) {
        if (auto* b = dynamic_cast<plat::Button*>(&c); b && !found && b->text().starts_with(prefix)) found = b;
    });
    return found;
}

}  // namespace

ScreensProbe::ScreensProbe(Main& main) : Node("ScreensProbe"), main_(main) {
    set_process_mode(plat::ProcessMode::Always);
}

// Goes through the start one step a frame: the title, the name, the winback, then the further
// buttons. Each step returns until it is done, so the announcements below begin only when nothing
// stands before the title.
void ScreensProbe::process(double) {
    plat::AppControl& app = main_.globals().platform.app;
    TitleScreen* title = main_.title();
    if (!title || main_.fading()) return;
    // The first launch asks for a name and may pay a winback: answered as they stand.
    if (plat::Control* rite = main_.name_rite()) {
        // Emits the button's own signal instead of clicking at a place. If the button is not
        // found, the next frame tries again.
        if (plat::Button* accept = button_starting(*rite, "I AM ")) accept->pressed.emit();
        return;
    }
    if (plat::Control* winback = main_.winback_dialog()) {
        if (plat::Button* ok = button_starting(*winback, "I WILL NOT WANDER AGAIN")) ok->pressed.emit();
        return;
    }
    if (!more_opened_) {
        // Set whether or not the button is found, so this step is tried once and cannot hold up
        // the rest.
        more_opened_ = true;
        if (plat::Button* more = button_starting(*title, "MORE")) more->pressed.emit();
        return;  // laid out by the next frame
    }
    OverlayScreen* open = main_.overlay();
    if (open != told_) {
        // Closing an overlay makes the title announce itself again, with the places its buttons
        // have then. When one overlay directly replaces another, no closing line is printed.
        if (told_ && !open) {
            app.print_line("screens: closed");
            title_told_ = false;
        }
        told_ = open;
        // Forgets the texts of the last overlay, so a new one has all of its texts told even where
        // names and contents are the same.
        texts_.clear();
        if (open) announce_overlay();
    }
    if (!open && !title_told_) announce_title();
    if (open) {
        watch_places();
        watch_texts();
        watch_showcase();
    }
    // Where the keys go (a text entry takes typing only while it has the focus).
    plat::Control* f = main_.globals().platform.gui ? main_.globals().platform.gui->focus_owner() : nullptr;
    std::string focus = f ? f->name() : std::string();
    // A button without a name is told by its text. The cast of a null focus owner gives null, so
    // having no focus needs no check of its own.
    if (auto* b = dynamic_cast<plat::Button*>(f); b && focus.empty()) focus = b->text();
    if (focus != focus_) {
        focus_ = focus;
        app.print_line("screens: focus " + (focus.empty() ? std::string("none") : focus));
    }
}

// The title line comes last, so a reader that waits for it already has the keys and every button's
// place.
void ScreensProbe::announce_title() {
    title_told_ = true;
    plat::AppControl& app = main_.globals().platform.app;
    const Preferences& prefs = *main_.globals().prefs;
    app.print_line("screens: keys jump=" + prefs.keys_text("jump") + " slide=" + prefs.keys_text("slide") +
                   " pause=" + prefs.keys_text("pause"));
    each_control(*main_.title(), [&](plat::Control& c) {
        if (auto* b = dynamic_cast<plat::Button*>(&c); b && !b->text().empty())
            app.print_line("screens: button " + b->text() + " at " + at_text(*b));
    });
    app.print_line("screens: title");
}

void ScreensProbe::announce_overlay() {
    main_.globals().platform.app.print_line("screens: open " + main_.overlay()->name());
    // Without this, a control such as "back" that sits at the same place in two overlays would be
    // told only for the first.
    places_.clear();
}

void ScreensProbe::watch_places() {
    // Named controls wholly in the window, whenever they come into view or move (a scroll).
    plat::AppControl& app = main_.globals().platform.app;
    const plat::Vec2 window = main_.globals().platform.display.visible_size();
    each_control(*main_.overlay(), [&](plat::Control& c) {
        const std::string& name = c.name();
        const bool wanted = name.find(':') != std::string::npos || name == "back" || name == "code" || name == "redeem";
        if (!wanted || dynamic_cast<plat::Label*>(&c)) return;
        const plat::Rect2 r = c.global_rect();
        // Controls with no width or cut off at the top or bottom wait: in a window 720 high, one
        // from 700 to 740 is told only after a scroll brings it fully inside.
        if (r.size.x <= 0 || r.top() < 0 || r.bottom() > window.y) return;
        const std::string at = at_text(c);
        // try_emplace leaves an existing entry as it is, so the old place can still be compared;
        // only a new name or a changed place reaches the print.
        auto [it, fresh] = places_.try_emplace(name, at);
        if (!fresh && it->second == at) return;
        it->second = at;
        app.print_line("screens: at " + name + " " + at);
    });
}

void ScreensProbe::watch_showcase() {
    // The store builds a fresh showcase at every refresh: each new one has its drags told.
    auto* store = dynamic_cast<StoreScreen*>(main_.overlay());
    Showcase3D* show = store ? store->showcase() : nullptr;
    if (!show) return;
    plat::AppControl& app = main_.globals().platform.app;
    if (show != showcase_) {
        showcase_ = show;
        // The handlers hold this showcase and not showcase_, so each reports the angle of the one
        // it is connected to, even after a refresh has put another in its place.
        auto say = [show, &app](const char* what) {
            char text[64];
            std::snprintf(text, sizeof text, "screens: showcase %s: %.3f", what, show->turn_angle());
            app.print_line(text);
        };
        show->view().drag_started.connect(*this, [say] { say("drag from"); });
        show->view().drag_ended.connect(*this, [say] { say("turned"); });
    }
    const plat::Rect2 r = show->global_rect();
    const std::string place = std::to_string(int(std::lround(r.left()))) + "," + std::to_string(int(std::lround(r.top()))) +
                              " " + std::to_string(int(std::lround(r.size.x))) + "x" +
                              std::to_string(int(std::lround(r.size.y)));
    // The line depends on the place alone; the skins are printed along with it, not watched by
    // themselves.
    if (place == showcase_place_) return;
    showcase_place_ = place;
    app.print_line("screens: showcase at " + place + " walker=" + show->walker_skin() + " raven=" + show->raven_skin());
}

void ScreensProbe::watch_texts() {
    plat::AppControl& app = main_.globals().platform.app;
    each_control(*main_.overlay(), [&](plat::Control& c) {
        const std::string* text = nullptr;
        // Points at the control's own text, so nothing is copied on frames where it has not
        // changed.
        if (auto* l = dynamic_cast<plat::Label*>(&c)) text = &l->text();
        else if (auto* e = dynamic_cast<plat::LineEdit*>(&c)) text = &e->text();
        if (!text || c.name().empty()) return;
        // The name is the key, so two controls in one overlay need different names to be told
        // apart.
        auto [it, fresh] = texts_.try_emplace(c.name(), *text);
        if (!fresh && it->second == *text) return;
        it->second = *text;
        // A text that is empty when first seen is recorded without a line, but one that becomes
        // empty later is told: "" prints nothing, then "AB" prints, then "" prints.
        if (!fresh || !text->empty()) app.print_line("screens: text " + c.name() + "=" + *text);
    });
}

void start_screens_probe(plat::Platform& platform) {
    Main& main = add_main(platform);
    platform.tree.root().emplace_child<ScreensProbe>(main);
}

}  // namespace mirk
