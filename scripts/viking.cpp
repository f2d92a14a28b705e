#include "scripts/viking.hpp"

#include <cmath>
#include <cstdio>
#include <random>

#include "platform/core/scene_tree.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "scripts/save_data.hpp"
#include "scripts/web_bridge.hpp"

namespace mirk {

Viking::~Viking() = default;

plat::Color Viking::acc() const { return save_.colorblind ? CB_ACCENT : BLOOD; }

plat::Color Viking::acc_bright() const { return save_.colorblind ? CB_ACCENT_BRIGHT : BLOOD_BRIGHT; }

// --- fonts -------------------------------------------------------------------------------

plat::FontRef Viking::display_font() {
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

plat::FontRef Viking::tracked_font(float spacing, const plat::FontRef& base) {
    if (!base) return base;
    auto key = std::make_pair(spacing, base.get());
    auto it = tracked_.find(key);
    if (it == tracked_.end()) it = tracked_.emplace(key, std::make_pair(base, base->with_spacing(spacing))).first;
    return it->second.second;
}

// --- generated textures ------------------------------------------------------------------------

plat::Image Viking::make_noise_image() {
    plat::Image img(128, 128, 1);
    // mt19937 is fully specified by the standard, so the grain is the same on every
    // platform and every start; the top 8 bits of each draw are one pixel.
    std::mt19937 gen(1337);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) *img.at(x, y) = std::uint8_t(gen() >> 24);
    return img;
}

namespace {

// Distance from the centre of a 256 x 256 image, 1 at the middle of each edge.
double centre_distance(int x, int y) {
    double dx = (x / 256.0 - 0.5) * 2.0, dy = (y / 256.0 - 0.5) * 2.0;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

plat::Image Viking::make_vignette_image() {
    plat::Image img(256, 256, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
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
            double a = plat::clamp(1.0 - centre_distance(x, y), 0.0, 1.0);
            *img.at(x, y) = std::uint8_t(int(a * a * 255));
        }
    return img;
}

const plat::TextureRef& Viking::noise_texture() {
    if (!noise_) noise_ = plat::Texture::from_image(make_noise_image(), {.filter = false, .repeat = true});
    return noise_;
}

const plat::TextureRef& Viking::vignette_texture() {
    if (!vignette_) vignette_ = plat::Texture::from_image(make_vignette_image(), {.coverage = true});
    return vignette_;
}

const plat::TextureRef& Viking::glow_texture() {
    if (!glow_) glow_ = plat::Texture::from_image(make_glow_image(), {.coverage = true});
    return glow_;
}

// --- sprite lighting -----------------------------------------------------------------------------

plat::ShaderMaterialRef Viking::normal_sprite_material(const plat::TextureRef& normal_map) {
    if (!sprite_shader_tried_) {
        sprite_shader_tried_ = true;
        if (auto path = platform_.files.find_package(SPRITE_SHADER_PATH)) {
            sprite_shader_ = plat::Shader::load(path->string());
        } else {
            std::fprintf(stderr, "mirkhaven: sprite shader %s not found; figures are lit without their normal maps\n",
                         SPRITE_SHADER_PATH);
        }
    }
    auto m = std::make_shared<plat::ShaderMaterial>(sprite_shader_);
    if (sprite_shader_ && normal_map) m->set_param("normal_tex", normal_map);
    return m;
}

// --- vibration ----------------------------------------------------------------------------------

void Viking::vibrate(int ms) {
    if (!save_.haptics || ms <= 0) return;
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
    if (!save_.haptics || pattern_ms.empty()) return;
    if (platform_.web) {
        WebBridge(platform_.web).vibrate_pattern(pattern_ms);  // the page plays the whole list
        return;
    }
    if (!platform_.display.is_mobile()) return;
    // On a phone each pulse starts when every earlier pulse and pause has passed, as the
    // page plays the same list. Later pulses wait on real-time timers: the frame never stalls.
    plat::Vibration* device = &platform_.vibration;
    plat::SceneTree& tree = platform_.tree;
    double at_ms = 0;
    for (std::size_t i = 0; i < pattern_ms.size(); ++i) {
        int ms = pattern_ms[i];
        if (i % 2 == 0 && ms > 0) {
            if (at_ms <= 0) {
                device->vibrate(ms);
            } else {
                tree.create_timer(tree.root(), at_ms / 1000.0, [device, ms] { device->vibrate(ms); },
                                  {.ignore_time_scale = true, .process_always = true});
            }
        }
        at_ms += ms > 0 ? ms : 0;
    }
}

}  // namespace mirk
