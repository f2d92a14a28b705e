/*
 * Makes the widgets, panel looks, textures and vibration that give the screens one style.
 * Factories return unowned widgets that the caller adds to its tree, while fonts, textures and the
 * sprite shader are loaded or generated at first use and then shared from this object. Text passes
 * through helpers that capitalise it, strip characters that cannot be drawn and shorten it to a
 * width. The saved settings are read at the time of each call, so a changed accent or vibration
 * setting applies to the next call and not to widgets already made.
 */
#include "scripts/viking.hpp"

#include <cmath>
#include <cstdio>
#include <random>

#include "platform/core/scene_tree.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/web_bridge.hpp"

namespace mirk {

Viking::~Viking() = default;

// Returns a colour by value: a widget that was given it keeps the old accent until it is coloured
// again.
plat::Color Viking::acc() const { return save_.colorblind ? CB_ACCENT : BLOOD; }

plat::Color Viking::acc_bright() const { return save_.colorblind ? CB_ACCENT_BRIGHT : BLOOD_BRIGHT; }

// --- fonts -------------------------------------------------------------------------------

plat::FontRef Viking::display_font() {
    // Tests the attempt and not the font, so a missing or broken file is looked up and reported
    // once rather than for each title. The result can be null; title_label() then takes the
    // interface font.
    if (display_tried_) return display_;
    display_tried_ = true;
    if (auto path = platform_.files.find_package(DISPLAY_FONT_PATH)) {
        display_ = plat::Font::load(path->string());  // a bad file reports itself
    } else {
        std::fprintf(stderr, "mirkhaven: display font %s not found; titles use the interface font\n",
                     DISPLAY_FONT_PATH);
    }
    return display_;
}

plat::FontRef Viking::ui_font() { return plat::Font::default_font(); }

// Keeps one spaced variant per pair of spacing and base font, so labels of the same kind share a
// font. A null base comes back as null.
plat::FontRef Viking::tracked_font(float spacing, const plat::FontRef& base) {
    if (!base) return base;
    auto key = std::make_pair(spacing, base.get());
    auto it = tracked_.find(key);
    // The entry stores the base next to the variant to keep it alive. The key is only the base's
    // address, and if the base were freed another font could take that address and be given the
    // wrong variant.
    if (it == tracked_.end()) it = tracked_.emplace(key, std::make_pair(base, base->with_spacing(spacing))).first;
    return it->second.second;
}

// --- labels ---------------------------------------------------------------------------------

std::string Viking::upper(std::string_view text) {
    // Works in place because each replacement has the same length in bytes as the original.
    // Letters of other scripts pass through unchanged.
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 small letters U+00E0..U+00FE (but not U+00F7, the division sign).
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // The capital lies 0x20 lower in the second byte: é is C3 A9 and É is C3 89. The range
            // stops before ÿ (C3 BF), whose capital lies outside this block, and ß (C3 9F) falls
            // below its start.
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = char(d - 0x20);
            ++i;
        }
    }
    return out;
}

// Copies the text code point by code point and leaves out those that draw nothing useful. Tabs and
// line breaks go too, which keeps a name on one line.
std::string Viking::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // utf8_next moves i past the code point, so its start has to be remembered to copy its
        // bytes.
        const std::size_t at = i;
        const char32_t cp = plat::utf8_next(text, i);
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        // Marks that steer the direction of text or join glyphs: drawn left to right as we
        // do, they would show as boxes or reorder nothing.
        const bool format = cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
                            (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
        if (control || format) continue;
        // Written with its own three bytes rather than copied, so that input which merely decoded
        // to U+FFFD does not carry its raw bytes into the result.
        if (cp == 0xFFFD) out += "\xEF\xBF\xBD";
        else out.append(text.substr(at, i - at));
    }
    return out;
}

// Measures with the label's own font and size, so set those before calling.
std::string Viking::fit_name(std::string_view name, const plat::Label& label, float max_w) {
    return fit_name(name, label.font(), label.font_size(), max_w);
}

std::string Viking::fit_name(std::string_view name, const plat::Button& button, float max_w) {
    return fit_name(name, button.font(), button.font_size(), max_w);
}

// Removes undrawable characters first, then shortens only if the result is too wide. The measured
// text is therefore the returned text.
std::string Viking::fit_name(std::string_view name, const plat::FontRef& face, float size, float max_w) {
    std::string s = printable(name);
    const plat::FontRef font = plat::font_or_default(face);
    // With no font at all nothing can be measured, and the cleaned name is returned uncut.
    if (!font) return s;
    if (font->measure(s, size).x <= max_w) return s;
    static constexpr std::string_view ELLIPSIS = "\u2026";
    // Cut whole code points from the end until the rest and the ellipsis fit.
    std::vector<std::size_t> starts;
    // Notes where each code point starts, so that a cut cannot fall inside a character of several
    // bytes.
    for (std::size_t i = 0; i < s.size();) {
        starts.push_back(i);
        plat::utf8_next(s, i);
    }
    // Each pass drops one more code point from the end and measures again with the ellipsis:
    // "BJORN" is tried as "BJOR…", then "BJO…". The full name is already known not to fit, so at
    // least one is dropped.
    while (!starts.empty()) {
        s.resize(starts.back());
        starts.pop_back();
        if (font->measure(s + std::string(ELLIPSIS), size).x <= max_w) break;
    }
    // If even the ellipsis alone is too wide, the loop runs out of starts and the ellipsis is
    // still returned, wider than max_w.
    return s + std::string(ELLIPSIS);
}

// Moves the whole label to the interface font as soon as one character is missing from its current
// face, so a word is not drawn in two faces. It looks only at the present text; call it again
// after the text changes.
void Viking::cover_text(plat::Label& l) {
    const plat::FontRef face = plat::font_or_default(l.font());
    const plat::FontRef ui = ui_font();
    if (!face || !ui || face == ui) return;
    const std::string& text = l.text();
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = plat::utf8_next(text, i);
        // Spaces and line breaks draw nothing, so a face without glyphs for them is still good
        // enough.
        if (cp == '\n' || cp == ' ' || face->has_glyph(cp)) continue;
        // The face's letter spacing is carried over, so the label keeps its tracking in the new
        // font.
        l.set_font(tracked_font(face->spacing(), ui));
        return;
    }
}

namespace {

// Common end of the label factories, which differ in case, font, tracking and alignment.
std::unique_ptr<plat::Label> label(std::string text, plat::FontRef font, float size, plat::Color color,
                                   plat::HAlign align) {
    auto l = std::make_unique<plat::Label>(std::move(text));
    l->set_font(std::move(font));
    l->set_font_size(size);
    l->color = color;
    l->h_align = align;
    return l;
}

}  // namespace

std::unique_ptr<plat::Label> Viking::eyebrow(std::string_view text, float size, plat::Color color) {
    // Cut to a whole number with a floor of 2: size 14 gives 4.48 and so 4, while size 5 would
    // give 1 and is raised to 2.
    float track = float(std::max(2, int(size * 0.32f)));
    return label(upper(text), tracked_font(track, ui_font()), size, color, plat::HAlign::Center);
}

std::unique_ptr<plat::Label> Viking::tracked_label(std::string_view text, float size, plat::Color color,
                                                   float tracking) {
    // Same scheme with the caller's ratio and a floor of 1: size 16 at 0.2 gives 3, size 14 at
    // 0.18 gives 2.
    float track = float(std::max(1, int(size * tracking)));
    return label(upper(text), tracked_font(track, ui_font()), size, color, plat::HAlign::Center);
}

std::unique_ptr<plat::Label> Viking::body_label(std::string_view text, float size, plat::Color color) {
    return label(std::string(text), ui_font(), size, color, plat::HAlign::Center);
}

std::unique_ptr<plat::Label> Viking::make_label(std::string_view text, float size, plat::Color color) {
    return label(std::string(text), ui_font(), size, color, plat::HAlign::Left);
}

std::unique_ptr<plat::Label> Viking::title_label(std::string_view text, float size, plat::Color color) {
    plat::FontRef face = display_font();
    if (!face) face = ui_font();
    // Titles are tracked tightly: size 54 gives 1.62 and so 1, and 2 is first reached at about
    // size 67.
    float track = float(std::max(1, int(size * 0.03f)));
    auto l = label(std::string(text), tracked_font(track, face), size, color, plat::HAlign::Center);
    l->shadow_color = {0, 0, 0, 0.9f};
    l->shadow_offset = {0, 4};
    return l;
}

// --- buttons --------------------------------------------------------------------------------

namespace {

// Border width, corners and margins are the same for each state, so a button does not change size
// or shift its text when it is hovered or pressed.
plat::PanelStyle button_state(plat::Color face, plat::Color border) {
    plat::PanelStyle s;
    s.face = face;
    s.border = border;
    s.set_border(1).set_radius(4).set_margins(22, 12);
    return s;
}

constexpr plat::Color DISABLED_TEXT{0.42f, 0.39f, 0.36f};
constexpr plat::Color BLOOD_WASH{0.757f, 0.07f, 0.122f};  // BLOOD as a wash under secondary buttons

}  // namespace

// Can be called again on a button in use to switch its look. Both tables cover the same five
// states and each style starts fresh, so nothing of the former look remains, not even the hover
// shadow.
plat::Button& Viking::style_button(plat::Button& b, plat::Color accent) {
    using plat::ButtonState;
    struct Look {
        ButtonState state;
        plat::Color face, border, text;
    };
    const plat::Color none = plat::Color::transparent(), white = plat::Color::white();
    // The look is chosen by comparing colours, not by a flag: an accent that differs even slightly
    // from these two gets the outlined, secondary look.
    const bool primary = accent == BLOOD || accent == BLOOD_BRIGHT;
    // An accent that is fully transparent or DIM would leave the outline hard to see, so IRON_LT
    // replaces it. The accent shows only in the normal state of secondary buttons.
    const plat::Color edge = accent.a > 0 && !(accent == DIM) ? accent : IRON_LT;
    const plat::Color pressed_face{BLOOD_DEEP.r * 0.55f, BLOOD_DEEP.g * 0.55f, BLOOD_DEEP.b * 0.55f};
    const Look primary_looks[] = {
        {ButtonState::Normal, BLOOD_DEEP, BLOOD, white},
        {ButtonState::Hover, BLOOD, BLOOD_BRIGHT, white},
        {ButtonState::Pressed, pressed_face, BLOOD_DEEP, {1.0f, 0.8f, 0.82f}},
        {ButtonState::Disabled, {0.09f, 0.08f, 0.07f}, EDGE_FAINT, DISABLED_TEXT},
        {ButtonState::Focus, BLOOD_DEEP, BLOOD_BRIGHT, white},
    };
    const Look secondary_looks[] = {
        {ButtonState::Normal, none, edge, BONE},
        {ButtonState::Hover, BLOOD_WASH.with_alpha(0.14f), BLOOD, white},
        {ButtonState::Pressed, BLOOD_WASH.with_alpha(0.25f), BLOOD_DEEP, BONE},
        {ButtonState::Disabled, none, EDGE_FAINT, DISABLED_TEXT},
        {ButtonState::Focus, none, BLOOD, BONE},
    };
    for (const Look& look : primary ? std::span<const Look>(primary_looks) : std::span<const Look>(secondary_looks)) {
        plat::PanelStyle s = button_state(look.face, look.border);
        if (primary && look.state == ButtonState::Hover) {
            s.shadow = BLOOD_WASH.with_alpha(0.45f);
            s.shadow_size = 14;
        }
        b.set_style(look.state, s);
        b.set_font_color(look.state, look.text);
    }
    return b;
}

// Size and clipping are defaults that callers may override afterwards. The press animation is
// connected here and not in style_button(), because restyling would otherwise add another handler
// each time.
std::unique_ptr<plat::Button> Viking::make_button(std::string_view text, plat::Color accent) {
    auto b = std::make_unique<plat::Button>(upper(text));
    b->set_custom_minimum_size({300, 58});
    b->set_font(tracked_font(2, ui_font()));
    b->set_font_size(19);
    b->set_clip_text(true);
    style_button(*b, accent);
    add_press_pop(*b);
    return b;
}

// Passing BLOOD selects the filled look; the size set by make_button is then replaced by a larger
// one.
std::unique_ptr<plat::Button> Viking::primary_button(std::string_view text) {
    auto b = make_button(text, BLOOD);
    b->set_custom_minimum_size({380, 68});
    b->set_font_size(22);
    return b;
}

void Viking::add_press_pop(plat::Button& button) {
    plat::SceneTree* tree = &platform_.tree;
    plat::Button* b = &button;
    // The running pop lives with the connection, so a second press restarts it
    // instead of stacking on the shrunken scale.
    auto running = std::make_shared<std::shared_ptr<plat::Tween>>();
    button.button_down.connect(button, [tree, b, running] {
        // A button not yet laid out has no usable centre to shrink about, so it skips the
        // animation.
        if (!(b->size().x > 1)) return;
        b->pivot = b->size() * 0.5f;
        // The old animation has to stop before the scale is reset, or it would go on writing to
        // the same scale alongside the new one.
        if (*running) (*running)->kill();
        b->scale = {1, 1};
        auto t = tree->create_tween(*b);
        // Shrinks to 93% in 0.07 s and springs back in 0.14 s; the Back curve overshoots full size
        // slightly before it settles.
        t->property(&b->scale, plat::Vec2{0.93f, 0.93f}, 0.07).trans(plat::Trans::Quad).ease(plat::Ease::In);
        t->property(&b->scale, plat::Vec2{1, 1}, 0.14).trans(plat::Trans::Back).ease(plat::Ease::Out);
        *running = std::move(t);
    });
}

// --- panels and layers ------------------------------------------------------------------------

namespace {

// The kit's flat panels: a face, a faint 1 px border and corners of 10.
plat::PanelStyle flat_panel(plat::Color face, float margin_lr, float margin_tb) {
    plat::PanelStyle s;
    s.face = face;
    s.border = Viking::EDGE_FAINT;
    s.set_border(1).set_radius(10).set_margins(margin_lr, margin_tb);
    return s;
}

}  // namespace

// Returned by value, so a caller can adjust its own copy, as the title does for the margins and
// corners of its plate.
plat::PanelStyle Viking::panel_style() { return flat_panel({0.07f, 0.063f, 0.055f, 0.97f}, 22, 18); }

plat::PanelStyle Viking::card_style() { return flat_panel({0.086f, 0.074f, 0.078f, 0.98f}, 16, 12); }

std::unique_ptr<RuneDivider> Viking::divider() { return std::make_unique<RuneDivider>(); }

// Stops the pointer as well as dimming, so that controls beneath an overlay do not react to
// presses meant for it.
std::unique_ptr<plat::ColorRect> Viking::overlay_bg(float alpha) {
    auto r = std::make_unique<plat::ColorRect>(BLACK.with_alpha(alpha), "OverlayBg");
    r->set_anchors_preset(plat::Preset::FullRect);
    r->set_offsets(0, 0, 0, 0);
    r->mouse_filter = plat::MouseFilter::Stop;
    return r;
}

// Layers grain, an optional glow and the vignette, in that order from the bottom. The root and
// each layer ignore input, so the result can lie over or under controls without blocking them.
std::unique_ptr<plat::Control> Viking::atmosphere(bool with_top_glow) {
    auto root = std::make_unique<plat::Control>("Atmosphere");
    root->set_anchors_preset(plat::Preset::FullRect);
    root->set_offsets(0, 0, 0, 0);
    root->mouse_filter = plat::MouseFilter::Ignore;
    auto layer = [&](const plat::TextureRef& tex, plat::Stretch stretch, plat::Color tint, const char* name) {
        auto* t = root->emplace_child<plat::TextureRect>(tex, name);
        t->stretch = stretch;
        t->set_expand(true);
        t->modulate = tint;
        t->mouse_filter = plat::MouseFilter::Ignore;
        t->set_anchors_preset(plat::Preset::FullRect);
        t->set_offsets(0, 0, 0, 0);
        return t;
    };
    layer(noise_texture(), plat::Stretch::Tile, {1, 1, 1, 0.055f}, "Grain");
    if (with_top_glow) {
        auto* glow = layer(glow_texture(), plat::Stretch::Scale, {0.478f, 0.047f, 0.078f, 0.55f}, "TopGlow");
        // Replaces the full-screen anchors that the helper has just set with a strip 340 high
        // along the top.
        glow->set_anchors_preset(plat::Preset::TopWide);
        glow->set_offsets(0, 0, 0, 340);
    }
    // The tint is black and the texture supplies the strength. That peaks at 0.85, so with the
    // alpha of 0.9 the corners are darkened by about 76%.
    layer(vignette_texture(), plat::Stretch::Scale, {0, 0, 0, 0.9f}, "Vignette");
    return root;
}

// The parent owns the whole chain and the caller only fills the returned column. Scroll, margin
// and column let input pass on instead of consuming it. `margin` may be null; when given, it lets
// the caller change the margins later and reach the scroll as its parent.
plat::VBox& Viking::scrolling_column(plat::Control& parent, plat::Vec2 margins, float separation, plat::Margin** margin) {
    auto* scroll = parent.emplace_child<plat::Scroll>("Scroll");
    scroll->place(plat::Preset::FullRect);
    scroll->mouse_filter = plat::MouseFilter::Pass;
    auto* m = scroll->emplace_child<plat::Margin>("Margin");
    m->set_margins(margins.x, margins.y, margins.x, margins.y);
    m->mouse_filter = plat::MouseFilter::Pass;
    auto* col = m->emplace_child<plat::VBox>("Column");
    col->set_separation(separation);
    col->set_alignment(plat::BoxAlign::Center);
    col->mouse_filter = plat::MouseFilter::Pass;
    if (margin) *margin = m;
    return *col;
}

std::shared_ptr<plat::Tween> Viking::entrance(plat::CanvasItem& item, double delay, double dur) {
    // Hidden at once and not when the delay ends, so the item does not flash before its turn.
    // Until the fade is over, other code should leave this alpha alone.
    item.modulate.a = 0;
    auto t = platform_.tree.create_tween(item);
    t->property(&item.modulate.a, 1.0f, dur).trans(plat::Trans::Cubic).ease(plat::Ease::Out).delay(delay);
    return t;
}

// --- generated textures ------------------------------------------------------------------------

plat::Image Viking::make_noise_image() {
    plat::Image img(128, 128, 1);
    // mt19937 is fully specified by the standard, so the grain is the same on every
    // platform and every start; the top 8 bits of each draw are one pixel.
    std::mt19937 gen(1337);
    // The loop order decides which draw lands on which pixel; swapping the loops would give a
    // different grain from the same seed.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) *img.at(x, y) = std::uint8_t(gen() >> 24);
    return img;
}

namespace {

// Distance from the centre of a 256 x 256 image, 1 at the middle of each edge.
double centre_distance(int x, int y) {
    // Exactly 0 at pixel 128 and 1 at pixel 0. The corners are farther than the edges, up to about
    // 1.41, which is why both callers clamp.
    double dx = (x / 256.0 - 0.5) * 2.0, dy = (y / 256.0 - 0.5) * 2.0;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

plat::Image Viking::make_vignette_image() {
    plat::Image img(256, 256, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Clear out to 0.55, then rising to full strength at the middle of the edges. Squaring
            // makes the start gradual: a distance of 0.775 gives 0.5, then 0.25 * 0.85 = 0.2125,
            // stored as 54.
            double a = plat::clamp((centre_distance(x, y) - 0.55) / 0.45, 0.0, 1.0);
            a = a * a * 0.85;
            *img.at(x, y) = std::uint8_t(int(a * 255));
        }
    return img;
}

plat::Image Viking::make_glow_image() {
    plat::Image img(256, 256, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Falls from 1 at the centre to 0 at the edges. The clamp empties the corners, so the
            // square of the image does not show. Halfway out the squared value is 0.25, stored as
            // 63.
            double a = plat::clamp(1.0 - centre_distance(x, y), 0.0, 1.0);
            *img.at(x, y) = std::uint8_t(int(a * a * 255));
        }
    return img;
}

const plat::TextureRef& Viking::noise_texture() {
    // Unfiltered so the grain stays sharp, and repeating because the callers tile it over areas
    // larger than 128 pixels.
    if (!noise_) noise_ = plat::Texture::from_image(make_noise_image(), {.filter = false, .repeat = true});
    return noise_;
}

const plat::TextureRef& Viking::vignette_texture() {
    // Generated at the first request and kept; later calls return the same texture.
    if (!vignette_) vignette_ = plat::Texture::from_image(make_vignette_image(), {.coverage = true});
    return vignette_;
}

const plat::TextureRef& Viking::glow_texture() {
    if (!glow_) glow_ = plat::Texture::from_image(make_glow_image(), {.coverage = true});
    return glow_;
}

// --- sprite lighting -----------------------------------------------------------------------------

plat::ShaderMaterialRef Viking::normal_sprite_material(const plat::TextureRef& normal_map) {
    // As with the display font, the attempt is remembered, so a missing file is reported once and
    // not for each figure.
    if (!sprite_shader_tried_) {
        sprite_shader_tried_ = true;
        if (auto path = platform_.files.find_package(SPRITE_SHADER_PATH)) {
            sprite_shader_ = plat::Shader::load(path->string());
        } else {
            std::fprintf(stderr, "mirkhaven: sprite shader %s not found; figures are lit without their normal maps\n",
                         SPRITE_SHADER_PATH);
        }
    }
    // The shader is shared but each call makes a new material, so figures can carry different
    // normal maps. Without the shader the material is still returned, only with none set, and
    // callers need no null check.
    auto m = std::make_shared<plat::ShaderMaterial>(sprite_shader_);
    if (sprite_shader_ && normal_map) m->set_param("normal_tex", normal_map);
    return m;
}

// --- vibration ----------------------------------------------------------------------------------

void Viking::vibrate(int ms) {
    if (!save_.haptics || ms <= 0) return;
    // The web is tested before the mobile case, so a game running in a phone's browser goes
    // through the page and not the device interface.
    if (platform_.web) {
        WebBridge(platform_.web).vibrate(ms);
    } else if (platform_.display.is_mobile()) {
        platform_.vibration.vibrate(ms);
    }
    // Desktop computers have nothing to vibrate.
}

void Viking::vibrate_pattern(std::initializer_list<int> pattern_ms) {
    vibrate_pattern(std::span<const int>(pattern_ms.begin(), pattern_ms.size()));
}

void Viking::vibrate_pattern(std::span<const int> pattern_ms) {
    // The setting is read once, at the start: pulses already scheduled play out even if vibration
    // is then turned off.
    if (!save_.haptics || pattern_ms.empty()) return;
    if (platform_.web) {
        WebBridge(platform_.web).vibrate_pattern(pattern_ms);  // the page plays the whole list
        return;
    }
    if (!platform_.display.is_mobile()) return;
    // On a phone each pulse starts when every earlier pulse and pause has passed, as the
    // page plays the same list. Later pulses wait on real-time timers: the frame never stalls.
    plat::Vibration* device = &platform_.vibration;
    // The timers capture the device pointer and the length by value, so the caller's list need not
    // outlive this call.
    plat::SceneTree& tree = platform_.tree;
    double at_ms = 0;
    for (std::size_t i = 0; i < pattern_ms.size(); ++i) {
        int ms = pattern_ms[i];
        // Even positions are pulses and odd ones pauses, so the list starts with a pulse. A pulse
        // of 0 is skipped but keeps its place in the alternation.
        if (i % 2 == 0 && ms > 0) {
            // Nothing has elapsed yet, so the pulse starts now without a timer. This also covers a
            // later pulse when the entries before it are all 0.
            if (at_ms <= 0) {
                device->vibrate(ms);
            } else {
                tree.create_timer(tree.root(), at_ms / 1000.0, [device, ms] { device->vibrate(ms); },
                                  {.ignore_time_scale = true, .process_always = true});
            }
        }
        // Pulses and pauses both move the start of the next one: {40, 60, 80} vibrates for 40 ms
        // at once and for 80 ms after 100 ms. Negative entries count as 0, so time never runs
        // backwards.
        at_ms += ms > 0 ? ms : 0;
    }
}

}  // namespace mirk
