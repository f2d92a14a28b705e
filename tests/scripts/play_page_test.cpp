// A run in a web page: the page's touch report shows the touch buttons, and
// the hidden-page poll, twice a second, pauses a run in play.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/web_host.hpp"
#include "play_fixture.hpp"

namespace mirk::test {
namespace {

// A page that answers the touch and hidden-document queries and counts them.
class Page : public plat::WebHost {
public:
    bool touch = false, hidden = false;
    int hidden_queries = 0;
    std::optional<std::string> eval(const std::string& script) override {
        if (script.find("document.hidden") != std::string::npos) {
            ++hidden_queries;
            return std::string(hidden ? "1" : "0");
        }
        if (script.find("ontouchstart") != std::string::npos) return std::string(touch ? "1" : "0");
        return std::string();
    }
    bool set_callback(const std::string&, std::function<void(const std::string&)>) override { return true; }
};

TEST(PlayPage, ThePagesTouchReportShowsTheTouchButtons) {
    for (const bool touch : {false, true}) {
        Page page;
        page.touch = touch;
        Play p(60, VETERAN, {}, &page);
        p.step();
        EXPECT_EQ(p.run().hud->touch_visible(), touch);
    }
}

TEST(PlayPage, AHiddenPagePausesARunWithinHalfASecond) {
    Page page;
    Play p(60, VETERAN, {}, &page);
    p.step(3);
    p.clear_way();
    const int before = page.hidden_queries;
    p.step(60);
    EXPECT_EQ(page.hidden_queries - before, 2) << "asked every 0.5 s of frame time";
    EXPECT_FALSE(p.run().paused());

    page.hidden = true;
    int frames = 0;
    while (!p.run().paused() && frames < 60) {
        p.step();
        ++frames;
    }
    EXPECT_TRUE(p.run().paused());
    EXPECT_LE(frames, 31);
    EXPECT_TRUE(p.run().pause_layer->visible);

    page.hidden = false;  // back on the page: the player's tap resumes
    p.step(40);
    EXPECT_TRUE(p.run().paused()) << "coming back does not resume by itself";
    p.tap_key(plat::Key::Space);
    EXPECT_FALSE(p.run().paused());

    p.run().game_over();
    page.hidden = true;
    p.step(60);
    EXPECT_FALSE(p.run().paused()) << "an ended run is not paused by the page";
}

}  // namespace
}  // namespace mirk::test
