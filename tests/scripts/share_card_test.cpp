// The share card and the share text: the texts of a run, the taunt cut out of
// the death card, the card's rows for each kind of run, and (drawn by GL) the
// file it writes: 960 x 1200, opaque, one file per second, nothing written
// when the renderer draws nothing or the host is gone first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/gfx/gl_fixture.hpp"
#include "platform/gfx/image.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/share_card.hpp"
#include "scripts/picture_compare.hpp"
#include "social_fixture.hpp"

namespace mirk::test {
namespace {

using nlohmann::json;

TEST(ShareText, OrdinaryAndDailyRuns) {
    PresentWorld w("share-text");
    // The daily text below spells out "Dec 24", so the local date is pinned here before any text
    // is made.
    w.clock.set_local(2026, 12, 24, 18);
    EXPECT_EQ(ShareCard::share_text(w.globals, json{{"score_m", 812}, {"shards", 40}}),
              "The Morvath took me at 812m in Mirkhaven. 40 bone shards. Can you run farther? #Mirkhaven #TheMorvath");
    // An empty object still gives the whole sentence, so a caller may pass a run with keys left
    // out.
    EXPECT_EQ(ShareCard::share_text(w.globals, json::object()),
              "The Morvath took me at 0m in Mirkhaven. 0 bone shards. Can you run farther? #Mirkhaven #TheMorvath")
        << "missing keys count as 0";
    // The daily text reads today's best from the save, stored under the clock's date key. 950 is
    // recorded against a run of 700, so the two numbers in the text can't be mixed up unnoticed.
    w.save.record_daily_best(DailyChallenge::date_key(w.clock), 950);
    EXPECT_EQ(ShareCard::share_text(w.globals, json{{"score_m", 700}, {"shards", 33}, {"daily", true}}),
              "THE MORVATH - MIRKHAVEN\nDaily Challenge (Dec 24): I fled 700 m from the Morvath! Best today: 950 m. "
              "33 bone shards gathered.\nCan you run farther? #Mirkhaven");
}

TEST(ShareText, TheTauntIsTheDeathLineWithoutItsQuotes) {
    struct Case { const char* card; const char* taunt; };
    // The taunt comes from the second line only, with outer spaces and the opening quote gone. The
    // cut is at the last quote, not the next one: "a "quoted" word" (THE MORVATH) keeps its inner
    // quotes and loses the speaker. A card without a second line gives an empty taunt.
    for (const Case c : {
             Case{"THE MORVATH HAS YOU\n\"Your bones will line my hall.\" (THE MORVATH)\n812 m", "Your bones will line my hall."},
             Case{"HEAD\n   \"Run, little spark.\"   ", "Run, little spark."},
             Case{"HEAD\nno quotes at all", "no quotes at all"},
             Case{"HEAD\n\"unclosed", "unclosed"},
             Case{"HEAD\n\"\"", "\""},  // the quote left stands first: it stays
             Case{"HEAD\n\"a \"quoted\" word\" (THE MORVATH)", "a \"quoted\" word"},
             Case{"one line only", ""},
             Case{"", ""},
         })
        EXPECT_EQ(ShareCard::taunt_of(c.card), c.taunt) << c.card;
}

// The card's rows, by their texts and boxes.
std::vector<std::pair<std::string, plat::Rect2>> rows(const ShareCard& card) {
    std::vector<std::pair<std::string, plat::Rect2>> out;
    // Only direct children that are labels count, in child order. A label nested deeper in the
    // card would not be found by the helpers below.
    for (std::size_t i = 0; i < card.child_count(); ++i)
        if (auto* l = dynamic_cast<const plat::Label*>(card.child(i))) out.push_back({l->text(), l->rect()});
    return out;
}

bool has_row(const ShareCard& card, const std::string& text, plat::Rect2 box) {
    // The first row with this text decides. If two rows had the same text, the second one's box
    // would never be looked at.
    for (const auto& [t, r] : rows(card))
        if (t == text) return r == box;
    return false;
}

// Matches any part of a row, for checks where the box or the rest of the text doesn't matter.
bool has_text(const ShareCard& card, std::string_view part) {
    for (const auto& [t, r] : rows(card))
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// A card in a tree, laid out.
struct CardWorld {
    // The gui works on the tree, display and clipboard inside w, so w is declared first and
    // outlives it. The destructor empties the tree while both still exist.
    explicit CardWorld(const std::string& name) : w(name), gui(w.tree, w.display, w.clipboard) {}
    ~CardWorld() {
        while (w.tree.root().child_count()) w.tree.root().remove_child(w.tree.root().child(0));
    }
    // The tree owns the card, so the reference holds until the CardWorld goes. A second call adds
    // another card beside the first and leaves earlier references good. Setup comes before layout,
    // so that the boxes read afterwards belong to the finished rows.
    ShareCard& card(const json& stats) {
        auto* c = w.tree.root().emplace_child<ShareCard>(w.globals);
        c->setup(stats);
        gui.layout();
        return *c;
    }
    PresentWorld w;
    plat::Gui gui;
};

TEST(ShareCardRows, EveryRowInItsBox) {
    CardWorld cw("share-rows");
    cw.w.save.viking_name = "Sigrun";
    ShareCard& card = cw.card(json{{"score_m", 812}, {"best_m", 812}, {"shards", 40}, {"stones", 1}, {"new_best", true},
                    {"taunt", "Your bones will line my hall."}});
    // Most rows span the card's full 960 and start at x 0. The taunt's box is inset by 60 on both
    // sides: 60 + 840 + 60 = 960. The lowest row ends at 1080 + 44 = 1124, inside the 1200.
    EXPECT_EQ(card.rect(), (plat::Rect2{{0, 0}, {960, 1200}}));
    EXPECT_TRUE(has_row(card, "S K E L K I N", {{0, 90}, {960, 60}}));
    EXPECT_TRUE(has_row(card, "MIRKHAVEN", {{0, 160}, {960, 44}}));
    EXPECT_TRUE(has_row(card, "THE ENDLESS FLIGHT", {{0, 212}, {960, 36}}));
    EXPECT_TRUE(has_row(card, "812 m", {{0, 300}, {960, 200}}));
    EXPECT_TRUE(has_row(card, "BEST 812 m      SHARDS 40      STONES 1", {{0, 510}, {960, 50}}));
    EXPECT_TRUE(has_row(card, "NEW BEST: ETCHED INTO THE STONE", {{0, 580}, {960, 50}}));
    EXPECT_TRUE(has_row(card, "\u00b7 Sigrun \u00b7", {{0, 660}, {960, 44}}));
    EXPECT_TRUE(has_row(card, "\"Your bones will line my hall.\"", {{60, 760}, {840, 140}}));
    EXPECT_TRUE(has_row(card, "Sleep with the lights on, if you can.", {{0, 1080}, {960, 44}}));
}

TEST(ShareCardRows, WhatOnlySomeRunsShow) {
    CardWorld cw("share-some");
    ShareCard& plain = cw.card(json{{"score_m", 300}, {"best_m", 900}, {"shards", 12}, {"stones", 0}});
    EXPECT_TRUE(has_row(plain, "BEST 900 m      SHARDS 12", {{0, 510}, {960, 50}})) << "no stones, no STONES part";
    EXPECT_FALSE(has_text(plain, "NEW BEST"));
    // A quote mark anywhere on the card would fail this, which works because no other row of this
    // run has one.
    EXPECT_FALSE(has_text(plain, "\"")) << "no taunt, no quote box";
    EXPECT_TRUE(has_text(plain, "\u00b7 THE NAMELESS \u00b7"));
    // The daily heading takes the place of the ordinary one, so both its presence and the other's
    // absence are checked.
    ShareCard& daily = cw.card(json{{"score_m", 300}, {"daily", true}});
    EXPECT_TRUE(has_text(daily, "DAILY CHALLENGE"));
    EXPECT_FALSE(has_text(daily, "THE ENDLESS FLIGHT"));
}

TEST(ShareCardFile, NothingIsWrittenWhereTheRendererDrawsNothing) {
    PresentWorld w("share-null");
    // An optional tells "not answered yet" from an answer with an empty path, which is what a
    // failed drawing gives.
    std::optional<std::string> path;
    ShareCard::render_to_png(w.globals, w.tree.root(), json{{"score_m", 5}}, [&](const std::string& p) { path = p; });
    w.tree.advance(1.0 / 60);
    EXPECT_FALSE(path) << "it waits two frames";
    w.tree.advance(1.0 / 60);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, "");
    // Not even the folder is made when there is no picture to put in it.
    EXPECT_FALSE(std::filesystem::exists(w.files.user_path(ShareCard::FOLDER)));
    // The answer comes on the second frame, and by the end of the third the helper nodes have left
    // the tree.
    w.tree.advance(1.0 / 60);
    EXPECT_EQ(w.tree.root().child_count(), 0u) << "the surface goes with its card";
}

TEST(ShareCardFile, AHostThatGoesFirstTakesTheAnswerWithIt) {
    PresentWorld w("share-gone");
    bool called = false;
    auto* host = w.tree.root().emplace_child<plat::Node>("Host");
    ShareCard::render_to_png(w.globals, *host, json::object(), [&](const std::string&) { called = true; });
    // One frame puts the removal in the middle of the two-frame wait, with the share begun but not
    // answered.
    w.tree.advance(1.0 / 60);
    w.tree.root().remove_child(host);
    // Five more frames are well past the two an answer takes, so a late call would show.
    for (int i = 0; i < 5; ++i) w.tree.advance(1.0 / 60);
    EXPECT_FALSE(called);
}

// --- drawn -----------------------------------------------------------------------------

class ShareCardGL : public gfxtest::GLFixture {
protected:
    // A world whose platform draws with GL.
    struct GlWorld {
        // The platform borrows all its parts from w except the renderer, which is the GL one.
        // Globals are built anew around that platform while still sharing w's save, audio and
        // viking, so shares must go through these globals and not through w.globals.
        GlWorld(const std::string& name, plat::Renderer& r)
            : w(name), platform{w.tree, r, w.display, w.clock, w.files, w.clipboard, w.browser, w.vibration, w.app},
              globals{platform, w.save, w.audio, w.viking} {
            gui = std::make_unique<plat::Gui>(w.tree, w.display, w.clipboard);
        }
        ~GlWorld() {
            while (w.tree.root().child_count()) w.tree.root().remove_child(w.tree.root().child(0));
        }
        std::string share(const json& stats) {
            std::optional<std::string> path;
            ShareCard::render_to_png(globals, w.tree.root(), stats, [&](const std::string& p) { path = p; });
            // Each frame is followed by a layout, so the rows have their boxes before a later
            // frame draws them. The loop ends at the first answer and gives up after four frames.
            for (int i = 0; i < 4 && !path; ++i) {
                w.tree.advance(1.0 / 60);
                gui->layout();
            }
            // The fallback is no possible path, so a share that never answers fails the comparison
            // with a readable value.
            return path.value_or("(no answer)");
        }
        // Declaration order matters: platform and globals refer to parts of w and must be built
        // after it and destroyed before it.
        PresentWorld w;
        plat::Platform platform;
        Globals globals;
        std::unique_ptr<plat::Gui> gui;
    };
};

TEST_F(ShareCardGL, WritesAnOpaquePortraitPictureOncePerSecond) {
    GlWorld gw("share-gl", renderer());
    gw.w.save.viking_name = "Sigrun Ashfeller";
    gw.w.clock.set_unix(1800000000);
    const json stats{{"score_m", 812}, {"best_m", 812}, {"shards", 40}, {"stones", 1}, {"new_best", true},
                     {"taunt", "Your bones will line my hall, little spark, and the mound will keep them."}};
    const std::string path = gw.share(stats);
    EXPECT_EQ(path, gw.w.files.user_path("score-cards/card-1800000000.png").string());
    auto img = plat::Image::load(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 960);
    EXPECT_EQ(img->height, 1200);
    // Keep it for looking at, and compare a third of it with the reference.
    std::filesystem::copy_file(path, shots_dir("social") / "share_card.png", std::filesystem::copy_options::overwrite_existing);

    // A third of it, by averaging 3 x 3 blocks, against the reference picture.
    plat::Image small(320, 400, 3);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx) sum += img->at(3 * x + dx, 3 * y + dy)[ch];
                // Adding 4 before dividing by 9 rounds to the nearest value: a sum of 13 gives 17
                // / 9 = 1, a sum of 14 gives 18 / 9 = 2. Nine full pixels give (2295 + 4) / 9 =
                // 255, so the byte can't overflow.
                small.at(x, y)[ch] = std::uint8_t((sum + 4) / 9);
            }
    const auto ref_path = std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference/share_card.png";
    // With the variable set, the reduced picture becomes the new reference and nothing is compared
    // in that run.
    if (std::getenv("MK_UPDATE_REFERENCE")) {
        ASSERT_TRUE(small.save_png(ref_path.string()));
    } else {
        auto ref = plat::Image::load(ref_path.string());
        ASSERT_TRUE(ref) << ref_path;
        const Difference d = compare(small, *ref);
        EXPECT_TRUE(d.close()) << "mean " << d.mean << ", far off " << d.far_off;
    }

    // The gradient's ends, the moon's centre and the distance's gold.
    const plat::Color top = img->color_at(20, 4), bottom = img->color_at(20, 1196), moon = img->color_at(470, 640);
    EXPECT_NEAR(top.b, 0.09f, 0.03f);
    EXPECT_NEAR(bottom.r, 0.16f, 0.03f);
    EXPECT_GT(moon.r, 0.3f);
    // Red minus blue is near 0 for greys and white and large for gold. The area scanned lies
    // inside the distance row's box, y 300 to 500, and the strongest pixel counts, so the glyphs'
    // exact places don't matter.
    float gold = 0;
    for (int y = 320; y < 480; ++y)
        for (int x = 200; x < 760; ++x) gold = std::max(gold, img->color_at(x, y).r - img->color_at(x, y).b);
    EXPECT_GT(gold, 0.5f) << "the distance in gold";

    // A second share in the same second replaces the file; a second later makes another.
    EXPECT_EQ(gw.share(stats), path);
    // The clock moves only when set, which is why the share before this one got the same name.
    gw.w.clock.set_unix(1800000001);
    EXPECT_EQ(gw.share(stats), gw.w.files.user_path("score-cards/card-1800000001.png").string());
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(gw.w.files.user_path("score-cards")))
        files.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing. Three
    // shares leave two files.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"card-1800000000.png", "card-1800000001.png"}));
}

}  // namespace
}  // namespace mirk::test
