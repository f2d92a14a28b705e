// The seasonal events calendar: windows, full moons, Fridays the 13th, modifiers, skins.
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Call calendar() before the first event query of a test: the file is read once, so a calendar
// written later changes nothing. The clock may move between queries, because the active events are
// worked out again from the current date.
class EventsTest : public ProfileTest {
protected:
    /// Uses a calendar written by the test.
    void calendar(const std::string& text) {
        write_text(use_own_package() / "data" / "events.json", text);
    }
    // Moves the shared clock to local noon of that day and leaves it there, so later calls in the
    // same test, such as event_date() or event_skins(), see that day too. The ids keep the order
    // of active_events(), which callers comparing whole lists depend on.
    std::vector<std::string> active_on(int y, int m, int d) {
        clock.set_local(y, m, d, 12);
        std::vector<std::string> ids;
        for (const GameEvent& e : save().active_events()) ids.push_back(e.id);
        return ids;
    }
};

// Entry order matters. The last active event with a blurb supplies the text, so late_oct at the
// end beats seven_nights on 28 to 31 October, which both cover. The factor of 9 on wraps would
// stand out in a product if its window ever opened.
const char* TEST_CALENDAR = R"({"events": [
  {"id": "seven_nights", "name": "Seven Nights", "blurb": "the dead walk", "window": {"start": [10, 25], "end": [10, 31]},
   "modifiers": {"shard_mult": 1.5, "morvath_gain_mult": 1.2},
   "skins": [{"id": "wight", "name": "Wight", "desc": "pale", "shards": 100, "stones": 0},
             {"id": "crown", "name": "Crown", "desc": "bone", "shards": 50, "stones": 2}]},
  {"id": "wraps", "name": "Wraps", "window": {"start": [12, 20], "end": [1, 5]}, "modifiers": {"shard_mult": 9}},
  {"id": "full_moon", "name": "Full Moon", "blurb": "red", "recurring": "full_moon",
   "modifiers": {"shard_mult": 2.0, "obstacle_density": 1.3, "blood_moon": true}},
  {"id": "omen", "name": "Omen", "recurring": "friday_13th", "modifiers": {"obstacle_density": 1.5}},
  {"id": "late_oct", "name": "Late October", "blurb": "last word", "window": {"start": [10, 28], "end": [11, 2]}}
]})";

// Both end days belong to a window: seven_nights is active on 25 and 31 October but not on the
// 24th or on 1 November. A window whose start lies after its end, 20 December to 5 January,
// matches neither of its own end days.
TEST_F(EventsTest, WindowsAreInclusiveAndNeverWrap) {
    calendar(TEST_CALENDAR);
    const struct {
        int y, m, d;
        std::vector<std::string> active;
    } days[] = {
        {2026, 10, 24, {}},
        {2026, 10, 25, {"seven_nights", "full_moon"}},
        {2026, 10, 27, {"seven_nights"}},
        {2026, 10, 31, {"seven_nights", "late_oct"}},
        {2026, 11, 1, {"late_oct"}},
        {2026, 12, 20, {}},
        {2026, 12, 24, {"full_moon"}},  // the wrapping window stays shut
        {2027, 1, 1, {}},
        {2027, 1, 5, {}},
    };
    for (const auto& day : days) EXPECT_EQ(active_on(day.y, day.m, day.d), day.active) << day.m << "-" << day.d;
}

TEST(FullMoon, DaysOfJanuary2026) {
    // The 31st is 28 days after the 3rd, one day short of the smallest gap the next test allows,
    // so it cannot start a second full moon.
    const std::pair<int, bool> days[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, false}, {31, false}};
    for (const auto& [d, full] : days) EXPECT_EQ(is_full_moon_day(2026, 1, d), full) << "January " << d;
}

TEST(FullMoon, TwoConsecutiveDaysInEveryLunarMonth) {
    // Over three years, full-moon days come in runs of exactly two, about 29.5 days apart.
    std::vector<std::int64_t> run_starts;
    int run = 0;
    // The end is excluded, so the walk covers 1095 days, up to 31 December 2027. Counting in day
    // numbers crosses month and year ends without special cases.
    for (std::int64_t day = plat::Clock::days_from_civil(2025, 1, 1); day < plat::Clock::days_from_civil(2028, 1, 1); ++day) {
        int y, m, d;
        plat::Clock::civil_from_days(day, y, m, d);
        if (is_full_moon_day(y, m, d)) {
            if (run++ == 0) run_starts.push_back(day);
        } else if (run) {
            // A run is judged on the first day after it, so the date in the message is that day
            // and not one of the run.
            EXPECT_EQ(run, 2) << y << "-" << m << "-" << d;
            run = 0;
        }
    }
    // 1095 days at about 29.5 a month hold about 37 runs; 36 leaves room at the edges. Without
    // this line a rule that found no full moon at all would skip the loop below and pass.
    ASSERT_GE(run_starts.size(), 36u);
    for (std::size_t i = 1; i < run_starts.size(); ++i) {
        EXPECT_GE(run_starts[i] - run_starts[i - 1], 29);
        EXPECT_LE(run_starts[i] - run_starts[i - 1], 30);
    }
}

TEST_F(EventsTest, FridayTheThirteenth) {
    calendar(TEST_CALENDAR);
    const struct {
        int y, m;
        bool omen;
    } days[] = {{2026, 2, true}, {2026, 3, true}, {2026, 11, true}, {2026, 1, false}, {2026, 4, false}, {2027, 8, true}};
    for (const auto& d : days) {
        const auto ids = active_on(d.y, d.m, 13);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "omen"), d.omen ? 1 : 0) << d.y << "-" << d.m;
    }
    EXPECT_TRUE(active_on(2026, 2, 12).empty());
    // Relies on the clock still standing at 12 February, where active_on() left it one line
    // earlier.
    EXPECT_EQ(save().event_date().weekday, 4) << "12 February 2026 is a Thursday";
}

TEST_F(EventsTest, ModifiersStackInFileOrder) {
    calendar(TEST_CALENDAR);
    clock.set_local(2026, 1, 3, 12);  // a full moon only
    EventModifiers m = save().event_modifiers();
    EXPECT_DOUBLE_EQ(m.shard_mult, 2.0);
    EXPECT_DOUBLE_EQ(m.obstacle_density, 1.3);
    EXPECT_DOUBLE_EQ(m.morvath_gain_mult, 1.0);
    EXPECT_TRUE(m.blood_moon);
    EXPECT_EQ(m.blurb, "Full Moon: red");

    clock.set_local(2026, 10, 26, 12);  // seven nights and a full moon
    m = save().event_modifiers();
    // 1.5 from seven_nights times 2.0 from full_moon. The other two factors are each named by one
    // of the events, so they keep that event's value.
    EXPECT_DOUBLE_EQ(m.shard_mult, 3.0);
    EXPECT_DOUBLE_EQ(m.morvath_gain_mult, 1.2);
    EXPECT_DOUBLE_EQ(m.obstacle_density, 1.3);
    EXPECT_TRUE(m.blood_moon);
    EXPECT_EQ(m.blurb, "Full Moon: red") << "the last active event with a blurb wins";
    EXPECT_NEAR(save().shard_gain_mult(), 3.0, 1e-12);

    // Here seven_nights and late_oct run and the full moon has passed. late_oct has a blurb but no
    // modifiers: it takes over the text, while the blood moon is down again because the modifiers
    // are built afresh from the day's events.
    clock.set_local(2026, 10, 30, 12);
    m = save().event_modifiers();
    EXPECT_EQ(m.blurb, "Late October: last word");
    EXPECT_FALSE(m.blood_moon);
    EXPECT_TRUE(save().halloween_active());

    clock.set_local(2026, 6, 2, 12);
    m = save().event_modifiers();
    EXPECT_DOUBLE_EQ(m.shard_mult, 1.0);
    EXPECT_EQ(m.blurb, "");
    EXPECT_FALSE(save().halloween_active());
}

TEST_F(EventsTest, TheBloodMoonRisesWhenAnyActiveEventCallsIt) {
    // Unlike the blurb, the flag is not taken from the last event. red raises it, then pale says
    // false and plain leaves it out, and neither lowers it.
    calendar(R"({"events": [
      {"id": "red", "name": "Red", "window": {"start": [1, 1], "end": [12, 31]}, "modifiers": {"blood_moon": true}},
      {"id": "pale", "name": "Pale", "window": {"start": [6, 1], "end": [6, 30]}, "modifiers": {"blood_moon": false}},
      {"id": "plain", "name": "Plain", "window": {"start": [6, 1], "end": [6, 30]}, "modifiers": {"shard_mult": 1.2}}]})");
    clock.set_local(2026, 6, 2, 12);
    ASSERT_EQ(save().active_events().size(), 3u);
    EXPECT_TRUE(save().event_modifiers().blood_moon) << "a later event without it does not set the moon back";
}

// The switch opens seven_nights outside its window and leaves the other events to their own rules:
// 2 June gives that event alone, while 3 January still adds full_moon.
TEST_F(EventsTest, HalloweenSwitchForcesOnlySevenNights) {
    calendar(TEST_CALENDAR);
    save().debug_halloween = true;
    EXPECT_EQ(active_on(2026, 6, 2), std::vector<std::string>{"seven_nights"});
    EXPECT_TRUE(save().halloween_active());
    EXPECT_EQ(active_on(2026, 1, 3), (std::vector<std::string>{"seven_nights", "full_moon"}));
    EXPECT_EQ(save().event_skins().size(), 2u);
}

TEST_F(EventsTest, EventSkinsAreSoldOnlyWhileTheirEventRuns) {
    calendar(TEST_CALENDAR);
    clock.set_local(2026, 10, 27, 12);
    SaveData& s = save();
    const auto skins = s.event_skins();
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0].id, "wight");
    EXPECT_EQ(skins[0].event, "Seven Nights");
    EXPECT_EQ(skins[1].stones, 2);

    // Row order matters, as the profile keeps what a row changes: the fourth row must buy crown
    // before the fifth can find it owned. The refusals sit just under the price, 99 of 100 shards
    // and 1 of 2 stones, and the fourth row shows that a balance equal to the price is enough.
    const struct {
        const char* id;
        std::int64_t shards, stones;
        const char* reason;
    } rows[] = {{"nope", 999, 9, "event has ended: this skin will never return"},
                {"wight", 99, 9, "not enough bone shards"},
                {"crown", 999, 1, "not enough spirit stones"},
                {"crown", 50, 2, ""},
                {"crown", 999, 9, "already owned"}};
    for (const auto& r : rows) {
        // Set anew for each row, so what an earlier purchase took cannot cause a later refusal.
        s.bone_shards = r.shards;
        s.spirit_stones = r.stones;
        OpResult res = s.purchase_event_skin(r.id);
        EXPECT_EQ(res.reason, r.reason) << r.id;
        EXPECT_EQ(res.ok, std::string_view(r.reason).empty());
    }
    EXPECT_EQ(s.skin, "crown");
    EXPECT_EQ(s.achievements.count("first_upgrade"), 0u) << "event skins earn no first_upgrade";
    // The purchase wrote the profile by itself; the test makes no save_game() call.
    EXPECT_EQ(saved_file()["skins_owned"].back(), "crown");

    clock.set_local(2026, 11, 5, 12);
    s.bone_shards = 999;
    EXPECT_EQ(s.purchase_event_skin("wight").reason, "event has ended: this skin will never return");
    s.equip_skin("default");
    EXPECT_TRUE(s.equip_skin("crown")) << "an owned event skin stays owned";
    // skin_info() does not know calendar skins, so code that needs the name of an owned event skin
    // has to ask calendar_skin() as well.
    EXPECT_EQ(s.skin_info("crown"), nullptr);
    // Its name is still found in the calendar, running or not.
    ASSERT_TRUE(s.calendar_skin("crown"));
    EXPECT_EQ(s.calendar_skin("crown")->name, "Crown");
    EXPECT_EQ(s.calendar_skin("crown")->event, "Seven Nights");
    EXPECT_FALSE(s.calendar_skin("sea_wolf")) << "table skins are not the calendar's";
    EXPECT_FALSE(s.calendar_skin(""));
}

TEST_F(EventsTest, EventSkinsCountTowardWellClad) {
    calendar(TEST_CALENDAR);
    clock.set_local(2026, 10, 27, 12);
    SaveData& s = save();
    // Four skins set directly, without a purchase, so wight becomes the fifth.
    s.skins_owned = {"default", "sea_wolf", "storm_crow", "ember_paint"};
    s.bone_shards = 100;
    ASSERT_TRUE(s.purchase_event_skin("wight").ok);
    EXPECT_EQ(s.achievements.count("skins_5"), 1u);
}

// One broken calendar and what is left of it. A bad entry costs itself and not its neighbours: in
// entry_not_an_object the 7 is reported as event 1, counted from one, and the good entry after it
// stays active.
struct BadCalendar {
    const char* name;
    const char* text;  // nullptr: no file
    const char* message;
    // Events active on 27 October 2026, not entries in the file.
    std::size_t events;
};

// GoogleTest finds this overload by argument lookup and prints the row's name with it; otherwise
// it would dump the struct's raw bytes.
void PrintTo(const BadCalendar& c, std::ostream* os) { *os << c.name; }

class BadCalendarTable : public EventsTest, public ::testing::WithParamInterface<BadCalendar> {};

TEST_P(BadCalendarTable, SaysWhatIsWrongOnce) {
    const BadCalendar& c = GetParam();
    const fs::path pkg = use_own_package();
    if (c.text) write_text(pkg / "data" / "events.json", c.text);
    clock.set_local(2026, 10, 27, 12);
    // This first save() also loads the profile, before the capture starts, so anything loading
    // prints stays out of err.
    save().debug_halloween = false;
    ::testing::internal::CaptureStderr();
    const auto first = save().active_events();
    const auto again = save().event_modifiers();
    save().event_skins();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.size(), c.events);
    if (*c.message) {
        EXPECT_NE(err.find("data/events.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "read once: " << err;
    } else {
        EXPECT_EQ(err, "");
    }
    if (c.events == 0) {
        EXPECT_DOUBLE_EQ(again.shard_mult, 1.0);
        EXPECT_TRUE(save().event_skins().empty());
    }
    // The file is not read again in this program run, even once it is fixed.
    write_text(pkg / "data" / "events.json", TEST_CALENDAR);
    // The repaired calendar would give one event on this date, so the rows that expect 0 would
    // notice a second read.
    EXPECT_EQ(save().active_events().size(), c.events);
}

// clang-format off
const BadCalendar BAD_CALENDARS[] = {
    {"missing", nullptr, "not found", 0},
    {"not_json", "{\"events\": [", "not valid JSON", 0},
    {"array", "[]", "not a JSON object", 0},
    {"events_not_a_list", R"({"events": {"id": "x"}})", "\"events\" is not a list", 0},
    {"no_events_key", R"({"calendar": []})", "", 0},
    {"entry_not_an_object", R"({"events": [7, {"id": "ok", "window": {"start": [10, 1], "end": [10, 31]}}]})", "event 1 is not an object", 1},
    {"window_malformed", R"({"events": [{"id": "bad", "window": {"start": [10], "end": [10, 31]}}]})", "window is not", 0},
    {"window_month_13", R"({"events": [{"id": "bad", "window": {"start": [13, 1], "end": [13, 31]}}]})", "window is not", 0},
    {"window_day_32", R"({"events": [{"id": "bad", "window": {"start": [10, 1], "end": [10, 32]}}]})", "window is not", 0},
    {"window_month_as_text", R"({"events": [{"id": "bad", "window": {"start": ["10", 1], "end": [10, 31]}}]})", "window is not", 0},
    {"window_day_as_text", R"({"events": [{"id": "bad", "window": {"start": [10, 1], "end": [10, "31"]}}]})", "window is not", 0},
    {"texts_not_texts", R"({"events": [{"id": "t", "name": 5, "blurb": [1], "window": {"start": [10, 1], "end": [10, 31]}}]})", "", 1},
    {"blood_moon_not_a_truth_value", R"({"events": [{"id": "b", "window": {"start": [10, 1], "end": [10, 31]}, "modifiers": {"blood_moon": "yes"}}]})", "", 1},
    {"modifiers_not_an_object", R"({"events": [{"id": "m", "window": {"start": [10, 1], "end": [10, 31]}, "modifiers": [2]}]})", "", 1},
    {"skins_not_a_list", R"({"events": [{"id": "s", "window": {"start": [10, 1], "end": [10, 31]}, "skins": 5}]})", "", 1},
    {"negative_factor", R"({"events": [{"id": "neg", "window": {"start": [10, 1], "end": [10, 31]}, "modifiers": {"shard_mult": -2}}]})", "1.0 used", 1},
    {"skin_without_id", R"({"events": [{"id": "s", "window": {"start": [10, 1], "end": [10, 31]}, "skins": [{"name": "x"}]}]})", "skin without an id", 1},
    {"unknown_recurring", R"({"events": [{"id": "r", "recurring": "new_moon"}]})", "unknown recurring rule", 0},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, BadCalendarTable, ::testing::ValuesIn(BAD_CALENDARS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, NegativeFactorsNeverReachTheRun) {
    calendar(R"({"events": [
      {"id": "neg", "window": {"start": [1, 1], "end": [12, 31]}, "modifiers": {"shard_mult": -2, "obstacle_density": 0}},
      {"id": "calm", "window": {"start": [1, 1], "end": [12, 31]}, "modifiers": {"morvath_gain_mult": 0.5}}]})");
    ::testing::internal::CaptureStderr();
    const EventModifiers m = save().event_modifiers();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(m.shard_mult, 1.0) << "a negative factor counts as 1.0";
    EXPECT_DOUBLE_EQ(m.obstacle_density, 0.0) << "0 is a factor like any other (the spawner floors it)";
    EXPECT_DOUBLE_EQ(m.morvath_gain_mult, 0.5);
    // The one line is for the -2; the 0 is accepted without a complaint.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(EventsTest, AnEventSkinWithoutAPriceIsFree) {
    // plain leaves its price out and odd gives it as a text and a list; both read as 0, which a
    // new profile with 0 shards can pay.
    calendar(R"({"events": [{"id": "gift", "name": "Gift", "window": {"start": [1, 1], "end": [12, 31]},
      "skins": [{"id": "plain", "name": "Plain"}, {"id": "odd", "name": "Odd", "shards": "lots", "stones": [2]}]}]})");
    SaveData& s = save();
    const auto skins = s.event_skins();
    ASSERT_EQ(skins.size(), 2u);
    for (const EventSkin& skin : skins) {
        EXPECT_EQ(skin.shards, 0) << skin.id;
        EXPECT_EQ(skin.stones, 0) << skin.id;
    }
    EXPECT_TRUE(s.purchase_event_skin("plain").ok);
    EXPECT_EQ(s.bone_shards, 0);
}

TEST_F(EventsTest, StackedFactorsStopAtAHundred) {
    // Two huge factors would multiply to infinity and a run's pay would overflow.
    calendar(R"({"events": [
      {"id": "a", "window": {"start": [1, 1], "end": [12, 31]}, "modifiers": {"shard_mult": 1e308, "obstacle_density": 0}},
      {"id": "b", "window": {"start": [1, 1], "end": [12, 31]},
       "modifiers": {"shard_mult": 1e308, "morvath_gain_mult": 150, "obstacle_density": 1e308}}]})");
    // The limit also holds for a factor that stands alone: 150 comes out as 100. The zero survives
    // because 0 times the finite 1e308 is 0; against an infinite product it would become NaN.
    const EventModifiers m = save().event_modifiers();
    EXPECT_DOUBLE_EQ(m.shard_mult, 100.0);
    EXPECT_DOUBLE_EQ(m.morvath_gain_mult, 100.0);
    EXPECT_DOUBLE_EQ(m.obstacle_density, 0.0) << "0 times anything stays 0";
    EXPECT_DOUBLE_EQ(save().shard_gain_mult(), 100.0);
}

// Writes no calendar of its own, so it reads the packaged one. Renaming or moving one of the
// events listed here means changing these rows too.
TEST_F(ProfileTest, ThePackagedCalendarHoldsItsEvents) {
    ::testing::internal::CaptureStderr();
    const struct {
        int y, m, d;
        const char* id;
    } days[] = {{2026, 10, 25, "seven_nights"}, {2026, 10, 31, "seven_nights"}, {2026, 1, 3, "full_moon"},
                {2026, 2, 13, "ill_omen"}, {2026, 12, 24, "midwinter_blot"}};
    for (const auto& day : days) {
        clock.set_local(day.y, day.m, day.d, 12);
        const auto events = save().active_events();
        // Looked up by id because several events can be active on one day. events is a local copy,
        // so the iterator stays valid through the save() calls below.
        auto it = std::find_if(events.begin(), events.end(), [&](const GameEvent& e) { return e.id == day.id; });
        ASSERT_NE(it, events.end()) << day.id;
        EXPECT_FALSE(it->name.empty());
        EXPECT_FALSE(it->blurb.empty());
        EXPECT_FALSE(it->skins.empty());
        EXPECT_NE(save().event_modifiers().shard_mult, 1.0);
        for (const EventSkin& s : it->skins) {
            EXPECT_EQ(s.event, it->name);
            EXPECT_EQ(save().skin_info(s.id), nullptr) << s.id << " must not shadow a table skin";
        }
    }
    clock.set_local(2026, 10, 28, 12);
    EXPECT_TRUE(save().halloween_active());
    clock.set_local(2026, 11, 1, 12);
    EXPECT_FALSE(save().halloween_active());
    // The capture began before the first event query, which is when the calendar is read, so a
    // complaint about it would be in here.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the packaged calendar is well formed";
}

}  // namespace
}  // namespace mirk::test
