#pragma once
// Plain drawn controls:
//   ColorRect    a filled rectangle (a backdrop: it stops the pointer by default)
//   Panel        a PanelStyle; its children are placed by their anchors
//   TextureRect  an image stretched, tiled or fitted into the rect
#include "platform/gfx/texture.hpp"
#include "platform/ui/control.hpp"

namespace plat {

class ColorRect : public Control {
public:
    explicit ColorRect(Color c = Color::white(), std::string name = {}) : Control(std::move(name)), color(c) {}
    Color color;

protected:
    void paint(Canvas& canvas) override { canvas.draw_rect({{}, size()}, color); }
};

class Panel : public Control {
public:
    explicit Panel(PanelStyle s = {}, std::string name = {}) : Control(std::move(name)), style(s) {}
    PanelStyle style;

protected:
    void paint(Canvas& canvas) override { canvas.draw_panel({{}, size()}, style); }
};

enum class Stretch : std::uint8_t {
    Scale,               ///< fills the rect, aspect ignored
    Tile,                ///< repeated at its own size from the top-left
    Keep,                ///< own size at the top-left
    KeepCentered,        ///< own size, centred
    KeepAspect,          ///< as large as fits, aspect kept, at the top-left
    KeepAspectCentered,  ///< as large as fits, aspect kept, centred
    KeepAspectCovered,   ///< covers the rect, aspect kept, the overflow cut off
};

class TextureRect : public Control {
public:
    explicit TextureRect(TextureRef texture = {}, std::string name = {});

    void set_texture(TextureRef t);
    const TextureRef& texture() const { return texture_; }
    /// The minimum size ignores the texture's size (the rect decides alone).
    void set_expand(bool on);
    Stretch stretch = Stretch::Scale;
    bool flip_h = false, flip_v = false;

protected:
    Vec2 compute_minimum_size() const override;
    void paint(Canvas& canvas) override;

private:
    TextureRef texture_;
    bool expand_ = false;
};

}  // namespace plat
