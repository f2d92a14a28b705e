// The store, driven through the toolkit's own input: its sections and cards, prices and
// states, purchases and their answers, equipping, the showcase's place, and reaching every
// card by mouse, touch, keys and gamepad.
#include "scripts/store_screen.hpp"

#include <gtest/gtest.h>

#include "scripts/game.hpp"
#include "scripts/player.hpp"
#include "scripts/raven.hpp"
#include "scripts/screen_fixture.hpp"
#include "scripts/store_products.hpp"

namespace mirk {
namespace {

using plat::Key;
using test::ScreenWorld;

// A world with the store screen as its subject. Tests fill the profile first and then call open,
// so the cards are built from the state they set.
struct StoreWorld : ScreenWorld<StoreScreen> {
    explicit StoreWorld(const std::string& name = "store", plat::Vec2 visible = {960, 540})
        : ScreenWorld(name, visible) {}

    /// The column as it reads: headings and notes by their text, cards by their names.
    std::vector<std::string> outline() const {
        std::vector<std::string> out;
        plat::VBox& col = screen->column();
        for (std::size_t i = 0; i < col.child_count(); ++i) {
            plat::Node* n = col.child(i);
            // A rebuild can leave the old cards among the children until they are really deleted.
            // Counting them would list the same card twice.
            if (n->is_queued_for_deletion()) continue;
            // The showcase, tier, skin and pack cards are not labels themselves, so they fall
            // through to their node names, such as tier:speed.
            if (auto* l = dynamic_cast<plat::Label*>(n)) out.push_back(l->text());
            else out.push_back(n->name());
        }
        return out;
    }
    // The key joins kind and id, as in runner-sea_wolf or loan-storm_crow. The button must exist,
    // since the result is dereferenced. Tests that expect it to be missing call find directly.
    plat::Button& main_button(const std::string& key) { return *find<plat::Button>("main:" + key); }
    // Looks the button up on each call. A purchase rebuilds the cards, so a reference taken before
    // one must not be used after it.
    plat::Button& buy_button(const std::string& track) { return *find<plat::Button>("buy:" + track); }
};

// The same sentence is expected in three places: under the packs heading, in each pack's hover tip
// and in the detail of a refused purchase.
const char* const NOTE = "Real-money purchases are not enabled in the prototype.";

TEST(StoreScreen, ANewProfileSeesExactlyTheTracksTheSoldSkinsAndThePacks) {
    StoreWorld s;
    // Both lists must be empty first, because event and seasonal skins add sections of their own
    // and the exact outline below would no longer hold.
    ASSERT_TRUE(s.w.save.event_skins().empty());
    ASSERT_TRUE(s.w.save.active_seasonal_skins().empty());
    s.open();
    const std::vector<std::string> want = {
        "ShowcaseCard",
        "UPGRADES", "tier:speed", "tier:leap", "tier:charm", "tier:greed",
        "FOLKLORE WARDING TOOLS: they ward, never harm",
        "tier:iron_nails", "tier:salt_lines", "tier:rowan_charms", "tier:seidr_lantern",
        "RAVEN COMPANION", "tier:scout", "tier:fetch", "tier:warn",
        "Raven skins: visual only", "skin:raven-huginn", "skin:raven-muninn", "skin:raven-bloodwing",
        "skin:raven-spectral",
        "RUNNER SKINS: VISUAL ONLY", "skin:runner-default", "skin:runner-blood_raven", "skin:runner-sea_wolf",
        "skin:runner-einherji", "skin:runner-storm_crow", "skin:runner-ember_paint",
        "SPIRIT STONE PACKS", NOTE,
        "pack:Pouch of Spirit Stones", "pack:Hoard of Spirit Stones", "pack:Morvath's Fortune",
    };
    EXPECT_EQ(s.outline(), want);
    // The two bytes are the UTF-8 middle dot. The space right after them also ends the hex escape,
    // which would otherwise swallow any hex digit that followed.
    EXPECT_EQ(s.screen->balance_label().text(), "0 BONE SHARDS    \xC2\xB7    0 SPIRIT STONES");
    EXPECT_TRUE(s.shows("The Hoard: Store"));
    EXPECT_TRUE(s.shows("3D Showcase: the walker"));
    EXPECT_TRUE(s.shows("ON DISPLAY: TRAVELER GARB"));
    EXPECT_TRUE(s.shows("Drag to turn the walker \xC2\xB7 it turns on its own when left alone"));
    // The showcase's place holds the equipped skins.
    EXPECT_EQ(s.screen->showcase()->walker_skin(), "default");
    EXPECT_EQ(s.screen->showcase()->raven_skin(), "huginn");
    EXPECT_GE(s.screen->showcase()->size().y, StoreShowcase::MIN_HEIGHT);
}

TEST(StoreScreen, TierCardsShowTheirTextsPricesAndStates) {
    StoreWorld s;
    SaveData& p = s.w.save;
    // The tiers are chosen to reach each state: untouched tracks at 0, warn partway, salt_lines
    // one below the top, and greed and fetch at their tops of 5 and 3.
    p.wards["salt_lines"] = 4;
    p.upgrades["greed"] = 5;
    p.raven["fetch"] = 3;
    p.raven["warn"] = 1;
    // Exactly the price of the last salt_lines tier, so its button is enabled while those priced
    // in shards stay disabled at a balance of 0.
    p.spirit_stones = 2;
    p.bone_shards = 0;
    s.open();
    struct Case {
        const char* key;
        const char* button;
        bool enabled;
        std::vector<std::string> lines;  // texts that must show in the card
        // Whether the card has a line starting with Next. It is checked apart from the texts,
        // since a list of wanted texts cannot show that a line is absent.
        bool next_line;
    };
    const Case cases[] = {
        {"speed", "150 BONE SHARDS", false, {"Speed", "TIER 0 / 5", "Now: Run speed +0%", "Next: Run speed +8%"}, true},
        // A ward at tier 4 costs 2 stones: enabled with 2 stones and no shards.
        {"salt_lines", "2 SPIRIT STONES", true, {"TIER 4 / 5", "Now: 3.5s shield after each stumble",
                                                 "Next: 4.0s shield after each stumble"}, true},
        // The top tier: no Next line, a disabled MAX.
        {"greed", "MAX", false, {"TIER 5 / 5", "Now: +250% shards from pickups"}, false},
        {"fetch", "MAX", false, {"TIER 3 / 3", "Now: 180px magnet radius"}, false},
        {"warn", "200 BONE SHARDS", false, {"TIER 1 / 3", "Now: Cries at danger level 1",
                                            "Next: Cries at danger level 2"}, true},
        {"scout", "75 BONE SHARDS", false, {"TIER 0 / 3", "Now: 320px warning range", "Next: 450px warning range"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        plat::Button& b = s.buy_button(c.key);
        EXPECT_EQ(b.text(), c.button);
        EXPECT_EQ(!b.is_disabled(), c.enabled);
        auto* card = s.find<plat::Control>(std::string("tier:") + c.key);
        ASSERT_TRUE(card);
        std::vector<std::string> texts;
        // Gathers the text of each label at any depth of the card. It is a std::function because
        // the lambda has to call itself by name.
        std::function<void(plat::Node&)> walk = [&](plat::Node& n) {
            if (auto* l = dynamic_cast<plat::Label*>(&n)) texts.push_back(l->text());
            for (std::size_t i = 0; i < n.child_count(); ++i) walk(*n.child(i));
        };
        walk(*card);
        for (const std::string& want : c.lines) EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
        // rfind with position 0 matches only at the very start, so this is a prefix test.
        const bool has_next = std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Next: ", 0) == 0; });
        EXPECT_EQ(has_next, c.next_line);
    }
    // Raven aids are enabled only with enough shards.
    p.bone_shards = 75;
    // The test changed the profile directly, so the screen has to be told to read it again. With
    // 75 shards scout is just affordable, while warn at 200 is not.
    s.screen->refresh();
    s.frames(1);
    EXPECT_FALSE(s.buy_button("scout").is_disabled());
    EXPECT_TRUE(s.buy_button("warn").is_disabled());
}

// Follows one purchase through all it touches: profile, cue, vibration, balance, the card's next
// price and the status line.
TEST(StoreScreen, APurchaseByMousePaysRefreshesAndAnswers) {
    StoreWorld s;
    s.w.display.mobile = true;  // a phone vibrates
    s.w.save.bone_shards = 150;
    s.open();
    // Empties the list of cues raised so far, so that the next call returns only what the click
    // caused.
    s.take_cues();
    s.click(s.buy_button("speed"));
    EXPECT_EQ(s.w.save.upgrade_tier("speed"), 1);
    EXPECT_EQ(s.w.save.bone_shards, 25) << "150 paid, 25 back from the first-upgrade deed";
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
    // Stops the test if there was no call, so that reading the first element below stays valid.
    ASSERT_EQ(s.w.vibration.calls.size(), 1u);
    EXPECT_EQ(s.w.vibration.calls[0].ms, (std::vector<int>{40}));
    // Rebuilt from the profile: the new tier, price and balance show at once.
    EXPECT_EQ(s.screen->balance_label().text(), "25 BONE SHARDS    \xC2\xB7    0 SPIRIT STONES");
    EXPECT_EQ(s.buy_button("speed").text(), "450 BONE SHARDS");
    // The next tier costs 450 and only 25 shards are left, so the rebuilt button is disabled.
    EXPECT_TRUE(s.buy_button("speed").is_disabled());
    EXPECT_TRUE(s.shows("Now: Run speed +8%"));
    EXPECT_EQ(s.screen->status_label().text(), "");
}

// The profile's refusals thud and show their reason (with the sound muted a bare thud would
// say nothing); nothing is paid.
TEST(StoreScreen, ARefusedPurchaseShowsItsReasonAndChangesNothing) {
    StoreWorld s;
    // 100 shards and 1 stone fall short of each skin tried below. The sea_wolf costs 350 shards
    // and the einherji 2 stones.
    s.w.save.bone_shards = 100;
    s.w.save.spirit_stones = 1;
    s.open();
    struct Case {
        const char* button;
        const char* reason;
    };
    const Case cases[] = {
        {"main:runner-sea_wolf", "not enough bone shards"},
        {"main:runner-einherji", "not enough spirit stones"},
        {"main:raven-bloodwing", "not enough bone shards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        s.take_cues();
        // The whole profile is compared as text, so a refusal that changed any saved field would
        // be noticed, not only one that took shards.
        const auto before = s.w.save.to_save_json().dump();
        auto* b = s.find<plat::Button>(c.button);
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->is_disabled()) << "an unaffordable skin can be pressed; the refusal answers";
        s.click(*b);
        EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Thud}));
        EXPECT_EQ(s.screen->status_label().text(), c.reason);
        EXPECT_EQ(s.w.save.to_save_json().dump(), before);
    }
    // The next success clears the reason.
    s.w.save.bone_shards = 150;
    // With the balance raised to 150 this skin can be paid for, so the same kind of press now
    // succeeds and the last refusal must vanish.
    s.click(s.main_button("raven-muninn"));
    EXPECT_TRUE(s.w.save.raven_skin == "muninn");
    EXPECT_EQ(s.screen->status_label().text(), "");
}

TEST(StoreScreen, SkinCardsBuyEquipAndShowTheirState) {
    StoreWorld s;
    s.w.save.bone_shards = 400;
    s.open();
    EXPECT_EQ(s.main_button("runner-default").text(), "EQUIPPED");
    EXPECT_TRUE(s.main_button("runner-default").is_disabled());
    EXPECT_EQ(s.main_button("runner-sea_wolf").text(), "350 BONE SHARDS");
    EXPECT_EQ(s.main_button("runner-einherji").text(), "2 SPIRIT STONES");
    EXPECT_EQ(s.main_button("raven-huginn").text(), "EQUIPPED");
    // The price keeps the plural form for a single stone as well.
    EXPECT_EQ(s.main_button("raven-spectral").text(), "1 SPIRIT STONES");
    // The main button is as wide as its text with 64 px to spare.
    plat::Button& sea = s.main_button("runner-sea_wolf");
    // Measured with the button's own font and size, so the check holds whatever font is in use.
    const float text_w = plat::font_or_default(sea.font())->measure(sea.text(), sea.font_size()).x;
    EXPECT_NEAR(sea.size().x, text_w + 64, 1.0);

    // This click rebuilds the cards, so from here on buttons are looked up again by key and the
    // reference above is no longer used.
    s.click(s.main_button("runner-sea_wolf"));
    EXPECT_EQ(s.w.save.skin, "sea_wolf") << "a bought skin is worn";
    EXPECT_EQ(s.main_button("runner-sea_wolf").text(), "EQUIPPED");
    EXPECT_EQ(s.main_button("runner-default").text(), "EQUIP");
    EXPECT_EQ(s.screen->showcase()->walker_skin(), "sea_wolf");
    EXPECT_TRUE(s.shows("ON DISPLAY: SEA-WOLF CLOAK"));

    s.take_cues();
    s.click(s.main_button("runner-default"));
    EXPECT_EQ(s.w.save.skin, "default");
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
    EXPECT_EQ(s.main_button("runner-default").text(), "EQUIPPED");
}

TEST(StoreScreen, ViewInThreeDPreviewsUntilTheNextEquip) {
    StoreWorld s;
    // Owned but not equipped, so its card offers EQUIP and the click at the end of the test costs
    // nothing.
    s.w.save.raven_skins_owned.push_back("muninn");
    s.open();
    struct Case {
        const char* view;
        const char* caption;
        const char* walker;
        const char* raven;
    };
    // The rows depend on their order. A preview replaces only its own kind, so the second row
    // still shows the einherji walker from the first.
    const Case cases[] = {
        {"view:runner-einherji", "PREVIEW: EINHERJI GOLD", "einherji", "huginn"},
        {"view:raven-spectral", "PREVIEW: SPECTRAL", "einherji", "spectral"},
    };
    for (const Case& c : cases) {
        s.take_cues();
        s.click(*s.find<plat::Button>(c.view));
        EXPECT_EQ(s.screen->caption_label()->text(), c.caption);
        EXPECT_EQ(s.screen->showcase()->walker_skin(), c.walker);
        EXPECT_EQ(s.screen->showcase()->raven_skin(), c.raven);
        EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
    }
    s.click(s.main_button("raven-muninn"));  // an equip rebuilds the showcase card
    EXPECT_EQ(s.screen->caption_label()->text(), "ON DISPLAY: TRAVELER GARB");
    // The previewed walker was never bought or equipped, so the rebuilt showcase returns to the
    // profile's default garb and takes the newly equipped raven.
    EXPECT_EQ(s.screen->showcase()->walker_skin(), "default");
    EXPECT_EQ(s.screen->showcase()->raven_skin(), "muninn");
    // An id that no table knows is returned unchanged as its own name.
    EXPECT_EQ(s.screen->skin_display_name(StoreScreen::SkinKind::Runner, "nope"), "nope");
}

TEST(StoreScreen, OnTheThirdOfDecemberTheLimitedDropsHoldTheYuleCloakOnly) {
    StoreWorld s;
    // The date is set before opening, since the seasonal section is built from the world's clock
    // and not from the machine's.
    s.w.clock.set_local(2026, 12, 3, 12);
    s.w.save.bone_shards = 500;
    s.open();
    // Kept in a variable because the iterators below must all belong to one vector, and each call
    // of outline makes a new one.
    const auto o = s.outline();
    auto at = std::find(o.begin(), o.end(), "LIMITED DROPS: GONE WHEN THE SEASON TURNS");
    ASSERT_NE(at, o.end());
    EXPECT_EQ(*(at + 1), "skin:runner-yule_tide");
    // The next heading follows directly, which proves that the section holds a single card.
    EXPECT_EQ(*(at + 2), "SPIRIT STONE PACKS");
    EXPECT_TRUE(s.shows("Yule-Tide Cloak  [LIMITED]"));
    EXPECT_EQ(s.main_button("runner-yule_tide").text(), "400 BONE SHARDS");
    s.click(s.main_button("runner-yule_tide"));
    EXPECT_EQ(s.w.save.skin, "yule_tide");
}

TEST(StoreScreen, EventSkinsSellWhileTheEventRunsAndStayWearableAfter) {
    StoreWorld s;
    s.w.save.debug_halloween = true;  // the Seven Nights run on any date
    // Enough for the shroud at 450 shards. The crown costs stones and is never bought, which
    // matters once the event is over.
    s.w.save.bone_shards = 500;
    s.open();
    EXPECT_TRUE(s.shows("EVENT EXCLUSIVE: SEVEN NIGHTS OF TERROR"));
    EXPECT_TRUE(s.shows("Earnable only while the event is live. Once yours, it is yours forever: it will never return."));
    EXPECT_TRUE(s.shows("Wight's Shroud  [EVENT]"));
    EXPECT_EQ(s.main_button("runner-wight_shroud").text(), "450 BONE SHARDS");
    EXPECT_EQ(s.main_button("runner-bone_crown").text(), "3 SPIRIT STONES");
    s.click(s.main_button("runner-wight_shroud"));
    EXPECT_EQ(s.w.save.skin, "wight_shroud");
    EXPECT_EQ(s.main_button("runner-wight_shroud").text(), "EQUIPPED");

    // The event ends: its sale goes, the owned skin keeps a card that equips it.
    s.close();
    s.w.save.debug_halloween = false;
    // Takes the shroud off first. A worn skin's card would read EQUIPPED and be disabled, leaving
    // nothing to click.
    s.w.save.equip_skin("default");
    s.open();
    EXPECT_FALSE(s.shows("EVENT EXCLUSIVE: SEVEN NIGHTS OF TERROR"));
    // The crown was not owned when the event ended, so no card for it remains.
    EXPECT_FALSE(s.find<plat::Control>("main:runner-bone_crown"));
    EXPECT_TRUE(s.shows("YOURS TO KEEP: NO LONGER SOLD"));
    EXPECT_TRUE(s.shows("Wight's Shroud"));
    ASSERT_EQ(s.main_button("runner-wight_shroud").text(), "EQUIP");
    s.click(s.main_button("runner-wight_shroud"));
    EXPECT_EQ(s.w.save.skin, "wight_shroud");
}

// Owned skins that no table sells (the streak's raven, a season's skin out of season) each
// get a card with EQUIP, so nothing earned is lost.
TEST(StoreScreen, EveryOwnedSkinCanBeWornEvenWhenNoLongerSold) {
    StoreWorld s;
    SaveData& p = s.w.save;
    p.raven_skins_owned.push_back("oathbound");
    // Assigning replaces the whole list, so default has to be named again to stay owned.
    p.skins_owned = {"default", "yule_tide", "oath_mark", "marked_by_morvath"};
    s.open();
    const auto o = s.outline();
    auto gifts = std::find(o.begin(), o.end(), "THE MORVATH'S GIFTS: EARNED BY LOYALTY");
    ASSERT_NE(gifts, o.end());
    // The three entries after the heading, in order: both runner skins come before the raven skin.
    EXPECT_EQ(std::vector<std::string>(gifts + 1, gifts + 4),
              (std::vector<std::string>{"skin:runner-oath_mark", "skin:runner-marked_by_morvath", "skin:raven-oathbound"}));
    auto kept = std::find(o.begin(), o.end(), "YOURS TO KEEP: NO LONGER SOLD");
    ASSERT_NE(kept, o.end());
    EXPECT_EQ(*(kept + 1), "skin:runner-yule_tide");
    EXPECT_TRUE(s.shows("Yule-Tide Cloak"));
    struct Case {
        const char* button;
        // A pointer to a member lets one table check both kinds: the raven row reads raven_skin,
        // the runner rows read skin.
        std::string SaveData::*field;
        const char* id;
    };
    const Case cases[] = {
        {"main:raven-oathbound", &SaveData::raven_skin, "oathbound"},
        {"main:runner-yule_tide", &SaveData::skin, "yule_tide"},
        {"main:runner-oath_mark", &SaveData::skin, "oath_mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* b = s.find<plat::Button>(c.button);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), "EQUIP");
        s.click(*b);
        EXPECT_EQ(p.*c.field, c.id);
        // Found again by name, because equipping has rebuilt the card that b pointed to.
        EXPECT_EQ(s.find<plat::Button>(c.button)->text(), "EQUIPPED");
    }
}

TEST(StoreScreen, ARunningLoanIsWornForFreeFromItsCard) {
    StoreWorld s;
    SaveData& p = s.w.save;
    p.trial_skin = "storm_crow";
    // An hour ahead of the world's own clock, so the loan is still running however long the test
    // takes.
    p.trial_expiry = s.w.clock.unix_time() + 3600;
    s.open();
    EXPECT_TRUE(s.shows("THE MORVATH'S GIFTS: EARNED BY LOYALTY"));
    EXPECT_TRUE(s.shows("Storm-Crow Cloak  [24H TRIAL]"));
    EXPECT_TRUE(s.shows("A cache-loan. Wear it while the trial burns: then it is gone."));
    // The loan has its own key, so the same skin can stand in the column twice: once as a loan and
    // once for sale under runner-storm_crow.
    plat::Button& b = s.main_button("loan-storm_crow");
    EXPECT_EQ(b.text(), "TRIAL: FREE FROM A MORVATH'S CACHE");
    s.click(b);
    EXPECT_EQ(p.skin, "storm_crow");
    // The profile began with no shards, so the loan can only have been worn for free.
    EXPECT_EQ(p.bone_shards, 0);
    EXPECT_EQ(s.main_button("loan-storm_crow").text(), "EQUIPPED");
    EXPECT_TRUE(s.main_button("loan-storm_crow").is_disabled());
    EXPECT_EQ(s.main_button("runner-storm_crow").text(), "250 BONE SHARDS") << "still for sale";
    // A loan of a skin owned anyway behaves as an owned card.
    s.close();
    p.skins_owned.push_back("storm_crow");
    // Back to the default garb, so that the loan's card can offer EQUIP once the skin is owned as
    // well.
    p.equip_skin("default");
    s.open();
    EXPECT_EQ(s.main_button("loan-storm_crow").text(), "EQUIP");
}

TEST(StoreScreen, PacksCannotBeBought) {
    StoreWorld s;
    s.open();
    // Runs over the product table itself, so a pack added there must also have a card, a disabled
    // button and a tip.
    for (const StoreProduct& pk : StoreProducts::PRODUCTS) {
        auto* card = s.find<plat::Control>("pack:" + std::string(pk.name));
        ASSERT_TRUE(card);
        plat::Button* b = nullptr;
        plat::Label* tip = nullptr;
        std::function<void(plat::Node&)> walk = [&](plat::Node& n) {
            // Each match overwrites the one before, so this keeps the last button found in the
            // card.
            if (auto* x = dynamic_cast<plat::Button*>(&n)) b = x;
            if (n.name() == "tip") tip = dynamic_cast<plat::Label*>(&n);
            for (std::size_t i = 0; i < n.child_count(); ++i) walk(*n.child(i));
        };
        walk(*card);
        ASSERT_TRUE(b && tip);
        EXPECT_EQ(b->text(), "COMING SOON");
        EXPECT_TRUE(b->is_disabled());
        EXPECT_TRUE(s.shows(std::to_string(pk.stones) + " spirit stones"));
        // The hover tip shows while the pointer rests on the button.
        s.reveal(*b);
        EXPECT_EQ(tip->modulate.a, 0);
        // The button is disabled but must still answer the pointer. The tip exists all the time
        // and is shown by its opacity alone.
        s.dispatch(plat::InputEvent::mouse_motion(b->global_rect().center(), {}));
        EXPECT_EQ(tip->modulate.a, 1);
        EXPECT_EQ(tip->text(), NOTE);
        s.dispatch(plat::InputEvent::mouse_motion({5, 5}, {}));
        EXPECT_EQ(tip->modulate.a, 0);
    }
    OpResult r = StoreProducts::purchase("spirit_stones_small");
    // A known sku is refused with a reason and the note as detail, while an unknown one is told
    // apart by its own reason.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "coming soon");
    EXPECT_EQ(r.payload["detail"], NOTE);
    EXPECT_EQ(StoreProducts::purchase("gold").reason, "unknown sku");
}

TEST(StoreScreen, BackRaisesItsNotification) {
    StoreWorld s;
    s.open();
    int backs = 0;
    // The screen only raises the signal. Here nothing is connected that would close it, so the
    // test counts the raises.
    s.screen->back_pressed.connect(*s.screen, [&] { ++backs; });
    s.take_cues();
    s.click(*s.button("BACK"));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
}

// Focus moves into the scrolled column and scrolls each card into view; a purchase made by
// the keys leaves the focus on the same card, in view.
TEST(StoreScreen, KeysAndTheGamepadReachEveryCardAndBuy) {
    StoreWorld s;
    // Plenty of shards, so that no tier button is disabled for its price while the focus travels
    // through the column.
    s.w.save.bone_shards = 10000;
    s.open();
    plat::Scroll& scroll = s.screen->scroll();
    EXPECT_EQ(scroll.scroll_offset().y, 0);
    std::set<std::string> reached;
    // More presses than needed do no harm, since the names go into a set and a control reached
    // twice counts once. Each stop must also have been scrolled into view.
    for (int i = 0; i < 80; ++i) {
        s.key(Key::Tab);
        plat::Control* f = s.focused();
        ASSERT_TRUE(f);
        EXPECT_TRUE(s.in_view(*f)) << f->name();
        reached.insert(f->name());
    }
    for (const char* name : {"buy:speed", "buy:warn", "view:raven-spectral", "main:runner-ember_paint", "back"})
        EXPECT_TRUE(reached.count(name)) << name;
    // The column is over 1000 units taller than its view, so the cards could not all have been in
    // view without scrolling.
    EXPECT_GT(scroll.max_scroll().y, 1000);

    // The gamepad: from BACK at the top, d-pad down to the leap card, A buys.
    scroll.set_scroll_y(0);
    s.gui->set_focus(s.find<plat::Control>("back"));
    s.frames(1);
    // Stops as soon as the leap button has the focus, or after 30 presses. The assertion on the
    // name below tells the two apart.
    for (int i = 0; i < 30 && !(s.focused() && s.focused()->name() == "buy:leap"); ++i) s.pad(plat::PadButton::DpadDown);
    ASSERT_TRUE(s.focused());
    ASSERT_EQ(s.focused()->name(), "buy:leap");
    s.pad(plat::PadButton::A);
    EXPECT_EQ(s.w.save.upgrade_tier("leap"), 1);
    // The purchase replaced the focused button with a new one, and these frames give the screen
    // time to move the focus there.
    s.frames(2);
    ASSERT_TRUE(s.focused()) << "the focus comes back to the rebuilt card";
    EXPECT_EQ(s.focused()->name(), "buy:leap");
    EXPECT_TRUE(s.focused()->has_visible_focus());
    EXPECT_TRUE(s.in_view(*s.focused()));
    // Enter buys again from there.
    s.key(Key::Return);
    EXPECT_EQ(s.w.save.upgrade_tier("leap"), 2);
    s.frames(2);
    EXPECT_EQ(s.focused()->name(), "buy:leap");

    // Far down the column too: a skin card, bought by Space, stays focused and in view.
    s.gui->set_focus(s.find<plat::Control>("main:runner-ember_paint"));
    s.frames(1);
    // Remembered before the purchase, so the check at the end can tell whether the rebuild threw
    // the column back to the top.
    const float far = scroll.scroll_offset().y;
    EXPECT_GT(far, 500);
    s.key(Key::Space);
    EXPECT_EQ(s.w.save.skin, "ember_paint");
    s.frames(2);
    ASSERT_TRUE(s.focused());
    EXPECT_TRUE(s.in_view(*s.focused()));
    // The rebuilt cards may differ somewhat in height, so a shift of up to 80 units is accepted.
    EXPECT_NEAR(scroll.scroll_offset().y, far, 80) << "the column stays where the player was";
}

TEST(StoreScreen, ATouchDragScrollsTheColumnAndATapBuys) {
    StoreWorld s;
    s.w.save.bone_shards = 200;
    s.open();
    plat::Scroll& scroll = s.screen->scroll();
    // A drag that starts on a buy button scrolls and buys nothing.
    plat::Button& speed = s.buy_button("speed");
    // Revealing may itself scroll the column, so the starting offset is read only after it.
    s.reveal(speed);
    const float start = scroll.scroll_offset().y;
    plat::Vec2 at = speed.global_rect().center();
    using T = plat::InputEvent::Type;
    s.dispatch(plat::InputEvent::touch(T::TouchDown, 0, at));
    // Six moves of 20 carry the finger 120 units upwards. The check asks for more than 60, which
    // leaves room for a distance spent before the drag is recognised.
    for (int i = 0; i < 6; ++i) {
        at.y -= 20;
        s.dispatch(plat::InputEvent::touch(T::TouchDrag, 0, at, {0, -20}));
    }
    s.dispatch(plat::InputEvent::touch(T::TouchUp, 0, at));
    s.frames(1);
    EXPECT_GT(scroll.scroll_offset().y, start + 60);
    // The finger went down on the button, yet lifting it after a drag must not count as a press.
    // With 200 shards the tier at 150 was affordable, so money is not what stopped it.
    EXPECT_EQ(s.w.save.upgrade_tier("speed"), 0);
    // A tap buys.
    s.tap(s.buy_button("speed"));
    EXPECT_EQ(s.w.save.upgrade_tier("speed"), 1);
}

TEST(StoreScreen, LiveRunsWearWhatWasBoughtOrEquipped) {
    StoreWorld s;
    s.w.save.bone_shards = 600;
    // The run shares the store's globals and stands in the same tree, so equipping in the store
    // has a live raven and player to change.
    auto* run = s.w.tree.root().emplace_child<CairnelGame>(s.w.globals);
    s.open();
    s.click(s.main_button("raven-muninn"));
    EXPECT_EQ(run->raven->skin_id, "muninn");
    s.click(s.main_button("runner-blood_raven"));
    EXPECT_EQ(run->player->skin_id, "blood_raven");
    s.click(s.main_button("runner-default"));
    EXPECT_EQ(run->player->skin_id, "default");
    s.w.tree.root().remove_child(run);
}

TEST(StoreScreen, OpenedAgainItIsAFreshWorkingStore) {
    StoreWorld s;
    // Covers both purchases: 700 - 150 + 25 from the first-upgrade deed leaves 575, enough for the
    // second tier at 450.
    s.w.save.bone_shards = 700;
    s.open();
    s.click(s.buy_button("speed"));
    s.close();
    s.open();
    EXPECT_EQ(s.buy_button("speed").text(), "450 BONE SHARDS");
    // Pressed on the reopened screen, so this shows that its buttons still work and not only that
    // they read correctly.
    s.click(s.buy_button("speed"));
    EXPECT_EQ(s.w.save.upgrade_tier("speed"), 2);
}

}  // namespace
}  // namespace mirk
