#pragma once
// Viking: the visual kit — palette, fonts, widget factories, generated
// textures and vibration. One object, owned by Main and reached through
// Globals, because the accent colours and vibration read the profile.
// Its only state is a handful of shared resources made on first use (the
// display font, tracked font variants, the three textures) that live as long
// as the kit.
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/math.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/shader.hpp"
#include "platform/gfx/texture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"

namespace plat { struct Platform; class Tween; class VBox; class Margin; }

namespace mirk {

class SaveData;
class RuneDivider;

class Viking {
public:
    static constexpr plat::Color BLACK{0.039f, 0.035f, 0.031f};
    static constexpr plat::Color BONE{0.91f, 0.886f, 0.839f};
    static constexpr plat::Color BONE_DIM{0.722f, 0.69f, 0.627f};
    static constexpr plat::Color BLOOD{0.757f, 0.07f, 0.122f};
    static constexpr plat::Color BLOOD_BRIGHT{0.831f, 0.122f, 0.173f};
    static constexpr plat::Color BLOOD_DEEP{0.478f, 0.047f, 0.078f};
    static constexpr plat::Color GOLD{0.85f, 0.7f, 0.2f};
    static constexpr plat::Color GOLD_DIM{0.541f, 0.427f, 0.231f};
    static constexpr plat::Color EDGE_FAINT{0.141f, 0.114f, 0.102f};
    static constexpr plat::Color ICE{0.62f, 0.85f, 1.0f};
    static constexpr plat::Color TORCH{1.0f, 0.55f, 0.18f};
    static constexpr plat::Color INK = BONE;
    static constexpr plat::Color DIM = BONE_DIM;
    static constexpr plat::Color IRON_LT{0.29f, 0.247f, 0.22f};
    static constexpr plat::Color CB_ACCENT{0.91f, 0.62f, 0.05f};
    static constexpr plat::Color CB_ACCENT_BRIGHT{1.0f, 0.78f, 0.25f};

    /// The packaged display face used by titles.
    static constexpr const char* DISPLAY_FONT_PATH = "assets/fonts/pirata.ttf";
    /// The packaged lit-sprite shader.
    static constexpr const char* SPRITE_SHADER_PATH = "shaders/sprite_normal.glsl";

    Viking(plat::Platform& platform, SaveData& save) : platform_(platform), save_(save) {}
    ~Viking();

    // --- accents ---------------------------------------------------------------------
    /// CB_ACCENT with the colour-blind setting on, else BLOOD (read at the moment of drawing).
    plat::Color acc() const;
    /// CB_ACCENT_BRIGHT with the colour-blind setting on, else BLOOD_BRIGHT.
    plat::Color acc_bright() const;

    // --- fonts -------------------------------------------------------------------------
    /// The display face, or null when its file is missing (one stderr line, once).
    plat::FontRef display_font();
    /// The toolkit's default face.
    plat::FontRef ui_font();
    /// `base` with `spacing` px after every glyph; one shared variant per (spacing, base).
    plat::FontRef tracked_font(float spacing, const plat::FontRef& base);
    /// Number of tracked variants made so far.
    std::size_t tracked_font_count() const { return tracked_.size(); }

    // --- labels (each a new label the caller owns) -------------------------------------------
    /// Upper-cased, centred, tracked by max(2, int(size * 0.32)) px.
    std::unique_ptr<plat::Label> eyebrow(std::string_view text, float size = 15, plat::Color color = BLOOD_BRIGHT);
    /// Upper-cased, centred, tracked by max(1, int(size * tracking)) px.
    std::unique_ptr<plat::Label> tracked_label(std::string_view text, float size = 16, plat::Color color = BONE,
                                               float tracking = 0.14f);
    /// Case kept, centred.
    std::unique_ptr<plat::Label> body_label(std::string_view text, float size = 17, plat::Color color = BONE_DIM);
    /// Case kept, left-aligned.
    std::unique_ptr<plat::Label> make_label(std::string_view text, float size = 18, plat::Color color = BONE);
    /// The display face tracked by max(1, int(size * 0.03)) px (the interface face when it is
    /// missing), centred, with a black drop shadow 4 px down.
    std::unique_ptr<plat::Label> title_label(std::string_view text, float size = 46, plat::Color color = BONE);

    // --- buttons -----------------------------------------------------------------------------
    /// The state styles and text colours of a primary (accent exactly BLOOD or BLOOD_BRIGHT)
    /// or secondary button; restyles in place and returns the button.
    plat::Button& style_button(plat::Button& button, plat::Color accent = BLOOD);
    /// Text upper-cased, at least 300 x 58, styled with the accent, tracked 19 px face, with the press pop.
    std::unique_ptr<plat::Button> make_button(std::string_view text, plat::Color accent = BLOOD);
    /// make_button(text, BLOOD) at least 380 x 68 with 22 px text.
    std::unique_ptr<plat::Button> primary_button(std::string_view text);
    /// Makes the button pop (0.93 and back) about its centre whenever it goes down.
    void add_press_pop(plat::Button& button);

    // --- panels and layers -------------------------------------------------------------------
    /// The central panel of dialogs and overlays.
    static plat::PanelStyle panel_style();
    /// Rows and tiles inside screens.
    static plat::PanelStyle card_style();
    static std::unique_ptr<RuneDivider> divider();
    /// A BLACK rectangle over the whole parent that takes every pointer event.
    static std::unique_ptr<plat::ColorRect> overlay_bg(float alpha = 0.88f);
    /// Grain, the optional top glow and the vignette over the whole parent, letting input through.
    std::unique_ptr<plat::Control> atmosphere(bool with_top_glow = true);
    /// A screen's centred column in an area filling `parent` that scrolls vertically when the
    /// window is too short: margins left and right `margins.x`, top and bottom `margins.y`.
    /// Children go into the column; `margin` (when given) receives the margin container.
    static plat::VBox& scrolling_column(plat::Control& parent, plat::Vec2 margins, float separation,
                                        plat::Margin** margin = nullptr);
    /// Opacity 0 at once, then to 1 after `delay` over `dur` seconds (cubic ease-out). The
    /// tween is given back, so a later animation of the opacity can stop it first.
    std::shared_ptr<plat::Tween> entrance(plat::CanvasItem& item, double delay = 0.0, double dur = 0.45);

    /// Upper case of ASCII and Latin-1 letters; other characters pass unchanged.
    static std::string upper(std::string_view text);
    /// Text from outside (a player's name) as it can be drawn: control, format and
    /// direction-override characters dropped, invalid UTF-8 as U+FFFD.
    static std::string printable(std::string_view text);
    /// printable(name), cut with an ellipsis so it is at most `max_w` wide in the label's
    /// face and size.
    static std::string fit_name(std::string_view name, const plat::Label& label, float max_w);
    static std::string fit_name(std::string_view name, const plat::Button& button, float max_w);
    static std::string fit_name(std::string_view name, const plat::FontRef& face, float size, float max_w);
    /// Gives the label the interface face (tracked as before) when its own face lacks a
    /// glyph of its text, so a name in any script shows in a face that has most of it.
    void cover_text(plat::Label& label);

    // --- generated textures (made once, shared) ------------------------------------------
    /// Film grain: 128 x 128 grey values filled row by row from a generator seeded with 1337.
    const plat::TextureRef& noise_texture();
    /// Edge darkening: 256 x 256 coverage, clear out to d = 0.55, 0.85 at the edges.
    const plat::TextureRef& vignette_texture();
    /// A soft white spot: 256 x 256 coverage (1 - d)^2.
    const plat::TextureRef& glow_texture();
    static plat::Image make_noise_image();
    static plat::Image make_vignette_image();
    static plat::Image make_glow_image();

    // --- sprite lighting -------------------------------------------------------------------
    /// A new material for a sprite lit through `normal_map` by the run's point lights: the
    /// shared sprite shader with its parameter "normal_tex". Without a normal map or without
    /// the shader file the material lights nothing per pixel (the sprite is shaded flat).
    plat::ShaderMaterialRef normal_sprite_material(const plat::TextureRef& normal_map);

    // --- vibration -----------------------------------------------------------------------
    /// One vibration of `ms` milliseconds (nothing with haptics off or ms <= 0).
    void vibrate(int ms);
    /// Alternating vibration and pause lengths, starting with a vibration; never blocks.
    void vibrate_pattern(std::initializer_list<int> pattern_ms);
    void vibrate_pattern(std::span<const int> pattern_ms);

    plat::Platform& platform() const { return platform_; }
    SaveData& save() const { return save_; }

private:
    plat::Platform& platform_;
    SaveData& save_;
    bool display_tried_ = false;
    plat::FontRef display_;
    // Keyed by (spacing, base face); the value keeps the base alive so its address stays unique.
    std::map<std::pair<float, const plat::Font*>, std::pair<plat::FontRef, plat::FontRef>> tracked_;
    plat::TextureRef noise_, vignette_, glow_;
    bool sprite_shader_tried_ = false;
    plat::ShaderRef sprite_shader_;
};

}  // namespace mirk
