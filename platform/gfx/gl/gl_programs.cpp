#include "platform/gfx/gl/gl_programs.hpp"

#include <cstdio>
#include <cstdlib>

namespace plat::gl {

GLint Program::loc(std::string_view name) const {
    const Uniform* u = find(name);
    return u ? u->location : -1;
}

const Uniform* Program::find(std::string_view name) const {
    for (auto& u : uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

std::string first_log_error(const std::string& log, int* line) {
    *line = 0;
    std::string_view rest(log.c_str());  // the driver's log ends with a NUL
    std::string_view first_text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view l = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (first_text.empty() && !l.empty()) first_text = l;
        // Mesa: "0:12(7): error: ...", ANGLE: "ERROR: 0:12: '...' : ..."
        std::size_t at = l.find("0:");
        if (at == std::string_view::npos || l.find("rror") == std::string_view::npos) continue;
        std::size_t p = at + 2, q = p;
        while (q < l.size() && l[q] >= '0' && l[q] <= '9') ++q;
        if (q == p) continue;
        *line = std::atoi(std::string(l.substr(p, q - p)).c_str());
        std::size_t colon = l.find(':', q);
        std::string_view msg = colon == std::string_view::npos ? l.substr(q) : l.substr(colon + 1);
        while (!msg.empty() && msg.front() == ' ') msg.remove_prefix(1);
        return std::string(msg);
    }
    return first_text.empty() ? std::string("unknown error") : std::string(first_text);
}

static GLuint compile(GLenum type, const std::string& src, const std::string& name) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(std::size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    int line = 0;
    std::string msg = first_log_error(log, &line);
    if (line > 0) std::fprintf(stderr, "shader: %s:%d: %s\n", name.c_str(), line, msg.c_str());
    else std::fprintf(stderr, "shader: %s: %s\n", name.c_str(), msg.c_str());
    glDeleteShader(s);
    return 0;
}

Program build_program(const std::string& vs, const std::string& fs, const std::string& name) {
    Program prog;
    GLuint v = compile(GL_VERTEX_SHADER, vs, name + " (vertex)");
    if (!v) return prog;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, name);
    if (!f) {
        glDeleteShader(v);
        return prog;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_uv");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(std::size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        std::fprintf(stderr, "shader: %s: link failed: %s\n", name.c_str(), log.substr(0, log.find('\n')).c_str());
        glDeleteProgram(p);
        return prog;
    }
    prog.id = p;
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei n = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, GLuint(i), sizeof buf, &n, &size, &type, buf);
        Uniform u;
        u.name.assign(buf, std::size_t(n));
        if (auto br = u.name.find('['); br != std::string::npos) u.name.resize(br);
        u.location = glGetUniformLocation(p, buf);
        u.type = type;
        prog.uniforms.push_back(std::move(u));
    }
    prog.proj = prog.loc("u_proj");
    prog.tex = prog.loc("u_tex");
    prog.normal = prog.loc("u_normal");
    return prog;
}

const char* const VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec4 u_proj;  // frame units to clip space: xy scale, zw offset
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";

const char* const SPRITE_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 frag_color;
void main() {
    frag_color = texture(u_tex, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
}
)";

// Untextured shapes: no texture read at all (software rasterisers pay dearly for one).
const char* const SOLID_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = vec4(v_color.rgb * v_color.a, v_color.a);
}
)";

// The normal target of a lit layer, at the light target's resolution, holds the surface
// normal of normal-mapped sprites in frame orientation (x right, y down), flat elsewhere.
// A normal map stores x along the texture's u and y up (against v); the screen-space
// derivatives of the texture coordinates turn it with the sprite, so flips, rotations
// and scales need no extra vertex data.
const char* const NORMAL_FRAGMENT = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform sampler2D u_normal;
out vec4 frag_normal;
void main() {
    float a = texture(u_tex, v_uv).a * v_color.a;
    vec3 t = texture(u_normal, v_uv).xyz * 2.0 - 1.0;
    vec2 n = vec2(t.x, -t.y);
    mat2 J = mat2(dFdx(v_uv), -dFdy(v_uv));  // window y runs up, frame y down
    if (abs(determinant(J)) > 1e-14 && dot(n, n) > 1e-5) {
        vec2 s = inverse(J) * n;
        float l = length(s);
        n = l > 0.0 ? s * (length(n) / l) : vec2(0.0);
    } else {
        n = vec2(0.0);
    }
    frag_normal = vec4(n * 0.5 + 0.5, 0.0, 1.0) * a;
}
)";

// Lit items in a lit layer: their colour (already under the layer's tint) times
// 1 + light / tint, that is colour × tint + albedo × light. The light target holds half
// the light at a lower resolution; it was drawn before the items.
#define MK_LIGHT_FACTOR                                                                   \
    "uniform sampler2D u_lights;\n"                                                       \
    "uniform vec3 u_inv_tint;\n"                                                          \
    "uniform vec2 u_target_size;\n"                                                       \
    "vec3 mk_light_factor() {\n"                                                          \
    "    vec3 l = texture(u_lights, gl_FragCoord.xy / u_target_size).rgb;\n"              \
    "    return 1.0 + l * 2.0 * u_inv_tint;\n"                                            \
    "}\n"

const char* const LIGHT_FACTOR = MK_LIGHT_FACTOR;

const char* const SPRITE_LIT_FRAGMENT = "#version 300 es\nprecision mediump float;\n" MK_LIGHT_FACTOR R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 frag_color;
void main() {
    vec4 c = texture(u_tex, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
    frag_color = vec4(c.rgb * mk_light_factor(), c.a);
}
)";

const char* const SOLID_LIT_FRAGMENT = "#version 300 es\nprecision mediump float;\n" MK_LIGHT_FACTOR R"(
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = vec4(v_color.rgb * v_color.a * mk_light_factor(), v_color.a);
}
)";

// The light pass without the packaged shader: falloff and shadow, no normal maps.
const char* const LIGHT_FALLBACK = R"(precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_light;
uniform sampler2D u_shadow;
uniform float u_shadow_row;
uniform float u_shadow_bins;
uniform vec2 u_light_size;
uniform float u_radius;
out vec4 frag_color;
void main() {
    vec2 local = (v_uv - 0.5) * u_light_size;
    float shadow = 1.0;
    if (u_shadow_row >= 0.0) {
        int bin = int((atan(local.y, local.x) / 6.28318530718 + 0.5) * u_shadow_bins) % int(u_shadow_bins);
        float occ = texelFetch(u_shadow, ivec2(bin, int(u_shadow_row)), 0).r;
        shadow = 1.0 - smoothstep(occ, occ + 0.02, length(local) / u_radius);
    }
    frag_color = vec4(v_color.rgb * texture(u_light, v_uv).rgb * shadow * 0.5, 0.0);
}
)";

// The layers are laid over one another as the blend would, premultiplied: each one's
// colour plus what lies below times (1 - its alpha). Texture coordinates are affine in the
// pixel's position: u = x m.x + m.z, v = y m.y + m.w. Without BENEATH the result is
// blended over the frame, with it it is the whole pixel.
const char* const VEIL_COMPOSITE_FRAGMENT = R"(
precision highp float;
uniform sampler2D u_beneath;
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform vec4 u_veil;      // premultiplied
uniform float u_through;  // 1 - the veil's alpha
uniform vec4 u_frame;     // the viewport's origin and 1 / its size, in pixels
uniform vec4 u_map0;
uniform vec4 u_map1;
uniform vec4 u_color0;
uniform vec4 u_color1;
out vec4 frag_color;
void main() {
    vec2 p = gl_FragCoord.xy;
    vec4 acc = u_veil;
#if BENEATH
    acc += texture(u_beneath, (p - u_frame.xy) * u_frame.zw) * u_through;
#endif
#if LAYERS > 0
    vec4 s = texture(u_tex0, p * u_map0.xy + u_map0.zw) * u_color0;
    acc = s + acc * (1.0 - s.a);
#endif
#if LAYERS > 1
    s = texture(u_tex1, p * u_map1.xy + u_map1.zw) * u_color1;
    acc = s + acc * (1.0 - s.a);
#endif
    frag_color = acc;
}
)";

}  // namespace plat::gl
