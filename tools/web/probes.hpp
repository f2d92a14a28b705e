#pragma once
// Probes for the web page's test. Seeded runs, the same code on both hosts:
//
//  - RunProbe plays a seeded run with a scripted player for a fixed number of
//    frames, hashing the run's state every frame, then prints one line and
//    ends the program:
//      "probe seed=4242 frames=3600 dist=1234m stumbles=1 state=playing hash=0x..."
//    The desktop (mirkhaven_probe, on the headless host) and the page
//    (index.html?probe=4242&frames=3600, fixed steps, scratch files) must
//    print the same line.
//  - RunWatch starts a seeded run that the player (or the test's key presses)
//    plays in real time, and prints "run start: seed=7 runs=N" and, at its
//    end, "run over: seed=7 dist=123m jumps=4 slides=1 keys=6/3 stumbles=3
//    runs=N+1": the runner's jumps and slides, and the presses of the jump and
//    slide actions that reached the game. With the online hall set (the
//    profile's hall_address), the run goes to it as the shell's runs do, and
//    "run hall: entered" or "run hall: TEXT" (the failure's text) follows.
//
// And the page seen from the game: BridgeProbe prints what eval gives for a
// few scripts ("bridge eval: 42|<empty>|<error>|same") and sets window.mkEcho,
// whose calls it prints as "bridge call: <arguments as JSON>"; InputProbe
// prints every pointer, focus and visibility event as the game receives it
// ("input touch-drag 0 at 480,300 by 0,-40", positions in logical units).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/node.hpp"
#include "platform/gfx/canvas_item.hpp"
#include "scripts/main.hpp"

namespace plat { struct Platform; }

namespace mirk {

class CairnelGame;
class OverlayScreen;
class Main;
class ShardLinkScreen;
class Showcase3D;
class SaveData;
class Viking;
struct Globals;

class BridgeProbe : public plat::Node {
public:
    explicit BridgeProbe(plat::Platform& platform);

protected:
    void on_ready() override;

private:
    plat::Platform& platform_;
};

class InputProbe : public plat::Node {
public:
    // It hears events while the game is paused too (a hidden page pauses a run in play).
    explicit InputProbe(plat::Platform& platform) : Node("InputProbe"), platform_(platform) {
        set_process_mode(plat::ProcessMode::Always);
        add_to_group(Main::DRIVER_GROUP);
    }

protected:
    void input(const plat::InputEvent& e) override;

private:
    plat::Platform& platform_;
};

/// Builds the game's root and a BridgeProbe and an InputProbe beside it.
void start_page_probes(plat::Platform& platform);


class RunProbe : public plat::Node {
public:
    RunProbe(Main& main, std::int64_t seed, int frames);

protected:
    void on_ready() override;
    void process(double delta) override;

private:
    void pilot();
    void hash_state();

    Main& main_;
    std::int64_t seed_;
    int frames_, played_ = 0, release_in_ = 0;
    CairnelGame* game_ = nullptr;
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

class RunWatch : public plat::Node {
public:
    RunWatch(Main& main, std::int64_t seed);

protected:
    void on_ready() override;
    void input(const plat::InputEvent& e) override;

private:
    Main& main_;
    std::int64_t seed_;
    CairnelGame* game_ = nullptr;
    int jump_keys_ = 0, slide_keys_ = 0;
};

/// The shard link screen alone (no shell, so no splash or title takes its keys) on the
/// player's profile, talking to `base` (the page test's own service). Prints "link ready" once
/// it is up, then "link result: TEXT", "link entry: TEXT" and "link shards: N" whenever the
/// result text, the code entry or the bone shard balance change.
class LinkProbe : public plat::Node {
public:
    LinkProbe(plat::Platform& platform, std::string base);
    ~LinkProbe() override;

protected:
    void on_ready() override;
    void process(double delta) override;

private:
    plat::Platform& platform_;
    std::string base_;
    std::unique_ptr<SaveData> save_;
    std::unique_ptr<Viking> viking_;
    std::unique_ptr<Globals> globals_;
    ShardLinkScreen* screen_ = nullptr;
    std::string result_, entry_;
    std::int64_t shards_ = -1;
};

/// A social screen over the game, in a layer above the run's, for the page test. `what` is
/// "hall" (the warband hall: prints "social hird: NAME CODE" when a warband is founded or
/// joined), "gifts" (the gifts screen: "social gifts: left=N friends=N" whenever either
/// changes), "ranks" (the leaderboard: "social race: seed=N events=N" for a code that
/// decodes, "social refused: TEXT" for any other; with the online hall set, "social hall:
/// LINE | LINE ..." whenever its panel's lines change) or "share" (a share card drawn by the
/// page's WebGL, written and its text shared: "social card: PATH BYTES", then the share).
/// Opened, like the LinkProbe's screen, once the shell stands on its title. Prints "social
/// ready" once it is up, "social focus: NAME" whenever the focus moves and "social entry:
/// TEXT" whenever a focused entry's text changes.
class SocialProbe : public plat::CanvasLayer {
public:
    SocialProbe(Main& main, std::string what);

protected:
    void on_ready() override;
    void process(double delta) override;

private:
    void open();
    Main& main_;
    std::string what_;
    bool opened_ = false;
    plat::Node* screen_ = nullptr;
    std::string entry_, refusal_, gifts_, focus_, hall_;
    bool had_hird_ = false;
};

/// Watches the whole shell as a player meets it, for the page test of its screens, dialogs
/// and ads. Prints "screen: NAME" as the normal page does, and "shell focus: TEXT" (a
/// button's text, or a control's name) whenever the keyboard focus moves, "shell entry:
/// TEXT" when the name rite's entry changes, "shell name: NAME" when the profile's name
/// does, "shell ad: card|waiting|none" when the ad card or the page-wait veil comes or goes
/// and "shell granted: ID" on every grant. With `catch_frames` above 0 it ends every run of
/// the shell that many frames into its play (the Morvath catches the runner), so a test
/// reaches the game-over screen in seconds.
class ShellProbe : public plat::Node {
public:
    ShellProbe(Main& main, int catch_frames);

protected:
    void on_ready() override;
    void process(double delta) override;

private:
    Main& main_;
    int catch_frames_, played_ = 0;
    bool caught_ = false;
    const void* focus_ = nullptr;
    std::string focus_text_, entry_, name_, ad_ = "none";
};

/// Builds the game's root and a ShellProbe beside it.
void start_shell_probe(plat::Platform& platform, int catch_frames);
/// Builds the game's root and a SocialProbe beside it.
void start_social_probe(plat::Platform& platform, std::string what);

/// The 3D skin showcase at the store's size over the game, in a layer above the run's, with
/// the runner and raven skins asked for, once the title is up (the splash takes every press
/// for itself). Prints "showcase ready: walker=ID raven=ID" then, and the walker's turn
/// (radians, three decimals) as "showcase drag from: ANGLE" at the start of every drag and
/// "showcase turned: ANGLE" at its end.
class ShowcaseProbe : public plat::CanvasLayer {
public:
    ShowcaseProbe(Main& main, std::string walker, std::string raven);

protected:
    void process(double delta) override;

private:
    Main& main_;
    std::string walker_, raven_;
    bool built_ = false;
};

/// A LinkProbe alone under the tree's root.
void start_link_probe(plat::Platform& platform, std::string base);
/// Builds the game's root and a ShowcaseProbe beside it.
void start_showcase_probe(plat::Platform& platform, std::string walker, std::string raven);
/// Builds the game's root and a RunProbe beside it.
void start_run_probe(plat::Platform& platform, std::int64_t seed, int frames);
/// Builds the game's root and a RunWatch beside it.
void start_run_watch(plat::Platform& platform, std::int64_t seed);

/// The between-runs screens in the page, opened by the page test's own clicks and keys on the
/// real title: the first-launch dialogs are answered and the title's MORE panel opened, then it
/// prints "screens: title" with "screens: keys jump=... slide=... pause=..." (the bindings as
/// loaded), and "screens: button TEXT at X,Y" for each button of the title (logical units,
/// the middle of the button); when an overlay opens, "screens: open NAME", then "screens: at
/// NAME X,Y" for each named control whenever it comes into view or moves; "screens: text
/// NAME=TEXT" whenever a named line of the overlay (result, status, keys:*) changes;
/// "screens: closed" when it goes; "screens: focus NAME" whenever the focus moves (an unnamed button by its text).
/// In the store, "screens: showcase at X,Y WxH walker=ID raven=ID" whenever its 3D showcase
/// (top left and size, logical units) moves or is built again, and the walker's turn
/// (radians, three decimals) as "screens: showcase drag from: ANGLE" at the start of every
/// drag over it and "screens: showcase turned: ANGLE" at its end.
class ScreensProbe : public plat::Node {
public:
    explicit ScreensProbe(Main& main);

protected:
    void process(double delta) override;

private:
    void announce_title();
    void announce_overlay();
    void watch_places();
    void watch_texts();
    void watch_showcase();

    Main& main_;
    bool title_told_ = false, more_opened_ = false;
    OverlayScreen* told_ = nullptr;
    std::map<std::string, std::string> texts_, places_;
    std::string focus_;
    const Showcase3D* showcase_ = nullptr;  ///< compared only: the store frees it
    std::string showcase_place_;
};

/// Builds the game's root and a ScreensProbe beside it.
void start_screens_probe(plat::Platform& platform);

}  // namespace mirk
