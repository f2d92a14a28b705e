// The settings screen through its controls: every switch stores, saves and takes effect at
// once; the brightness slider; reduce motion; rebinding keys by pressing them.
#include "scripts/settings_screen.hpp"

#include <gtest/gtest.h>

#include "platform/ui/slider.hpp"
#include "scripts/screen_fixture.hpp"

namespace mirk {
namespace {

using plat::Key;
using test::ScreenWorld;

struct SettingsWorld : ScreenWorld<SettingsScreen> {
    explicit SettingsWorld(const std::string& name = "settings") : ScreenWorld(name) {}
    // Reads the file back instead of looking at the profile in memory, so a test sees what was
    // really written. The file must exist by then, as the result is dereferenced unchecked; the
    // same holds for prefs_file().
    nlohmann::json saved() { return nlohmann::json::parse(*w.files.read_user(SAVE_FILE)); }
    nlohmann::json prefs_file() { return nlohmann::json::parse(*w.files.read_user(PREFS_FILE)); }
    // Looks the switch up anew on each call, so it can be used again after close() and open(). A
    // screen must be open.
    plat::Switch& sw(const char* value) { return *screen->switch_for(value); }
};

TEST(SettingsScreen, EverySwitchStoresSavesAndTakesEffectAtOnce) {
    SettingsWorld s;
    s.open();
    EXPECT_TRUE(s.shows("THE MOUND LISTENS"));
    EXPECT_TRUE(s.shows("Settings"));
    struct Case {
        const char* value;
        const char* title;
        bool start;
        std::function<bool()> stored;
        std::function<void(bool on)> in_effect;  // checks what follows at once
    };
    // A reference to the live profile: the lambdas below read its state at the time they are
    // called, after each click.
    SaveData& p = s.w.save;
    const Case cases[] = {
        {"colorblind", "Colorblind-safe palette", false, [&] { return p.colorblind; },
         [&](bool on) { EXPECT_EQ(s.w.viking.acc(), on ? Viking::CB_ACCENT : Viking::BLOOD); }},
        {"frame_cap_30", "Battery saver", false, [&] { return p.frame_cap_30; },
         [&](bool on) { EXPECT_EQ(s.w.display.cap, on ? 30 : 60); }},
        {"fx_high", "Rich effects", true, [&] { return p.fx_high; }, [](bool) {}},
        {"haptics", "Haptics", true, [&] { return p.haptics; }, [&](bool on) {
             // The count is compared with the one just before, so vibrations from earlier steps do
             // not matter: one call must add one entry with haptics on and none with them off.
             s.w.display.mobile = true;
             const std::size_t before = s.w.vibration.calls.size();
             s.w.viking.vibrate(40);
             EXPECT_EQ(s.w.vibration.calls.size(), before + (on ? 1 : 0));
         }},
        {"muted", "Mute all audio", false, [&] { return p.muted; },
         [&](bool on) { EXPECT_EQ(s.w.audio.muted(), on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(s.shows(c.title));
        EXPECT_EQ(s.sw(c.value).is_pressed(), c.start);
        // Two clicks per switch, away from its start and back to it. For "fx_high", which starts
        // on, that is off and then on, so each case leaves the profile as the next one expects it.
        for (bool on : {!c.start, c.start}) {
            // Drops the cues of earlier steps, so the check below sees this click's alone.
            s.take_cues();
            s.click(s.sw(c.value));
            EXPECT_EQ(c.stored(), on);
            EXPECT_EQ(s.saved()[c.value], on) << "saved at once";
            EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
            c.in_effect(on);
            EXPECT_EQ(s.sw(c.value).is_pressed(), on);
        }
    }
}

// The click of the mute switch goes into the output as it is after the change: unheard
// when muting, heard when unmuting.
TEST(SettingsScreen, MuteClicksIntoTheNewState) {
    SettingsWorld s;
    s.open();
    s.take_cues();
    s.click(s.sw("muted"));
    EXPECT_TRUE(s.w.audio.muted());
    // Cues are counted when they are asked for, so a click made while muted is listed too; the
    // output's state is checked separately above.
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
    s.click(s.sw("muted"));
    EXPECT_FALSE(s.w.audio.muted());
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
}

TEST(SettingsScreen, BrightnessText) {
    // The values are not exact in binary: 1.15 * 100 comes out just under 115, and cutting it to a
    // whole number would show 114%. The text has to be rounded.
    const std::pair<double, const char*> cases[] = {{1.0, "100%"}, {1.15, "115%"}, {0.55, "55%"}, {1.2, "120%"}, {0.6, "60%"}};
    for (auto [b, text] : cases) EXPECT_EQ(SettingsScreen::brightness_text(b), text);
    SettingsWorld s;
    s.w.save.brightness = 1.15;
    s.open();
    EXPECT_EQ(s.screen->brightness_label().text(), "115%");
    EXPECT_DOUBLE_EQ(s.screen->brightness_slider().value(), 1.15);
}

// A drag across the whole track plays one tick per step and saves each time; the run's
// light follows the stored value.
TEST(SettingsScreen, DraggingTheSliderTicksAndSavesEveryStep) {
    SettingsWorld s;
    s.w.save.brightness = 0.55;
    // Starting at the lowest value the drag can leave from makes the count exact: (1.2 - 0.55) /
    // 0.05 = 13 steps.
    s.open();
    plat::Slider& sl = s.screen->brightness_slider();
    // Events sent with dispatch() go where they are pointed, without the scrolling click() does.
    // The slider is therefore brought into view first, and its rectangle read only afterwards.
    s.reveal(sl);
    const plat::Rect2 r = sl.global_rect();
    // Taken after open(), so only saves made by the drag are counted.
    const std::uint64_t saves = s.w.save.save_count();
    s.take_cues();
    plat::Vec2 at{r.left() + 2, r.center().y};
    s.dispatch(plat::InputEvent::mouse_button(plat::MouseButton::Left, true, at));
    // Each move covers a hundredth of the width, about an eighth of a step, so no step is jumped
    // over. Several moves fall within one step, and those must neither tick nor save again.
    for (int i = 0; i <= 100; ++i) {
        at.x = r.left() + r.size.x * float(i) / 100.0f;
        s.dispatch(plat::InputEvent::mouse_motion(at, {}));
    }
    s.dispatch(plat::InputEvent::mouse_button(plat::MouseButton::Left, false, at));
    s.frames(1);
    EXPECT_DOUBLE_EQ(s.w.save.brightness, 1.2);
    EXPECT_EQ(s.take_cues(), std::vector<Cue>(13, Cue::Tick)) << "0.55 to 1.2 in steps of 0.05";
    EXPECT_EQ(s.w.save.save_count(), saves + 13);
    EXPECT_EQ(s.screen->brightness_label().text(), "120%");
    EXPECT_DOUBLE_EQ(s.saved()["brightness"], 1.2);
    EXPECT_NEAR(s.w.save.ambient_floor(), 1.15, 1e-9);
    // The keys move it a step too.
    s.gui->set_focus(&sl);
    s.key(Key::Left);
    EXPECT_NEAR(s.w.save.brightness, 1.15, 1e-9);
    EXPECT_EQ(s.screen->brightness_label().text(), "115%");
}

TEST(SettingsScreen, ReopenedItShowsEverySwitchAsLastSet) {
    SettingsWorld s;
    s.open();
    // One click each turns every switch to the opposite of its start, so "fx_high" and "haptics",
    // which start on, are expected off below.
    for (const char* v : {"colorblind", "frame_cap_30", "fx_high", "haptics", "muted", "reduce_motion"}) s.click(s.sw(v));
    // Closing frees the screen, so the next one can only show what was stored, not what the old
    // controls held.
    s.close();
    s.open();
    EXPECT_TRUE(s.sw("colorblind").is_pressed());
    EXPECT_TRUE(s.sw("frame_cap_30").is_pressed());
    EXPECT_FALSE(s.sw("fx_high").is_pressed());
    EXPECT_FALSE(s.sw("haptics").is_pressed());
    EXPECT_TRUE(s.sw("muted").is_pressed());
    EXPECT_TRUE(s.sw("reduce_motion").is_pressed());
}

TEST(SettingsScreen, ReduceMotionIsKeptWithTheKeysNotInTheProfile) {
    SettingsWorld s;
    s.open();
    EXPECT_TRUE(s.shows("Reduce motion"));
    EXPECT_FALSE(s.sw("reduce_motion").is_pressed());
    s.click(s.sw("reduce_motion"));
    EXPECT_TRUE(s.prefs->reduce_motion);
    EXPECT_EQ(s.prefs_file()["reduce_motion"], true);
    // This holds because nothing else in the test saves the profile: the one click writes the
    // preferences file alone.
    EXPECT_FALSE(s.w.files.user_exists(SAVE_FILE)) << "the profile's format stays as it is";
}

// ADD KEY, then the key: it joins the action, shows at once and is in the file; a key of
// another action moves; the last key of an action stays; Escape stops the wait.
TEST(SettingsScreen, RebindingByPressingAKey) {
    SettingsWorld s;
    s.open();
    plat::InputMap& map = s.w.tree.input_map();
    EXPECT_EQ(s.screen->keys_label("jump")->text(), "SPACE  \xC2\xB7  W  \xC2\xB7  UP");
    EXPECT_EQ(s.screen->keys_label("slide")->text(), "DOWN  \xC2\xB7  S");
    EXPECT_EQ(s.screen->keys_label("pause")->text(), "ESCAPE  \xC2\xB7  P");

    // The steps from here on build on each other: the key lists expected later include what
    // earlier steps added or moved.
    s.click(*s.find<plat::Button>("add:jump"));
    EXPECT_EQ(s.screen->waiting_for(), "jump");
    EXPECT_EQ(s.find<plat::Button>("add:jump")->text(), "PRESS A KEY...");
    // Drops the click of the ADD KEY button, so only the cue that answers the key is left to
    // check.
    s.take_cues();
    s.key(Key::J);
    EXPECT_EQ(s.screen->waiting_for(), "");
    EXPECT_EQ(s.screen->keys_label("jump")->text(), "SPACE  \xC2\xB7  W  \xC2\xB7  UP  \xC2\xB7  J");
    EXPECT_EQ(s.screen->keys_result().text(), "J now jumps too.");
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Charm}));
    EXPECT_TRUE(map.is_pressed(plat::InputEvent::key_event(Key::J, true), "jump"));
    // The file holds the action's whole list, the default keys included, not just the one that was
    // added.
    EXPECT_EQ(s.prefs_file()["keys"]["jump"], nlohmann::json::parse(R"(["Space","W","Up","J"])"));

    // Space while waiting is the answer, not a press of the focused button.
    s.gui->set_focus(s.find<plat::Control>("add:pause"));
    // key() sends both press and release, so this also shows that the release of Enter is not
    // taken as the awaited key.
    s.key(Key::Return);  // Enter presses the focused ADD KEY
    EXPECT_EQ(s.screen->waiting_for(), "pause");
    s.key(Key::Space);
    EXPECT_EQ(s.screen->waiting_for(), "");
    // A key belongs to one action at a time: SPACE leaves jump's list and joins the end of
    // pause's.
    EXPECT_EQ(s.screen->keys_result().text(), "SPACE moved from jump to pause.");
    EXPECT_EQ(s.screen->keys_label("jump")->text(), "W  \xC2\xB7  UP  \xC2\xB7  J");
    EXPECT_EQ(s.screen->keys_label("pause")->text(), "ESCAPE  \xC2\xB7  P  \xC2\xB7  SPACE");

    // A refusal thuds and says why.
    s.click(*s.find<plat::Button>("add:slide"));
    s.click(*s.find<plat::Button>("add:slide"));  // a second press stops waiting
    EXPECT_EQ(s.screen->waiting_for(), "");
    s.click(*s.find<plat::Button>("add:jump"));
    s.take_cues();
    s.key(Key::F11);
    EXPECT_EQ(s.screen->keys_result().text(), "that key is kept for the window");
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Thud}));

    // Escape cancels a wait and does not leave the screen.
    int backs = 0;
    // Counts how often the screen asks to be left. Escape is itself one of pause's keys, yet
    // during a wait it must neither close the screen nor be added to slide.
    s.screen->back_pressed.connect(*s.screen, [&] { ++backs; });
    s.click(*s.find<plat::Button>("add:slide"));
    s.key(Key::Escape);
    EXPECT_EQ(s.screen->waiting_for(), "");
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(s.screen->keys_label("slide")->text(), "DOWN  \xC2\xB7  S");

    // Reset: the game's own keys, in the file too.
    s.click(*s.button("RESET KEYS TO DEFAULTS"));
    EXPECT_EQ(s.screen->keys_label("jump")->text(), "SPACE  \xC2\xB7  W  \xC2\xB7  UP");
    EXPECT_EQ(s.screen->keys_label("pause")->text(), "ESCAPE  \xC2\xB7  P");
    // After a reset the file lists no actions at all; an action that is absent there has its
    // default keys.
    EXPECT_TRUE(s.prefs_file()["keys"].empty());
    EXPECT_FALSE(map.is_pressed(plat::InputEvent::key_event(Key::J, true), "jump"));
}

TEST(SettingsScreen, RebindingSurvivesARestart) {
    SettingsWorld s;
    s.open();
    s.click(*s.find<plat::Button>("add:slide"));
    s.key(Key::LeftCtrl);
    s.close();
    // The next start: the actions bound, then the file read.
    plat::InputMap fresh;
    // The defaults must be bound before load(), which then applies the stored lists over them. The
    // new map shares nothing with the first one, so LEFT CTRL can only have come from the file.
    bind_actions(fresh);
    Preferences again(s.w.files, s.w.clock, fresh);
    again.load();
    EXPECT_EQ(*fresh.keys_of("slide"), (std::vector<Key>{Key::Down, Key::S, Key::LeftCtrl}));
    EXPECT_EQ(again.keys_text("slide"), "DOWN  \xC2\xB7  S  \xC2\xB7  LEFT CTRL");
}

TEST(SettingsScreen, EveryRowIsReachableByKeysAndScrolledIntoView) {
    SettingsWorld s;
    s.open();
    std::set<std::string> seen;
    // Twenty presses have to reach the last control, so a screen with more rows may need more of
    // them. Names go into a set, so coming round to a control twice does no harm, and the order of
    // the walk is not checked.
    for (int i = 0; i < 20; ++i) {
        s.key(Key::Tab);
        ASSERT_TRUE(s.focused());
        EXPECT_TRUE(s.in_view(*s.focused())) << s.focused()->name();
        seen.insert(s.focused()->name());
    }
    for (const char* n : {"switch:colorblind", "brightness", "switch:muted", "switch:reduce_motion", "add:jump",
                          "add:pause", "reset_keys", "hall_address", "save_hall", "back"})
        EXPECT_TRUE(seen.count(n)) << n;
    // The gamepad toggles a switch with A.
    s.gui->set_focus(&s.sw("haptics"));
    // Haptics start on, so a single press must leave them off.
    s.pad(plat::PadButton::A);
    EXPECT_FALSE(s.w.save.haptics);
}

TEST(SettingsScreen, TheHallAddressIsKeptOnlyWhenAcceptable) {
    const std::string kept = "Kept. Your runs go to this hall once you leave the settings.";
    const std::string refused = "That address is refused: a hall's address begins https:// (http:// only to this machine).";
    const std::string offline = "No hall: the game stays offline.";
    struct Case {
        const char* typed;
        const char* stored;  // the profile's address afterwards
        const std::string& answer;
        Cue cue;
    };
    // The order matters, as all cases run on one screen: the third stores the local address, and
    // the three refusals after it must leave exactly that one in place.
    const Case cases[] = {
        {"https://hall.example/", "https://hall.example/", kept, Cue::Click},
        {"  https://hall.example/api \n", "https://hall.example/api", kept, Cue::Click},  // blanks trimmed
        {"http://127.0.0.1:8720", "http://127.0.0.1:8720", kept, Cue::Click},           // this machine
        {"http://hall.example/", "http://127.0.0.1:8720", refused, Cue::Thud},          // plain http elsewhere
        {"hall.example", "http://127.0.0.1:8720", refused, Cue::Thud},
        {"javascript:alert(1)", "http://127.0.0.1:8720", refused, Cue::Thud},
        {"   ", "", offline, Cue::Click},                                                 // empty: offline
    };
    SettingsWorld s;
    s.w.save.hall_address = "https://old.example";
    s.open();
    EXPECT_TRUE(s.shows("Online hall"));
    EXPECT_EQ(s.screen->hall_entry().text(), "https://old.example");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        s.screen->hall_entry().set_text(c.typed);
        s.take_cues();
        // The button is pressed even for refused text. The profile is still saved by then, from
        // the accepted cases before, so the file can be read back each time.
        s.click(*s.find<plat::Button>("save_hall"));
        EXPECT_EQ(s.w.save.hall_address, c.stored);
        EXPECT_EQ(s.saved()["hall_address"], c.stored) << "saved at once";
        EXPECT_EQ(s.screen->hall_result().text(), c.answer);
        EXPECT_EQ(s.take_cues(), (std::vector<Cue>{c.cue}));
    }
    // Typed and sent with Enter, it comes back on the next visit.
    s.screen->hall_entry().set_text("");
    // The entry was emptied first, so the typed text is the whole address rather than an addition
    // to the last case's blanks.
    s.gui->set_focus(&s.screen->hall_entry());
    s.type("https://hall.example");
    s.key(Key::Return);
    EXPECT_EQ(s.w.save.hall_address, "https://hall.example");
    s.close();
    SettingsWorld again("settings-again");
    // The second world has a profile of its own, so the address is copied over by hand. This
    // checks that a new screen fills its entry from the profile; the file was checked above.
    again.w.save.hall_address = s.w.save.hall_address;
    again.open();
    EXPECT_EQ(again.screen->hall_entry().text(), "https://hall.example");
}

TEST(SettingsScreen, TheColourBlindSwitchRestylesTheScreenAndKeepsTheFocus) {
    SettingsWorld s;
    s.open();
    s.gui->set_focus(&s.sw("colorblind"));
    s.key(Key::Space);
    EXPECT_TRUE(s.w.save.colorblind);
    s.frames(2);
    // Focus and switch are looked up again after the change instead of being kept from before, so
    // the checks hold whether restyling keeps the controls or replaces them.
    ASSERT_TRUE(s.focused());
    EXPECT_EQ(s.focused()->name(), "switch:colorblind");
    EXPECT_EQ(s.sw("colorblind").track_on.border, Viking::CB_ACCENT_BRIGHT);
    EXPECT_EQ(s.screen->brightness_slider().fill_style.face, Viking::CB_ACCENT);
}

}  // namespace
}  // namespace mirk
