// The player's key bindings and reduce motion: their own file, rebinding rules, damaged
// files kept aside, and a seeded run with reduced motion whose view never moves.
#include "scripts/preferences.hpp"

#include <gtest/gtest.h>

#include "scripts/main.hpp"
#include "tests/scripts/game_fixture.hpp"

namespace mirk::test {
namespace {

using plat::Key;

class PrefsTest : public ProfileTest {
protected:
    PrefsTest() { bind_actions(map); }
    Preferences& prefs() {
        if (!prefs_) prefs_ = std::make_unique<Preferences>(files(), clock, map);
        return *prefs_;
    }
    /// A restart: a fresh input map bound as at start, and the file read again.
    Preferences& restart() {
        map = plat::InputMap();
        bind_actions(map);
        prefs_ = std::make_unique<Preferences>(files(), clock, map);
        prefs_->load();
        return *prefs_;
    }
    nlohmann::json file() { return nlohmann::json::parse(read_text(user_ / PREFS_FILE)); }
    std::vector<Key> keys(const char* action) { return *map.keys_of(action); }

    plat::InputMap map;
    std::unique_ptr<Preferences> prefs_;
};

TEST_F(PrefsTest, AddedKeysAndReducedMotionSurviveARestart) {
    Preferences& p = prefs();
    p.load();  // no file: the start's keys
    EXPECT_FALSE(p.keys_changed());
    EXPECT_EQ(p.keys_text("jump"), "SPACE  \xC2\xB7  W  \xC2\xB7  UP");
    EXPECT_EQ(p.controls_hint(), "SPACE / tap: jump      DOWN / swipe down: slide");

    ASSERT_TRUE(p.add_key("jump", Key::J).ok);
    p.set_reduce_motion(true);
    EXPECT_EQ(keys("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up, Key::J}));
    EXPECT_TRUE(map.is_pressed(plat::InputEvent::key_event(Key::J, true), "jump"));
    // The file names only what was rebound, by the keys' names.
    EXPECT_EQ(file()["keys"], nlohmann::json::parse(R"({"jump":["Space","W","Up","J"]})"));
    EXPECT_EQ(file()["reduce_motion"], true);
    EXPECT_FALSE(fs::exists(user_ / SAVE_FILE)) << "the profile is not touched";

    Preferences& again = restart();
    EXPECT_TRUE(again.reduce_motion);
    EXPECT_EQ(keys("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up, Key::J}));
    EXPECT_EQ(keys("slide"), (std::vector<Key>{Key::Down, Key::S}));

    again.reset_keys();
    EXPECT_EQ(keys("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up}));
    EXPECT_FALSE(again.keys_changed());
    restart();
    EXPECT_EQ(keys("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up}));
    EXPECT_TRUE(prefs().reduce_motion) << "a key reset leaves the motion switch alone";
}

TEST_F(PrefsTest, RebindingRules) {
    Preferences& p = prefs();
    struct Case {
        const char* action;
        Key key;
        const char* reason;  // empty: added
        const char* from;
    };
    const Case cases[] = {
        {"jump", Key::S, "", "slide"},                              // moves over from slide
        {"slide", Key::Down, "DOWN is already a slide key", ""},
        {"jump", Key::Down, "DOWN is the last slide key", ""},      // slide keeps one key
        {"pause", Key::F11, "that key is kept for the window", ""},
        {"pause", Key::Unknown, "that key is kept for the window", ""},
        {"dash", Key::D, "unknown action", ""},
        {"jump", Key::J, "", ""},
        {"jump", Key::K, "5 keys at most: reset to start over", ""},  // Space W Up S J
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::string(plat::key_name(c.key)));
        OpResult r = p.add_key(c.action, c.key);
        EXPECT_EQ(r.ok, std::string_view(c.reason).empty());
        EXPECT_EQ(r.reason, c.reason);
        if (r.ok) {
            EXPECT_EQ(r.payload["from"], c.from);
        }
    }
    EXPECT_EQ(keys("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up, Key::S, Key::J}));
    EXPECT_EQ(keys("slide"), (std::vector<Key>{Key::Down}));
    EXPECT_FALSE(map.is_pressed(plat::InputEvent::key_event(Key::S, true), "slide"));
    // Pad buttons are not the player's to rebind and stay.
    EXPECT_TRUE(map.is_pressed(plat::InputEvent::pad(plat::PadButton::B, true), "slide"));
    restart();
    EXPECT_EQ(keys("slide"), (std::vector<Key>{Key::Down}));
}

// A damaged file, or one naming what the game does not know, is kept aside with one line
// and the start's bindings stand; a good backup is used instead when there is one.
TEST_F(PrefsTest, ADamagedFileIsKeptAsideAndTheDefaultsUsed) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{\"keys\":", "is not valid JSON"},
        {"an array", "[1]", "does not hold a JSON object"},
        {"an unknown key", R"({"keys":{"jump":["Space","Hyperspace"]}})", "names an unknown key \"Hyperspace\""},
        {"a key as a number", R"({"keys":{"jump":[44]}})", "names an unknown key \"44\""},
        {"an unknown action", R"({"keys":{"dash":["D"]}})", "names an unknown action \"dash\""},
        {"a key in two actions", R"({"keys":{"jump":["S"],"slide":["S"]}})", "binds the key \"S\" twice"},
        {"no keys at all", R"({"keys":{"pause":[]}})", "no list of one to 5 keys"},
        {"a motion switch of text", R"({"reduce_motion":"yes"})", "reduce_motion that is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(user_);
        write_text(user_ / PREFS_FILE, c.text);
        testing::internal::CaptureStderr();
        Preferences& p = restart();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("mirkhaven_prefs.json"), std::string::npos) << err;
        EXPECT_FALSE(p.reduce_motion);
        EXPECT_EQ(keys("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up}));
        EXPECT_FALSE(fs::exists(user_ / PREFS_FILE));
        bool aside = false;
        for (const auto& e : fs::directory_iterator(user_))
            if (e.path().filename().string().rfind("mirkhaven_prefs.json.corrupt-", 0) == 0) {
                aside = true;
                EXPECT_EQ(read_text(e.path()), c.text) << "the damaged bytes are kept exactly";
            }
        EXPECT_TRUE(aside);
    }
    // With a good backup the backup's keys are used.
    fs::remove_all(user_);
    write_text(user_ / PREFS_FILE, "junk");
    write_text(user_ / (std::string(PREFS_FILE) + ".bak"), R"({"version":1,"keys":{"pause":["Q"]}})");
    testing::internal::CaptureStderr();
    restart();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(keys("pause"), (std::vector<Key>{Key::Q}));
}

// ------------------------------------------------------------------ reduced motion in a run

class ReducedMotionRun : public RunTest {
protected:
    /// Plays a seeded run for `frames` frames, stumbling into what comes, with a hit forced
    /// every two seconds; gives whether the world view ever moved or scaled, and the runner's
    /// tints while hit.
    struct Seen {
        bool moved = false;
        std::set<std::tuple<float, float, float, float>> hit_tints;
        int hits = 0;
    };
    Seen play(bool reduce, int frames) {
        plat::InputMap map;
        Preferences prefs(files(), clock, map);
        prefs.reduce_motion = reduce;
        globals_->prefs = &prefs;
        CairnelGame& g = seeded(4242);
        Seen seen;
        const plat::Vec2 rest{0, float(g._yoff)};
        for (int i = 0; i < frames && g.state == RunState::Playing; ++i) {
            if (i % 120 == 60) {
                g.debug_hit();
                ++seen.hits;
            }
            step();
            for (plat::Node2D* root : {g.back_root, g.front_root})
                if (root->position != rest || root->scale != plat::Vec2{1, 1}) seen.moved = true;
            // Every tint the runner wears other than its own colours (a hit struck late in a
            // frame shows from the next one, so the frame's hit state is no guide).
            const plat::Color t = g.player->tint;
            if (t != plat::Color::white()) seen.hit_tints.insert({t.r, t.g, t.b, t.a});
        }
        if (game_) tree.root().remove_child(game_);
        game_ = nullptr;
        globals_->prefs = nullptr;
        return seen;
    }
};

TEST_F(ReducedMotionRun, TheViewNeverMovesAndAHitIsOneSteadyTint) {
    const Seen still = play(true, 900);
    EXPECT_GE(still.hits, 2);
    EXPECT_FALSE(still.moved) << "no shake and no zoom punch with reduced motion";
    EXPECT_EQ(still.hit_tints.size(), 1u) << "a hit shows one steady tint, no flash and no flicker";
    // The same run without it shakes, and its hit flash fades through many tints.
    const Seen lively = play(false, 900);
    EXPECT_TRUE(lively.moved);
    EXPECT_GT(lively.hit_tints.size(), 3u);
}

}  // namespace
}  // namespace mirk::test
