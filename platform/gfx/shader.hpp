#pragma once
// Shader and ShaderMaterial: a packaged GLSL ES 3.00 fragment shader that paints
// a rectangle (Canvas::draw_shader_rect), with named parameters.
//
// A shader file holds only the fragment stage, without a #version line (one is
// ignored). The backend puts this prelude in front of it:
//
//   #version 300 es
//   precision highp float;
//   in vec2 v_uv;           // 0..1 across the rect, (0, 0) at its top-left
//   in vec4 v_color;        // the rect's colour × modulate (straight alpha)
//   uniform float u_time;   // seconds since the renderer started
//   uniform vec2 u_rect_size;  // the rect's size in its item's units
//   out vec4 frag_color;    // straight alpha; the backend premultiplies it
//
// and declares nothing else: the file declares its own parameters as uniforms
// (float, vec2, vec3, vec4, sampler2D) under the names the material sets. A
// compile error prints one line naming the file and its line; a missing or failed
// shader paints the rect flat in its colour, and the game goes on.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/gfx/texture.hpp"

namespace plat {

class Shader {
public:
    /// Reads a fragment shader file; null (and one line on stderr naming it) when missing.
    static std::shared_ptr<Shader> load(const std::string& path);
    /// A shader from text; `name` stands for the file in messages.
    static std::shared_ptr<Shader> from_source(std::string source, std::string name);

    Shader(std::string source, std::string name) : source_(std::move(source)), name_(std::move(name)) {}
    const std::string& source() const { return source_; }
    const std::string& name() const { return name_; }

    // Backend side: the compiled program, or the memory that compiling failed.
    mutable std::unique_ptr<GpuResource> gpu;
    mutable bool failed = false;

private:
    std::string source_, name_;
};

using ShaderRef = std::shared_ptr<Shader>;

enum class ParamType : std::uint8_t { Float, Vec2, Vec4, Texture };

struct ShaderParam {
    std::string name;
    ParamType type = ParamType::Float;
    float v[4] = {0, 0, 0, 0};
    TextureRef texture;
};

class ShaderMaterial {
public:
    explicit ShaderMaterial(ShaderRef shader = nullptr) : shader(std::move(shader)) {}

    ShaderRef shader;
    /// The share of the frame's pixels, each way, the shader runs at: below 1 (at least 1/16)
    /// the GL backend fills a smaller picture and scales it up over the rect, for soft
    /// pictures over a large area (the title's sky). Upright, unlit rects only; 1 elsewhere.
    float resolution = 1;
    /// The shader paints every pixel opaque when the rect's colour is (its alpha is the
    /// colour's): the backend then draws it without blending, which costs a software
    /// rasteriser a good part of a full-window pass.
    bool opaque = false;

    /// Sets a parameter (replacing one of the same name). A Color fills a vec4 or a vec3 uniform.
    void set_param(std::string_view name, float v);
    void set_param(std::string_view name, Vec2 v);
    void set_param(std::string_view name, Color v);
    void set_param(std::string_view name, TextureRef t);
    const ShaderParam* param(std::string_view name) const;
    float get_float(std::string_view name, float fallback = 0) const;
    /// The texture parameter of that name, or null.
    const Texture* texture_param(std::string_view name) const;
    std::span<const ShaderParam> params() const { return params_; }

private:
    ShaderParam& slot(std::string_view name, ParamType type);
    std::vector<ShaderParam> params_;
};

using ShaderMaterialRef = std::shared_ptr<ShaderMaterial>;

}  // namespace plat
