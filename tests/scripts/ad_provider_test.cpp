// The rewarded-ad service: the simulated card, the page's portal through the
// bridge, a phone's ad network through its plug-in, and the one grant.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "platform/core/scene_tree.hpp"
#include "platform/os/web_host.hpp"
#include "platform/ui/button.hpp"
#include "portal_page.hpp"
#include "present_fixture.hpp"
#include "scripts/ad_provider.hpp"

namespace mirk::test {
namespace {

// A phone's ad network whose answers the test gives.
class FakeNetwork : public AdPlugin {
public:
    int inits = 0, loads = 0, destroys = 0;
    // Empty until the provider calls load() or show(), and calling an empty std::function throws.
    // A test must therefore run loaded() before it uses the three that show() fills in.
    std::function<void()> loaded, failed, earned, dismissed, show_failed;
    void initialise() override { ++inits; }
    // Keeps both answers and calls neither, so the request stays open until the test decides. The
    // first argument is ignored.
    void load(const std::string&, std::function<void()> ok, std::function<void()> fail) override {
        ++loads;
        loaded = std::move(ok);
        failed = std::move(fail);
    }
    void show(std::function<void()> e, std::function<void()> d, std::function<void()> f) override {
        earned = std::move(e);
        dismissed = std::move(d);
        show_failed = std::move(f);
    }
    void destroy() override { ++destroys; }
};

// With neither page nor plugin the provider falls back to its own card, which is the desktop case.
struct AdWorld {
    explicit AdWorld(plat::WebHost* page = nullptr, AdPlugin* plugin = nullptr) {
        // Set before the provider is created, so the page is in place however early the provider
        // looks for it.
        world.platform.web = page;
        ads = world.tree.root().emplace_child<AdProvider>(world.globals, plugin);
        // The signal and the completion in ask() write to the same log, so one string comparison
        // checks their order as well as their number.
        ads->ad_finished.connect(*ads, [this](const std::string& id) { log += "finished:" + id + ";"; });
    }
    void ask(const std::string& id) {
        ads->show_rewarded_ad(id, [this](const std::string& got) { log += "done:" + got + ";"; });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tree.advance(1.0 / 60);
    }
    // Emits the signal directly, so a disabled button does not stop it. An early skip therefore
    // tests the provider's own check, not the button's.
    void skip() { ads->skip_button()->pressed.emit(); }
    PresentWorld world{"ads"};
    AdProvider* ads = nullptr;
    std::string log;
};

TEST(Ads, OnTheDesktopTheCardCountsFiveSecondsThenItsSkipGrantsOnce) {
    AdWorld w;
    w.ask("revive");
    ASSERT_TRUE(w.ads->card_open());
    EXPECT_GE(w.ads->layer()->layer, AdProvider::CARD_LAYER);
    EXPECT_TRUE(w.ads->skip_button()->is_disabled());
    EXPECT_EQ(w.ads->skip_button()->text(), "WAIT...");
    w.frames(1);
    EXPECT_EQ(w.ads->count_text(), "Reward in 5...");
    w.skip();  // too early: nothing
    EXPECT_EQ(w.log, "");
    struct At { int frame; const char* count; int promo; };
    // Frames are counted from the request at 60 a second, and the text rounds the time left up:
    // frame 125 is 2.08 s in, 2.92 s remain, so it reads 3. The promo changes every two seconds
    // and returns to the first after six, as frame 365 shows. The frames lie just off whole
    // seconds, so rounding in the summed steps cannot change a result.
    const At checks[] = {{59, "Reward in 5...", 0}, {61, "Reward in 4...", 0}, {125, "Reward in 3...", 1},
                         {245, "Reward in 1...", 2}, {301, "Reward ready.", 2}, {365, "Reward ready.", 0}};
    // One frame has already run above, so the first check advances 58 frames to reach frame 59.
    int at = 1;
    for (const At& c : checks) {
        w.frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(w.ads->count_text(), c.count) << c.frame;
        EXPECT_EQ(w.ads->promo_index(), c.promo) << c.frame;
        EXPECT_EQ(w.ads->promo_text(), AdProvider::PROMOS[std::size_t(c.promo)]) << c.frame;
    }
    EXPECT_FALSE(w.ads->skip_button()->is_disabled());
    EXPECT_EQ(w.ads->skip_button()->text(), "SKIP  >>");
    w.skip();
    EXPECT_EQ(w.log, "finished:revive;done:revive;") << "ad_finished just before the completion";
    EXPECT_FALSE(w.ads->card_open());
    // Further frames after the card has closed must not pay again.
    w.frames(2);
    EXPECT_EQ(w.log, "finished:revive;done:revive;");
}

TEST(Ads, ASecondRequestWhileTheCardIsOpenIsIgnored) {
    AdWorld w;
    w.ask("double_shards");
    // This request is dropped, not queued: the log below holds the first reward alone.
    w.ask("revive");
    EXPECT_EQ(w.ads->pending_reward(), "double_shards");
    // Five seconds are 300 frames; the two extra make sure the countdown is over before the skip.
    w.frames(302);
    w.skip();
    EXPECT_EQ(w.log, "finished:double_shards;done:double_shards;");
}

TEST(Ads, ThePageIsToldTheGameIsReadyOncePerProgramRun) {
    PortalPage page;
    AdWorld w(&page);
    EXPECT_EQ(page.ready_calls, 0) << "not before the first portal query";
    w.ask("revive");
    // Plays the page's answer to the request just made. The argument is a JSON array whose first
    // value says whether the ad was earned.
    page.callback("[true]");
    w.ask("mercy");
    page.callback("[true]");
    // Two requests reach the page, yet it is told of readiness only at the first.
    EXPECT_EQ(page.ready_calls, 1);
    EXPECT_EQ(page.shows, 2);
    EXPECT_EQ(w.log, "finished:revive;done:revive;finished:mercy;done:mercy;");
}

TEST(Ads, ThePortalsAnswerGrantsOrFallsBackToTheCard) {
    // Only a true first value grants. A missing or unreadable one counts as a refusal, which opens
    // the card instead of losing the request.
    struct Case { const char* what; const char* args; bool grants; };
    const Case cases[] = {
        {"earned", "[true]", true},
        {"declined", "[false]", false},
        {"no arguments", "[]", false},
        {"malformed", "[tru", false},
    };
    for (const Case& c : cases) {
        PortalPage page;
        AdWorld w(&page);
        w.ask("revive");
        // While the page has the request the card stays shut, so only one of the two is at work at
        // a time.
        EXPECT_FALSE(w.ads->card_open()) << c.what;
        EXPECT_TRUE(w.ads->waiting_for_page()) << c.what;
        page.callback(c.args);
        EXPECT_FALSE(w.ads->waiting_for_page()) << c.what;
        EXPECT_EQ(w.log, c.grants ? "finished:revive;done:revive;" : "") << c.what;
        EXPECT_EQ(w.ads->card_open(), !c.grants) << c.what;
    }
}

TEST(Ads, APageWithoutAPortalOrWithoutTheCallbackGivesTheCardAtOnce) {
    // Each pass breaks one of the two things the page must offer and leaves the other as it was,
    // so either lack alone has to lead to the card.
    for (const bool no_portal : {true, false}) {
        PortalPage page;
        if (no_portal) page.portal = "";
        else page.callback_is_function = false;
        AdWorld w(&page);
        w.ask("revive");
        EXPECT_TRUE(w.ads->card_open());
        // The page must not be asked at all, or its answer could arrive while the card is open.
        EXPECT_EQ(page.shows, 0);
    }
}

TEST(Ads, APortalThatNeverAnswersLeavesAWayBack) {
    PortalPage page;
    AdWorld w(&page);
    w.ask("revive");
    // Ten seconds pass and the provider still waits: it has no time limit of its own here, so
    // ending the wait is up to the caller.
    w.frames(600);
    ASSERT_TRUE(w.ads->waiting_for_page());
    w.ads->give_up_waiting();
    EXPECT_FALSE(w.ads->waiting_for_page());
    EXPECT_EQ(w.ads->pending_reward(), "");
    page.callback("[true]");  // the page wakes up after all: nothing is paid for a dropped request
    EXPECT_EQ(w.log, "");
    w.ask("mercy");  // and the next request works
    page.callback("[true]");
    // The whole log is compared, so this also shows that the dropped revive was not paid along
    // with the new request.
    EXPECT_EQ(w.log, "finished:mercy;done:mercy;");
}

TEST(Ads, ThePhonesNetworkGrantsOnceOrFallsBackToTheCard) {
    struct Case {
        const char* what;
        // Plays the network's side as a series of callbacks. loaded() comes first wherever the ad
        // gets as far as show(), since that call hands over the other three.
        std::function<void(FakeNetwork&)> answer;
        bool granted, card;
    };
    const Case cases[] = {
        {"earned, then dismissed", [](FakeNetwork& n) { n.loaded(); n.earned(); n.dismissed(); }, true, false},
        {"dismissed unearned", [](FakeNetwork& n) { n.loaded(); n.dismissed(); }, false, true},
        {"failed to load", [](FakeNetwork& n) { n.failed(); }, false, true},
        {"failed to show", [](FakeNetwork& n) { n.loaded(); n.show_failed(); }, false, true},
    };
    for (const Case& c : cases) {
        FakeNetwork net;
        AdWorld w(nullptr, &net);
        // Checked before any request, so start-up must come from creating the provider and not
        // from the first ad.
        EXPECT_EQ(net.inits, 1) << "initialised at start";
        w.ask("double_shards");
        EXPECT_EQ(net.loads, 1) << c.what;
        c.answer(net);
        // In the first case dismissed() follows earned(), and the exact match shows that the pair
        // pays once.
        EXPECT_EQ(w.log, c.granted ? "finished:double_shards;done:double_shards;" : "") << c.what;
        EXPECT_EQ(w.ads->card_open(), c.card) << c.what;
        // The fallback card keeps the reward that was asked for, so waiting it out and skipping
        // pays the same id without a new request.
        if (c.card) {
            w.frames(302);
            w.skip();
            EXPECT_EQ(w.log, "finished:double_shards;done:double_shards;") << c.what << ": the card always pays";
        }
    }
}

}  // namespace
}  // namespace mirk::test
