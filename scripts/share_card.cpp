/*
 * Draws a run's stats as a picture, saves it as a PNG and words the text shared beside it.
 * render_to_png hangs a CardShot under the host with a ShareCard inside it; setup turns the stats
 * JSON into labels at fixed heights, and paint supplies the background. On its second frame the
 * shot records itself, encodes the image, queues its own removal and hands the path to the
 * callback. Helpers turn missing or mistyped fields into defaults, so a partial record still gives
 * a card.
 */
#include "scripts/share_card.hpp"

#include <cmath>
#include <random>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/label.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/text_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

using nlohmann::json;

// A record that is no object, a missing key and a value that number_whole yields nothing for all
// come out as 0, so callers need no checks of their own.
std::int64_t whole_of(const json& stats, const char* key) {
    if (!stats.is_object()) return 0;
    auto it = stats.find(key);
    return it == stats.end() ? 0 : detail::number_whole(*it).value_or(0);
}

bool flag_of(const json& stats, const char* key) {
    if (!stats.is_object()) return false;
    auto it = stats.find(key);
    return it != stats.end() && it->is_boolean() && it->get<bool>();
}

std::string text_of(const json& stats, const char* key) {
    if (!stats.is_object()) return {};
    auto it = stats.find(key);
    return it != stats.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A uniform draw in [lo, hi) from the 32 bits of the generator: the same on every build
// (the standard library's distributions are not).
double uniform(std::mt19937& rng, double lo, double hi) { return lo + (hi - lo) * (double(rng()) / 4294967296.0); }

// The off-screen surface: laid out with the tree, never drawn into the frame; two frames
// after it was made it draws the card into an image, writes the file and goes.
class CardShot : public plat::CanvasLayer {
public:
    CardShot(const Globals& g, std::function<void(const std::string&)> done)
        : CanvasLayer("ShareCardSurface"), g_(g), done_(std::move(done)) {
        offscreen = true;
        set_process_mode(plat::ProcessMode::Always);
    }

protected:
    void process(double) override {
        // The first call only counts (1 < 2); the second does the work. finished_ keeps a further
        // call, should one come before the queued removal, from writing and reporting twice.
        if (++frames_ < 2 || finished_) return;
        finished_ = true;
        const std::string path = write();
        queue_free();
        if (done_) done_(path);
    }

private:
    // Returns the full path of the written file; an empty string stands for failure: no image, no
    // PNG bytes or a failed write.
    std::string write() {
        plat::FrameRecording rec;
        rec.record_subtree(*this, {float(ShareCard::CARD_W), float(ShareCard::CARD_H)});
        auto img = g_.platform.renderer.render_to_image(rec, ShareCard::CARD_W, ShareCard::CARD_H);
        if (!img) return {};
        // Opaque: the alpha channel is dropped.
        plat::Image rgb(img->width, img->height, 3);
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                const std::uint8_t* s = img->at(x, y);
                std::uint8_t* d = rgb.at(x, y);
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        // No row filter and a middling effort: three times as fast as stb's best, the file
        // about as small (the card is mostly smooth gradients and flat discs).
        const std::vector<std::uint8_t> png = rgb.encode_png(6, 0);
        if (png.empty()) return {};
        plat::Files& files = g_.platform.files;
        const std::string name = ShareCard::file_name(g_.platform.clock.unix_time());
        files.make_user_dir(ShareCard::FOLDER);
        // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
        // string would end.
        const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        if (!files.write_user(name, bytes, /*keep_previous=*/false)) return {};
        return files.user_path(name).string();
    }

    const Globals& g_;
    std::function<void(const std::string&)> done_;
    int frames_ = 0;
    bool finished_ = false;
};

}  // namespace

ShareCard::ShareCard(const Globals& g) : plat::Control("ShareCard"), g_(g) { mouse_filter = plat::MouseFilter::Ignore; }

std::string ShareCard::share_text(const Globals& g, const json& stats) {
    const std::int64_t score = whole_of(stats, "score_m"), shards = whole_of(stats, "shards");
    if (flag_of(stats, "daily")) {
        const plat::Clock& clock = g.platform.clock;
        // The daily text also carries the stored best for the current date key, taken from the
        // same clock that share_card gets.
        return DailyChallenge::share_card(clock, score, shards, g.save_data.get_daily_best(DailyChallenge::date_key(clock)));
    }
    return detail::strf("The Morvath took me at %lldm in Mirkhaven. %lld bone shards. Can you run farther? "
                        "#Mirkhaven #TheMorvath",
                        static_cast<long long>(score), static_cast<long long>(shards));
}

// The text is cut at the last quote, so quotes inside the taunt survive. A second line of "Run,
// little one." - M loses its opening quote, the closing one is then found at index 16, and Run,
// little one. is left. A line without quotes comes back whole.
std::string ShareCard::taunt_of(const std::string& card_text) {
    const std::size_t first = card_text.find('\n');
    if (first == std::string::npos) return {};
    const std::size_t end = card_text.find('\n', first + 1);
    std::string_view line = trim_space(std::string_view(card_text).substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1));
    if (!line.empty() && line.front() == '"') line.remove_prefix(1);
    const std::size_t last = line.rfind('"');
    if (last != std::string_view::npos && last > 0) line = line.substr(0, last);
    return std::string(line);
}

std::string ShareCard::file_name(std::int64_t unix_seconds) {
    return std::string(FOLDER) + "/card-" + std::to_string(unix_seconds) + ".png";
}

void ShareCard::render_to_png(const Globals& g, plat::Node& host, const json& stats,
                              std::function<void(const std::string&)> done) {
    // The card is built as a child of the shot, so the shot has to be under the host first. setup
    // reads the stats before this returns; they need not outlive the call, while g must last until
    // the file is written.
    auto* shot = host.add_child(std::make_unique<CardShot>(g, std::move(done)));
    auto* card = shot->emplace_child<ShareCard>(g);
    card->setup(stats);
}

// Text is centred in its box, and the default box spans the card's width, which puts it on the
// middle axis. Clipping cuts a long name at the box edge.
plat::Control* ShareCard::add_line(const std::string& text, float size, plat::Color color, float y, float h, float x,
                                   float w, bool wrap) {
    auto label = g_.viking.make_label(text, size, color);
    label->h_align = plat::HAlign::Center;
    label->v_align = plat::VAlign::Center;
    label->mouse_filter = plat::MouseFilter::Ignore;
    label->set_autowrap(wrap);
    label->set_clip_text(true);
    plat::Label* raw = add_child(std::move(label));
    raw->set_rect({{x, y}, {w, h}});
    return raw;
}

void ShareCard::setup(const json& stats) {
    set_rect({{0, 0}, {float(CARD_W), float(CARD_H)}});
    const std::int64_t score = whole_of(stats, "score_m"), best = whole_of(stats, "best_m");
    const std::int64_t shards = whole_of(stats, "shards"), stones = whole_of(stats, "stones");
    add_line("S K E L K I N", 44, Viking::TORCH, 90, 60);
    add_line("MIRKHAVEN", 30, Viking::INK, 160, 44);
    add_line(flag_of(stats, "daily") ? "DAILY CHALLENGE" : "THE ENDLESS FLIGHT", 24, Viking::DIM, 212, 36);
    add_line(std::to_string(score) + " m", 150, Viking::GOLD, 300, 200);
    std::string line = detail::strf("BEST %lld m      SHARDS %lld", static_cast<long long>(best), static_cast<long long>(shards));
    if (stones > 0) line += detail::strf("      STONES %lld", static_cast<long long>(stones));
    add_line(line, 32, Viking::INK, 510, 50);
    // Each line has a fixed place, so leaving this one out shows a gap from 580 to 630 and shifts
    // nothing below it.
    if (flag_of(stats, "new_best")) add_line("NEW BEST: ETCHED INTO THE STONE", 34, Viking::BLOOD, 580, 50);
    const std::string& name = g_.save_data.viking_name;
    add_line("\u00b7 " + (name.empty() ? std::string("THE NAMELESS") : name) + " \u00b7", 30, Viking::DIM, 660, 44);
    const std::string taunt = text_of(stats, "taunt");
    // The only wrapped line: 60 units in from each side (60 + 840 = 900 of 960) and 140 high, for
    // several rows.
    if (!taunt.empty()) add_line("\"" + taunt + "\"", 28, Viking::IRON_LT, 760, 140, 60, 840, true);
    add_line("Sleep with the lights on, if you can.", 28, Viking::DIM, float(CARD_H - 120), 44);
}

void ShareCard::paint(plat::Canvas& c) {
    using plat::Color;
    using plat::Vec2;
    // Two quads meet at mid = 0.55 * 1200 = 660 and share the middle colour there, so the gradient
    // runs on without a seam. The colours pair with the corners in order: two above, two below.
    const float W = float(CARD_W), H = float(CARD_H), mid = 0.55f * H;
    const Color top{0.03f, 0.04f, 0.09f}, middle{0.06f, 0.05f, 0.1f}, bottom{0.16f, 0.05f, 0.07f};
    const Vec2 upper[] = {{0, 0}, {W, 0}, {W, mid}, {0, mid}};
    const Color upper_c[] = {top, top, middle, middle};
    c.draw_polygon(upper, upper_c);
    const Vec2 lower[] = {{0, mid}, {W, mid}, {W, H}, {0, H}};
    const Color lower_c[] = {middle, middle, bottom, bottom};
    c.draw_polygon(lower, lower_c);

    // The red moon.
    c.draw_circle({480, 560}, 150, {0.55f, 0.08f, 0.1f, 0.55f});
    c.draw_circle({480, 560}, 150, {0.55f, 0.08f, 0.1f, 0.2f});
    c.draw_circle({440, 520}, 120, {0.75f, 0.14f, 0.12f, 0.35f});
    // Three aurora bands.
    for (int i = 0; i < 3; ++i) {
        // Seventeen points make 16 steps of 960 / 16 = 60 units. The bands centre on y 240, 300
        // and 360, swing 24 either way and fade from alpha 0.1 to 0.06.
        Vec2 pts[17];
        for (int k = 0; k <= 16; ++k)
            pts[k] = {W * float(k) / 16.0f, float(240.0 + 60.0 * i + 24.0 * std::sin(0.9 * k + 2.0 * i))};
        c.draw_polyline(pts, {0.25f, 0.65f, 0.55f, 0.1f - 0.02f * float(i)}, 14);
    }
    // The same 46 embers on every card.
    std::mt19937 rng(EMBER_SEED);
    for (int i = 0; i < EMBERS; ++i) {
        // Each ember takes four draws in the order x, y, radius, alpha; another order, or an extra
        // draw, would change the embers that follow.
        const double x = uniform(rng, 0, W), y = uniform(rng, 0, H);
        const double r = uniform(rng, 1.5, 3.5), a = uniform(rng, 0.15, 0.5);
        c.draw_circle({float(x), float(y)}, float(r), {1.0f, 0.5f, 0.15f, float(a)});
    }
}

}  // namespace mirk
