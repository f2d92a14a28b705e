/*
 * Builds the hub's node tree once, then keeps it current along two paths. refresh() copies
 * profile, event and clock state into texts and marks, while process() advances a clock that
 * drives the sky, the plate's breath and the glow. Presses leave as signals, except for the MORE
 * toggle, which is handled here. Two flags, more_open_ and compact_, decide what is hidden to save
 * height, and apply_room() turns them into visibility. The built_ flag guards the order:
 * refreshes, resizes and frames that come before build() has finished must not touch elements that
 * are still null.
 */
#include "scripts/title_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/particles.hpp"
#include "platform/gfx/shader.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/preferences.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_notice.hpp"
#include "scripts/viking.hpp"

namespace mirk {

using plat::Color;
using plat::Vec2;

namespace {

// The night colour of the sky when its shader is missing or does not compile.
constexpr Color FLAT_SKY{0.035f, 0.04f, 0.075f};
constexpr Color WASH{0.02f, 0.015f, 0.02f, 0.36f};
// The alpha here lasts only until the first frame: process() then writes its own, swinging value.
// The red, green and blue stay.
constexpr Color GLOW_TINT{0.478f, 0.07f, 0.1f, 0.35f};
// Used twice, to size the glow in build() and to centre it on the plate in process(); both must
// agree or the glow sits off centre.
constexpr Vec2 GLOW_SIZE{460, 320};
// One full cycle takes 2 pi / 1.8, about 3.5 seconds.
constexpr float BREATH = 1.8f;  // rad/s of the plate's breath and the title's glow

// Stretches a control over its whole parent and lets input through. It hands back the same object
// as a plain Control, which is why callers cast the result to the type they created.
plat::Control* fill(plat::Control* c) {
    c->set_anchors_preset(plat::Preset::FullRect);
    c->set_offsets(0, 0, 0, 0);
    c->mouse_filter = plat::MouseFilter::Ignore;
    return c;
}

// Moves ownership to the column and returns the typed pointer, which the screen keeps as a
// non-owning handle. The shrink flag keeps the child at its own width instead of the column's.
template <class T>
T* centred(plat::VBox& col, std::unique_ptr<T> c) {
    c->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    return col.add_child(std::move(c));
}

}  // namespace

// The aurora over the whole screen, on the title's own clock, with the colour wash laid in
// the same pass (a full-window blend less for a software rasteriser). The curtains' hems
// and rays depend on x and time only: they are worked out here once a frame, one value per
// column, instead of by the shader for every pixel of the column.
class TitleScreen::Sky : public plat::Control {
public:
    // A fixed count whatever the window width: on a sky 1920 wide each column stands for two
    // units.
    static constexpr int COLUMNS = 960;

    explicit Sky(const Globals& g) : Control("Sky") {
        mouse_filter = plat::MouseFilter::Ignore;
        // The packaged aurora, with its columns read from the texture (line numbers in a
        // compile error stay the file's).
        if (auto text = g.platform.files.read_package(SKY_SHADER))
            material.shader = plat::Shader::from_source("#define AURORA_COLUMNS 1\n#line 1\n" + *text, SKY_SHADER);
        else std::fprintf(stderr, "mirkhaven: sky shader %s not found; the title's sky is drawn flat\n", SKY_SHADER);
        // A soft sky: half the resolution each way looks the same at a quarter of the cost.
        material.resolution = 0.5f;
        // Blending with what lies behind can be skipped for the same reason.
        material.opaque = true;  // its alpha is the rect's, and the rect is opaque
        material.set_param("blood", 0.0f);
        material.set_param("time", 0.0f);
        material.set_param("wash", WASH);
        // Row 0 holds the hem offsets and row 1 the ray strengths, with one colour channel per
        // curtain. Filtering smooths the steps between columns; repeat is off so that the left and
        // right edges do not blend into each other.
        columns_ = plat::Texture::from_image(plat::Image(COLUMNS, 2, 4), {.filter = true, .repeat = false});
        material.set_param("columns_tex", columns_);
    }
    // Public because TitleScreen sets and reads "intensity" on it directly.
    plat::ShaderMaterial material;

    /// The sky at clock `t`: the shader's hem_wander and rays_of for every column.
    void update(float t) {
        // The shader and the columns below get the same clock value, so the two halves of the
        // picture stay in step.
        material.set_param("time", t);
        // amp is the height of the hem's main wave, freq its radians per unit of x and speed its
        // radians per second. The sign of speed sets the direction: the middle curtain's main wave
        // drifts right, the other two drift left. seed shifts the phases so that the three do not
        // move as one.
        struct Curtain { float amp, freq, speed, seed; };
        static constexpr Curtain CURTAINS[3] = {{12, 0.0062f, 0.33f, 0}, {16, 0.0047f, -0.24f, 2.7f},
                                                {10, 0.0093f, 0.46f, 5.1f}};
        plat::Image& img = columns_->edit_image();
        // Before the first layout the width is 0, which would put every column at x = 0 and make
        // the sky uniform across; 960 stands in until then.
        const float w = size().x > 0 ? size().x : 960.0f;
        for (int i = 0; i < COLUMNS; ++i) {
            // Samples the middle of the column: with w = 1920, column 0 is at x = 1 and column 959
            // at x = 1919.
            const float x = (float(i) + 0.5f) * w / float(COLUMNS);
            std::uint8_t* wander = img.at(i, 0);
            std::uint8_t* rays = img.at(i, 1);
            for (int k = 0; k < 3; ++k) {
                const Curtain& c = CURTAINS[k];
                // A main wave, a finer one running the other way and slow noise of up to 13 either
                // way. The widest curtain reaches 16 * 1.55 + 13 = 37.8, well inside the 64 either
                // way that the byte can hold. Raising amp past about 32 would start to clip the
                // hem.
                const float hem = c.amp * std::sin(x * c.freq + t * c.speed + c.seed) +
                                  0.55f * c.amp * std::sin(x * c.freq * 2.3f - t * c.speed * 1.4f + c.seed * 2.0f) +
                                  26.0f * (noise1(x * 0.006f + c.seed + t * 0.07f) - 0.5f);
                // Squaring this noise in the next step keeps most of the curtain dim and leaves
                // narrow bright rays. The sum runs from 0.3 to 1.65, so halving it fits the 0 to 1
                // range of a byte.
                const float r = noise1(x * 0.045f + c.seed * 7.0f + t * 0.3f);
                const float ray = 0.3f + 1.1f * r * r + 0.25f * noise1(x * 0.011f - t * 0.12f + c.seed * 3.0f);
                // Stored with its zero in the middle: a hem of 0 becomes 128 and one of 12.8
                // becomes 0.6 * 255 = 153. The scale of 128 and the halving of the rays are a
                // contract with the reader of the texture; change them on both sides together.
                wander[k] = unit_byte(0.5f + hem / 128.0f);
                rays[k] = unit_byte(ray / 2.0f);
            }
            wander[3] = rays[3] = 255;
        }
    }

protected:
    // Without a usable shader the wash has to be mixed in here. WASH is made opaque first so that
    // the mix changes the colour but does not pull the alpha down; its own alpha serves only as
    // the mixing weight.
    void paint(plat::Canvas& c) override {
        const plat::Rect2 r{{}, size()};
        if (material.shader && !material.shader->failed) c.draw_shader_rect(material, r, FLAT_SKY);
        else c.draw_rect(r, FLAT_SKY.lerp(WASH.with_alpha(1), WASH.a));
    }

private:
    // The shader's hash11 and noise1.
    static float fract(float x) { return x - std::floor(x); }
    // Has no state: the same p gives the same value from 0 to 1. That lets neighbouring cells of
    // noise1 agree on their shared end without storing a table.
    static float hash11(float p) {
        p = fract(p * 0.1031f);
        p *= p + 33.33f;
        p *= p + p;
        return fract(p);
    }
    // Takes a hash at each whole number and eases between them, with no slope at either end so the
    // joints do not show. A quarter of the way along, the weight is 0.0625 * 2.5 = 0.156 rather
    // than 0.25; halfway it is exactly 0.5.
    static float noise1(float x) {
        const float i = std::floor(x), f = x - i;
        const float a = hash11(i), b = hash11(i + 1.0f);
        return a + (b - a) * (f * f * (3.0f - 2.0f * f));
    }
    static std::uint8_t unit_byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

    plat::TextureRef columns_;
};

// Keeps a reference to the globals, which must therefore outlive the screen, but its own copy of
// `screens`. No element exists yet: the accessors that dereference one may be used only after
// on_ready() has run build().
TitleScreen::TitleScreen(const Globals& g, const ShellScreens& screens)
    : Control("TitleScreen"), g_(g), screens_(screens) {
    mouse_filter = plat::MouseFilter::Ignore;
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::on_ready() { build(); }

// Returns 0 before the build, when there is no sky to ask.
float TitleScreen::sky_intensity() const { return sky_ ? sky_->material.get_float("intensity") : 0.0f; }

// Creation order matters twice: children added later are drawn over earlier ones, and the column's
// elements must be stored in the order they appear, since the entrance runs by index.
void TitleScreen::build() {
    Viking& kit = g_.viking;
    SaveData& save = g_.save_data;

    // Backdrop, bottom first; none of it takes input.
    sky_ = static_cast<Sky*>(fill(emplace_child<Sky>(g_)));
    sky_->material.set_param("intensity", save.fx_high ? 1.3f : 0.9f);  // the wash is laid with it

    embers_ = emplace_child<plat::Particles2D>("Embers");
    // The screen may not have been laid out yet; the display's visible width then sets how wide
    // the embers are emitted.
    const float w = size().x > 0 ? size().x : g_.platform.display.visible_size().x;
    embers_->amount = 26;
    embers_->lifetime = 5;
    embers_->preprocess = 5;
    embers_->emission_shape = plat::Particles2D::EmissionShape::Rect;
    // Half extents around the position that on_resized() sets: on a screen 960 wide, 480 to each
    // side of x = 480. Vertically the strip starts at the bottom edge and reaches 40 below it, so
    // embers are born out of sight and rise into view.
    embers_->emission_extents = {w / 2, 20};
    embers_->direction = {0, -1};
    embers_->spread = 20;
    embers_->speed_min = 30;
    embers_->speed_max = 80;
    embers_->gravity = {0, -20};
    embers_->scale_min = 1.5f;
    embers_->scale_max = 3.5f;
    embers_->use_color_ramp = true;
    embers_->ramp_from = {1.0f, 0.55f, 0.15f, 0.8f};
    embers_->ramp_to = {0.7f, 0.1f, 0.05f, 0.0f};
    // With effects low the node still exists but emits nothing, so on_resized() and process() need
    // no special case.
    embers_->set_emitting(save.fx_high);

    // Gets a size but no anchors, because process() moves it behind the plate on each frame.
    glow_ = emplace_child<plat::TextureRect>(kit.glow_texture(), "RedGlow");
    glow_->set_expand(true);
    glow_->stretch = plat::Stretch::Scale;
    glow_->modulate = GLOW_TINT;
    glow_->mouse_filter = plat::MouseFilter::Ignore;
    glow_->set_size(GLOW_SIZE);

    auto* grain = static_cast<plat::TextureRect*>(fill(emplace_child<plat::TextureRect>(kit.noise_texture(), "Grain")));
    grain->stretch = plat::Stretch::Tile;
    grain->set_expand(true);
    grain->modulate = {1, 1, 1, 0.05f};
    struct Shade { plat::Preset side; Vec2 size; float alpha; };
    // Each size gives only the depth of the band from its edge; the 0 is the direction in which
    // the anchors stretch it.
    for (const Shade s : {Shade{plat::Preset::TopWide, {0, 60}, 0.3f}, Shade{plat::Preset::BottomWide, {0, 60}, 0.34f},
                          Shade{plat::Preset::LeftWide, {44, 0}, 0.28f}, Shade{plat::Preset::RightWide, {44, 0}, 0.28f}}) {
        auto* r = emplace_child<plat::ColorRect>(Color{0, 0, 0, s.alpha}, "Shade");
        r->mouse_filter = plat::MouseFilter::Ignore;
        r->place(s.side, s.size);
    }

    // The column, scrolling vertically when the window is too short.
    plat::VBox* col = &Viking::scrolling_column(*this, {28, 18}, 12, &margin_);
    // Relies on scrolling_column() nesting its nodes as Scroll, Margin, VBox. If that nesting
    // changes, this cast is wrong without any error.
    scroll_ = static_cast<plat::Scroll*>(margin_->parent());

    // Counts the elements stored in column_ and must end at exactly COLUMN_ELEMENTS: one too few
    // leaves a null for the entrance loop to dereference, one too many writes past the array. With
    // 14 elements the last fade starts at 0.05 + 0.045 * 13 = 0.635 s and ends at about 1.09 s.
    int n = 0;
    // 0 the mark plate
    plate_ = centred(*col, std::make_unique<plat::PanelContainer>("MarkPlate"));
    {
        plat::PanelStyle s = Viking::panel_style();
        s.set_margins(6, 6).set_radius(8);
        plate_->set_style(s);
        plate_->mouse_filter = plat::MouseFilter::Ignore;
        auto* mark = plate_->emplace_child<plat::TextureRect>(nullptr, "Mark");
        if (auto path = g_.platform.files.find_package(std::string(MARK_IMAGE) + ".png"))
            mark->set_texture(plat::Texture::load(path->string()));
        else std::fprintf(stderr, "mirkhaven: %s.png not found; the title shows an empty plate\n", MARK_IMAGE);
        // The minimum size of 80 x 80 holds the plate open even when the image is missing and the
        // texture stays null.
        mark->set_expand(true);
        mark->stretch = plat::Stretch::KeepAspectCentered;
        mark->set_custom_minimum_size({80, 80});
        mark->mouse_filter = plat::MouseFilter::Ignore;
    }
    column_[n++] = plate_;
    column_[n++] = centred(*col, kit.eyebrow("A Morvath nightmare", 14));
    title_ = centred(*col, kit.title_label("Mirkhaven", 54));
    column_[n++] = title_;
    tagline_ = centred(*col, kit.body_label("Outrun the Morvath through the burial mound.", 16));
    column_[n++] = tagline_;
    // 4 the event banner, shown by refresh when an event runs
    banner_ = centred(*col, std::make_unique<plat::PanelContainer>("EventBanner"));
    {
        plat::PanelStyle s;
        s.face = {0.28f, 0.05f, 0.07f, 0.92f};
        s.border = {0.75f, 0.12f, 0.12f};
        s.set_border(2).set_radius(6).set_margins(24, 10);
        banner_->set_style(s);
        banner_->mouse_filter = plat::MouseFilter::Ignore;
        // Starts empty; refresh() fills it. Wrapped text has no natural width of its own, so the
        // minimum of 700 settles where lines break.
        banner_text_ = banner_->add_child(kit.tracked_label("", 16, Viking::BLOOD, 0.2f));
        banner_text_->set_autowrap(true);
        banner_text_->set_custom_minimum_size({700, 0});
    }
    column_[n++] = banner_;
    auto divider = Viking::divider();
    divider->set_custom_minimum_size({560, 0});
    divider_ = centred(*col, std::move(divider));
    column_[n++] = divider_;
    // refresh() measures the player's name with the font and size given here, so changing them
    // also changes how much of a long name is shown.
    profile_ = centred(*col, kit.tracked_label("", 14, Viking::GOLD_DIM, 0.18f));
    column_[n++] = profile_;

    // Buttons whose text refresh changes grow to fit it rather than clip it.
    auto wire = [](plat::Button* b, plat::Signal<>& s) {
        b->set_clip_text(false);
        // The handler holds a reference to one of the screen's own signals, so it needs no pointer
        // to the screen but must not fire after the signal is gone.
        b->pressed.connect(*b, [&s] { s.emit(); });
        return b;
    };
    play_ = wire(centred(*col, kit.primary_button("ENTER THE MOUND")), play_pressed);
    column_[n++] = play_;
    hunt_ = wire(centred(*col, kit.make_button("BLOOD MOON HUNT", Viking::GOLD)), hunt_pressed);
    // Replaces the 300 x 58 that make_button sets, keeping this and the daily button lower than
    // the primary button's 68.
    hunt_->set_custom_minimum_size({340, 54});
    column_[n++] = hunt_;
    daily_ = wire(centred(*col, kit.make_button("DAILY CHALLENGE", Viking::BONE)), daily_pressed);
    daily_->set_custom_minimum_size({340, 54});
    column_[n++] = daily_;

    // 10 the navigation row: only the screens this build has
    auto* nav = centred(*col, std::make_unique<plat::HBox>("NavRow"));
    nav->set_separation(10);
    nav->mouse_filter = plat::MouseFilter::Pass;
    // Only this button's pointer is kept, because refresh() marks it. Without the streak screen it
    // stays null, which set_mark() accepts.
    if (screens_.streak) streak_ = nav_button(*nav, "STREAK", streak_pressed);
    if (screens_.store) nav_button(*nav, "STORE", store_pressed);
    if (screens_.hird) nav_button(*nav, "HIRD", hird_pressed);
    if (screens_.codex) nav_button(*nav, "CODEX", codex_pressed);
    // An empty row is hidden but still stored, so the indices of the elements after it do not
    // shift.
    nav->visible = nav->child_count() > 0;
    column_[n++] = nav;

    // 11 the MORE toggle: a flat text button
    more_ = centred(*col, std::make_unique<plat::Button>(MORE_CLOSED, "MoreToggle"));
    {
        plat::PanelStyle flat;
        flat.set_margins(12, 6);
        more_->set_all_styles(flat);
        more_->set_font(kit.tracked_font(3, kit.ui_font()));
        more_->set_font_size(14);
        for (auto s : {plat::ButtonState::Normal, plat::ButtonState::Pressed, plat::ButtonState::Disabled})
            more_->set_font_color(s, Viking::BONE_DIM);
        more_->set_font_color(plat::ButtonState::Hover, Viking::BONE);
        more_->set_font_color(plat::ButtonState::Focus, Viking::BONE);
        more_->pressed.connect(*this, [this] { toggle_more(); });
    }
    column_[n++] = more_;

    // 12 the MORE panel, hidden at first
    more_panel_ = centred(*col, std::make_unique<plat::VBox>("MorePanel"));
    more_panel_->set_separation(8);
    more_panel_->mouse_filter = plat::MouseFilter::Pass;
    // notify serves both to wire the button and to recognise it by address in the loop below. A
    // null text marks an unused slot.
    struct Item { const char* text; plat::Signal<>* notify; bool shown; };
    const Item rows[3][3] = {
        {{"RUNE-CODE", &redeem_pressed, screens_.redeem != nullptr},
         {"GIFTS", &gifts_pressed, screens_.gifts != nullptr},
         {"LEADERBOARDS", &ranks_pressed, screens_.ranks != nullptr}},
        {{"HALL OF DEEDS", &hall_pressed, screens_.hall != nullptr},
         {"MORVATH'S CACHE", &cache_pressed, screens_.cache != nullptr},
         {"SETTINGS", &settings_pressed, screens_.settings != nullptr}},
        {{"FOLLOW THE SKELKIN", &links_pressed, true},
         {"LINK LOREWELL", &link_pressed, screens_.link != nullptr},
         {nullptr, nullptr, false}},
    };
    for (const auto& row : rows) {
        auto* r = more_panel_->emplace_child<plat::HBox>("MoreRow");
        r->set_separation(10);
        r->set_alignment(plat::BoxAlign::Center);
        r->mouse_filter = plat::MouseFilter::Pass;
        for (const Item& it : row) {
            if (!it.text || !it.shown) continue;
            plat::Button* b = nav_button(*r, it.text, *it.notify, 200);
            // The cache button is the one in this panel whose text and look change later.
            if (it.notify == &cache_pressed) cache_ = b;
        }
        r->visible = r->child_count() > 0;
    }
    more_panel_->visible = false;
    column_[n++] = more_panel_;
    column_[n++] = hint_ = centred(*col, kit.body_label(CONTROLS_HINT, 13));

    notice_ = emplace_child<SaveNotice>(g_);

    // Entrance: each element fades in a little after the one above it.
    for (int i = 0; i < COLUMN_ELEMENTS; ++i) kit.entrance(*column_[i], 0.05 + 0.045 * i, 0.45);

    // Must come before refresh(), which returns at once while the flag is false and would leave
    // the texts empty.
    built_ = true;
    refresh();
}

// The row owns the button; the returned pointer is only for callers that restyle it later.
// Clipping is off so that a longer text, such as one with the (!) mark, widens the button.
plat::Button* TitleScreen::nav_button(plat::HBox& row, const char* text, plat::Signal<>& notify, float width) {
    auto b = g_.viking.make_button(text, Viking::IRON_LT);
    b->set_custom_minimum_size({width, 54});
    b->set_clip_text(false);
    plat::Button* raw = row.add_child(std::move(b));
    raw->pressed.connect(*raw, [&notify] { notify.emit(); });
    return raw;
}

// The flag is written before the null check, so streak_marked() and cache_marked() report the
// profile's state even when the button is absent. Passing BLOOD is what selects the primary look:
// style_button() recognises it by its colour.
void TitleScreen::set_mark(plat::Button* b, bool on, const char* plain, const char* marked, bool& flag) {
    flag = on;
    if (!b) return;
    b->set_text(on ? marked : plain);
    g_.viking.style_button(*b, on ? Viking::BLOOD : Viking::IRON_LT);
}

// Each text is rebuilt in full from the current state, so calling this repeatedly changes nothing
// further.
void TitleScreen::refresh() {
    if (!built_) return;
    SaveData& save = g_.save_data;
    const plat::Clock& clock = g_.platform.clock;

    // 1. The profile line; the name in any script and of any length stays on one line.
    const std::string name = g_.viking.fit_name(Viking::upper(save.display_name()), *profile_, 280);
    // The name was put in capitals before it was fitted, so the limit of 280 applies to the
    // letters actually drawn. A full line reads "ASTRID · BEST 1200 m · 35 SHARDS · 2 STONES",
    // with wider gaps.
    profile_->set_text(name + "   \u00b7   BEST " + std::to_string(save.best_distance_m) +
                       " m   \u00b7   " + std::to_string(save.bone_shards) + " SHARDS   \u00b7   " +
                       std::to_string(save.spirit_stones) + " STONES");
    // 2. The event banner.
    const std::string blurb = save.event_modifiers().blurb;
    banner_->visible = !blurb.empty();
    banner_text_->set_text(Viking::upper(blurb));
    // 3. The play button.
    play_->set_text(save.runs_completed > 0 ? "CONTINUE THE FLIGHT" : "ENTER THE MOUND");
    // 4.-5. The attention marks.
    set_mark(streak_, save.daily_status().available, "STREAK", "STREAK (!)", streak_marked_);
    set_mark(cache_, save.cache_status().available, "MORVATH'S CACHE", "MORVATH'S CACHE (!)", cache_marked_);
    // 6. The hunt.
    bool full_moon = false;
    // One matching event among several is enough, wherever it stands in the list.
    for (const GameEvent& e : save.active_events()) full_moon = full_moon || e.id == "full_moon";
    hunt_->set_text(full_moon ? "BLOOD MOON HUNT: FULL MOON" : "BLOOD MOON HUNT");
    // 7. The daily challenge.
    const std::int64_t best = save.get_daily_best(DailyChallenge::date_key(clock));
    // The date shown and the key used to look up the best come from the same clock. A best of 0
    // adds nothing after the date.
    std::string daily = "DAILY CHALLENGE (" + Viking::upper(DailyChallenge::pretty_date(clock)) + ")";
    if (best > 0) daily += ": BEST " + std::to_string(best) + " m";
    daily_->set_text(daily);
    // The controls line names the keys as the player bound them (the game's own by default).
    hint_->set_text(g_.prefs ? g_.prefs->controls_hint() : CONTROLS_HINT);
    notice_->refresh();
}

// The flag flips first because apply_room() reads it.
void TitleScreen::toggle_more() {
    more_open_ = !more_open_;
    more_panel_->visible = more_open_;
    more_->set_text(more_open_ ? MORE_OPEN : MORE_CLOSED);
    apply_room();
    g_.dark_audio.play_click();
}

// Works out the visibility from both flags instead of toggling it, so the order of changes does
// not matter: closing MORE in a short window leaves the plate hidden, because compact_ still
// holds. The roomy margins of 28 and 18 must match those build() passes to scrolling_column().
void TitleScreen::apply_room() {
    const bool room = !more_open_ && !compact_;
    plate_->visible = room;
    tagline_->visible = room;
    glow_->visible = room;
    divider_->set_compact(compact_);
    const float v = compact_ ? 8 : 18;
    margin_->set_margins(28, v, 28, v);
}

// Walks the tree with a stack, taking the last child first, so of two buttons with equal text
// under one parent the later is found. Hidden buttons count too. The match is exact: "STREAK"
// finds nothing while the button reads "STREAK (!)".
plat::Button* TitleScreen::button(std::string_view text) const {
    std::vector<const plat::Node*> todo{this};
    while (!todo.empty()) {
        const plat::Node* n = todo.back();
        todo.pop_back();
        if (auto* b = dynamic_cast<const plat::Button*>(n); b && b->text() == text) return const_cast<plat::Button*>(b);
        for (std::size_t i = 0; i < n->child_count(); ++i) todo.push_back(n->child(i));
    }
    return nullptr;
}

// The embers follow each resize, but the column is rearranged only when the height crosses
// COMPACT_BELOW: going from 720 to 600 switches to compact, and from 600 to 560 returns early.
void TitleScreen::on_resized() {
    if (embers_) embers_->position = {size().x / 2, size().y + 20};
    if (!built_) return;
    const bool compact = size().y < COMPACT_BELOW;
    if (compact == compact_) return;
    compact_ = compact;
    apply_room();
}

void TitleScreen::process(double dt) {
    if (!built_) return;
    t_ += dt;
    const float t = float(t_);
    sky_->update(t);
    // The plate breathes about its centre.
    plate_->pivot = plate_->size() * 0.5f;
    // Swings between 0.94 and 1, so the plate never grows beyond the room the column gave it.
    const float breath = 0.97f + 0.03f * std::sin(BREATH * t);
    plate_->scale = {breath, breath};
    // The title glows, reddest at the peak, in step with the red glow behind the plate.
    const float g = 0.5f + 0.5f * std::sin(BREATH * t + 1.0f);
    // Only the colour channels are written: the title's alpha belongs to the entrance fade, and
    // setting it here would cancel that. At the peak red reaches 1.1, green 1.06 and blue 1.04.
    title_->modulate.r = 1 + 0.1f * g;
    title_->modulate.g = 1 + 0.06f * g;
    title_->modulate.b = 1 + 0.04f * g;
    // Ranges from 0.16 to 0.44. The extra 1 radian puts the glow about 0.56 s ahead of the plate's
    // breath.
    glow_->modulate.a = 0.3f + 0.14f * std::sin(BREATH * t + 1.0f);
    const plat::Rect2 plate = plate_->global_rect();
    // From the plate's centre to the glow's top left corner: a centre of (480, 100) gives (250,
    // -60).
    glow_->set_position(plate.position + plate.size * 0.5f - GLOW_SIZE * 0.5f);
    // on_resized() puts the embers at least 20 down, so a y of 0 means it has not run since they
    // were created. This catches up on a resize that came before the build, and settles the
    // compact state with it.
    if (embers_->position.y == 0) on_resized();
}

}  // namespace mirk
