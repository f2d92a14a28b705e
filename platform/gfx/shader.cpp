/*
 * Holds shader source text and the named parameters set for it; nothing is compiled here. The
 * set_param() overloads go through slot(), which keeps one entry per name, and the getters look
 * entries up through param() and check the type before reading.
 */
#include "platform/gfx/shader.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace plat {

std::shared_ptr<Shader> Shader::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The caller gets null here, but a file that opens is not checked for valid GLSL.
    if (!in) {
        std::fprintf(stderr, "shader: cannot open %s\n", path.c_str());
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return from_source(ss.str(), path);
}

std::shared_ptr<Shader> Shader::from_source(std::string source, std::string name) {
    return std::make_shared<Shader>(std::move(source), std::move(name));
}

// The returned reference lasts only until another parameter is added, since params_ may then
// reallocate.
ShaderParam& ShaderMaterial::slot(std::string_view name, ParamType type) {
    for (auto& p : params_)
        if (p.name == name) {
            p.type = type;
            // Dropping the texture releases its shared reference once the name holds numbers. Old
            // numbers in v stay, so readers must go by type.
            if (type != ParamType::Texture) p.texture.reset();
            return p;
        }
    ShaderParam& p = params_.emplace_back();
    p.name = std::string(name);
    p.type = type;
    return p;
}

void ShaderMaterial::set_param(std::string_view name, float v) {
    ShaderParam& p = slot(name, ParamType::Float);
    p.v[0] = v;
}

void ShaderMaterial::set_param(std::string_view name, Vec2 v) {
    ShaderParam& p = slot(name, ParamType::Vec2);
    p.v[0] = v.x;
    p.v[1] = v.y;
}

void ShaderMaterial::set_param(std::string_view name, Color c) {
    ShaderParam& p = slot(name, ParamType::Vec4);
    p.v[0] = c.r;
    p.v[1] = c.g;
    p.v[2] = c.b;
    p.v[3] = c.a;
}

void ShaderMaterial::set_param(std::string_view name, TextureRef t) {
    ShaderParam& p = slot(name, ParamType::Texture);
    p.texture = std::move(t);
}

const ShaderParam* ShaderMaterial::param(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

float ShaderMaterial::get_float(std::string_view name, float fallback) const {
    const ShaderParam* p = param(name);
    // Types are not converted: a name last set as a Vec2 yields the fallback, not its x.
    return p && p->type == ParamType::Float ? p->v[0] : fallback;
}

const Texture* ShaderMaterial::texture_param(std::string_view name) const {
    const ShaderParam* p = param(name);
    return p && p->type == ParamType::Texture ? p->texture.get() : nullptr;
}

}  // namespace plat
