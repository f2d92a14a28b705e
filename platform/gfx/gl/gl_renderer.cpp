#include "platform/gfx/gl/gl_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/gfx/gl/gl_api.hpp"
#include "platform/gfx/gl/gl_programs.hpp"
#include "platform/gfx/gl/gl_view3d.hpp"
#include "platform/gfx/shader.hpp"
#include "platform/gfx/shadow_map.hpp"
#include "platform/gfx/tessellate.hpp"

namespace plat {

namespace {

// Resources outlive neither their context nor its renderer: once the renderer is
// gone (and with it, in practice, the context), their destructors skip GL calls.
struct Device {
    bool alive = true;
};

struct GlTexture final : GpuResource {
    std::shared_ptr<Device> device;
    GLuint id = 0;
    bool premultiplied = true;
    bool repeat = false;
    CoverageHull hull;  // where the image has coverage, found at upload
    std::uint64_t serial = 0;  // this renderer's count of textures made, never used twice
    ~GlTexture() override {
        if (id && device && device->alive) glDeleteTextures(1, &id);
    }
};

struct GlShader final : GpuResource {
    std::shared_ptr<Device> device;
    gl::Program variant[2];  // unlit, lit (its colour takes the layer's light)
    bool tried[2] = {false, false};
    ~GlShader() override {
        if (!device || !device->alive) return;
        for (auto& v : variant)
            if (v.id) glDeleteProgram(v.id);
    }
};

struct Target {
    GLuint fbo = 0;
    GLuint tex[2] = {0, 0};
    int w = 0, h = 0, attachments = 0;
};

struct Scissor {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Scissor&) const = default;
};

struct BatchState {
    const Texture* texture = nullptr;
    bool repeat = false;
    bool lit = false;
    bool operator==(const BatchState&) const = default;
};

constexpr GLenum SCRATCH_UNIT = GL_TEXTURE7;  // uploads and parameter changes, away from bound units
constexpr int LIGHT_UNIT = 6;                 // a lit layer's light target, bound while its items draw
// Lights are gathered at a quarter of the resolution (each way): light varies slowly, and a
// software rasteriser spends most of a lit frame on the light pass.
constexpr int LIGHT_DOWNSCALE = 4;
constexpr float LIGHT_HEIGHT = 0.3f;  // of the light's radius, above the picture plane
// A full-frame fill at least VEIL_ALPHA opaque is a veil: it and the full-frame textures
// right over it (an overlay's grain and vignette) are drawn in one pass. What lies beneath
// it shows at (1 - alpha) of its strength: beneath an opaque veil nothing is drawn, and
// beneath one of at least HALF_BENEATH_ALPHA (too dark for its detail to show) it is drawn
// at half the resolution each way and scaled up, a quarter of the pixels.
constexpr float VEIL_ALPHA = 0.88f;
constexpr float HALF_BENEATH_ALPHA = 0.96f;

Image white_image() {
    Image img(1, 1, 4);
    img.pixels = {255, 255, 255, 255};
    return img;
}

}  // namespace

struct GlRenderer::Impl {
    std::shared_ptr<Device> device = std::make_shared<Device>();
    GlRendererOptions options;
    bool ok = false;
    gl::Program sprite, solid, sprite_lit, solid_lit, normal, light;
    gl::Program veil_composite[2][3];  // [what lies beneath drawn][full-frame textures over the veil]
    bool veil_tried[2][3] = {};
    GLuint vao = 0, vbo = 0, ibo = 0, shadow_tex = 0;
    Texture white{white_image()};
    Mesh mesh;
    Tessellator tess{mesh};
    std::vector<Font::GlyphQuad> glyphs;
    std::vector<Color> colors;
    std::vector<float> shadow_rows;
    std::vector<int> shadow_row_of;
    std::vector<std::uint8_t> upload_buf;
    std::vector<Scissor> clip_stack;
    std::vector<const Texture*> atlases;
    // The kept frame; a lit layer's normals and light, at a quarter of the resolution each
    // way; what lies beneath a veil, at half.
    Target scene, normals, lightbuf, beneath;
    gl::View3DPass view3d;
    RenderStats stats;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::optional<double> time_override;
    bool keep_frames = false;
    int window_w = 0, window_h = 0;

    // The frame being drawn.
    ViewportFit fit;
    int target_w = 0, target_h = 0;
    GLuint target_fbo = 0;
    Scissor viewport;
    Scissor clip;
    BatchState state;
    bool lit_pass = false;  // drawing a lit layer's items: lit ones take the light target
    Color lit_tint;         // that layer's tint
    Transform2D light_xf;
    // What the draws write, for the stats: the clip in frame units, device pixels per frame
    // unit, and whether blending is on.
    Rect2 count_clip;
    float count_scale = 1;
    bool blending = true;

    explicit Impl(GlRendererOptions o) : options(std::move(o)), view3d(options.software_view_samples) {}

    ~Impl() {
        if (!ok) return;
        for (Target* t : {&scene, &normals, &lightbuf, &beneath, &reduced, &kept}) release_target(*t);
        for (auto* p : {&sprite, &solid, &sprite_lit, &solid_lit, &normal, &light})
            if (p->id) glDeleteProgram(p->id);
        for (auto& row : veil_composite)
            for (auto& p : row)
                if (p.id) glDeleteProgram(p.id);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        if (shadow_tex) glDeleteTextures(1, &shadow_tex);
    }

    double shader_time() const {
        if (time_override) return *time_override;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // --- set-up ----------------------------------------------------------------

    bool init() {
        sprite = gl::build_program(gl::VERTEX_SHADER, gl::SPRITE_FRAGMENT, "built-in sprite");
        solid = gl::build_program(gl::VERTEX_SHADER, gl::SOLID_FRAGMENT, "built-in solid");
        sprite_lit = gl::build_program(gl::VERTEX_SHADER, gl::SPRITE_LIT_FRAGMENT, "built-in lit sprite");
        solid_lit = gl::build_program(gl::VERTEX_SHADER, gl::SOLID_LIT_FRAGMENT, "built-in lit solid");
        normal = gl::build_program(gl::VERTEX_SHADER, gl::NORMAL_FRAGMENT, "built-in sprite normal");
        for (auto* p : {&sprite, &solid, &sprite_lit, &solid_lit, &normal})
            if (!p->id) return false;
        auto file = Shader::load(options.sprite_shader_path);
        if (file) light = gl::build_program(gl::VERTEX_SHADER, fragment_source(file->source(), false), file->name());
        if (!light.id) {
            light = gl::build_program(gl::VERTEX_SHADER, std::string("#version 300 es\n") + gl::LIGHT_FALLBACK,
                                      "built-in light");
            if (!light.id) return false;
        }
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
        glGenTextures(1, &shadow_tex);
        glBindTexture(GL_TEXTURE_2D, shadow_tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return true;
    }

    // A packaged fragment shader behind our #version line; its own lines keep their numbers.
    static std::string fragment_source(const std::string& body, bool with_prelude, bool lit = false) {
        std::string src = "#version 300 es\n";
        if (with_prelude) {
            src += "precision highp float;\nin vec2 v_uv;\nin vec4 v_color;\nuniform float u_time;\n"
                   "uniform vec2 u_rect_size;\nlayout(location = 0) out vec4 frag_color;\n";
            if (lit) src += gl::LIGHT_FACTOR;
            src += "#define main mk_user_main\n";
        }
        src += "#line 1\n";
        // A #version line of the file's own is dropped (the line stays, empty).
        std::size_t pos = 0;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t' || body[pos] == '\n' || body[pos] == '\r')) ++pos;
        if (body.compare(pos, 8, "#version") == 0) {
            std::size_t eol = body.find('\n', pos);
            src += body.substr(0, pos);
            src += "//";
            src += body.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
            if (eol != std::string::npos) src += body.substr(eol);
        } else {
            src += body;
        }
        if (with_prelude) {
            src += "\n#undef main\nvoid main() {\n    mk_user_main();\n    frag_color.rgb *= frag_color.a;\n";
            if (lit) src += "    frag_color.rgb *= mk_light_factor();\n";
            src += "}\n";
        }
        return src;
    }

    // --- resources ---------------------------------------------------------------

    GlTexture& resource(const Texture& t) {
        auto* g = dynamic_cast<GlTexture*>(t.gpu.get());
        if (!g || g->device != device) {
            auto fresh = std::make_unique<GlTexture>();
            fresh->device = device;
            fresh->serial = ++textures_made;
            glGenTextures(1, &fresh->id);
            g = fresh.get();
            t.gpu = std::move(fresh);
            t.gpu_version = 0;
        }
        return *g;
    }

    void upload(const Texture& t, GlTexture& g, bool premultiply) {
        const Image& img = t.image();
        const int w = std::max(1, img.width), h = std::max(1, img.height);
        upload_buf.assign(std::size_t(w) * h * 4, 0);
        if (!img.empty()) {
            const bool coverage = t.options().coverage;
            const std::uint8_t* src = img.pixels.data();
            std::uint8_t* dst = upload_buf.data();
            for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i, dst += 4, src += img.channels) {
                switch (img.channels) {
                    case 1:
                        if (coverage) { dst[0] = dst[1] = dst[2] = 255; dst[3] = src[0]; }
                        else { dst[0] = dst[1] = dst[2] = src[0]; dst[3] = 255; }
                        break;
                    case 2: dst[0] = dst[1] = dst[2] = src[0]; dst[3] = src[1]; break;
                    case 3: dst[0] = src[0]; dst[1] = src[1]; dst[2] = src[2]; dst[3] = 255; break;
                    default: std::memcpy(dst, src, 4); break;
                }
                if (premultiply && dst[3] != 255)
                    for (int k = 0; k < 3; ++k) dst[k] = std::uint8_t((dst[k] * dst[3] + 127) / 255);
            }
        }
        glActiveTexture(SCRATCH_UNIT);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload_buf.data());
        const GLint filter = t.options().filter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        g.repeat = !t.options().repeat;  // forces the wrap mode below
        set_wrap(g, t.options().repeat);
        g.premultiplied = premultiply;
        g.hull = coverage_hull(img, t.options().coverage);
        t.gpu_version = t.version();
    }

    void set_wrap(GlTexture& g, bool repeat) {
        if (g.repeat == repeat) return;
        glActiveTexture(SCRATCH_UNIT);
        glBindTexture(GL_TEXTURE_2D, g.id);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.repeat = repeat;
    }

    // Uploads the texture if it changed (normal maps keep straight values).
    GlTexture& prepare(const Texture& t, bool as_normal) {
        GlTexture& g = resource(t);
        if (t.gpu_version != t.version() || g.premultiplied == as_normal) upload(t, g, !as_normal);
        return g;
    }

    void bind(int unit, const Texture& t, bool repeat) {
        auto* g = dynamic_cast<GlTexture*>(t.gpu.get());
        if (g) set_wrap(*g, repeat || t.options().repeat);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, g ? g->id : 0);
    }

    void ensure_target(Target& t, int w, int h, int attachments, GLint filter = GL_NEAREST) {
        if (t.fbo && t.w == w && t.h == h && t.attachments == attachments) return;
        release_target(t);
        t.w = w;
        t.h = h;
        t.attachments = attachments;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        for (int i = 0; i < attachments; ++i) {
            glGenTextures(1, &t.tex[i]);
            glBindTexture(GL_TEXTURE_2D, t.tex[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, t.tex[i], 0);
        }
        const GLenum bufs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(attachments, bufs);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::fprintf(stderr, "gl: off-screen target %dx%d is incomplete\n", w, h);
    }

    void release_target(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        for (GLuint& id : t.tex)
            if (id) glDeleteTextures(1, &id);
        t = {};
    }

    // --- batching ------------------------------------------------------------------

    bool is_atlas(const Texture* t) const {
        for (auto* a : atlases)
            if (a == t) return true;
        return false;
    }

    // Untextured batches (white) read no texture; lit ones read the light target.
    const gl::Program& batch_program() const {
        const bool untextured = state.texture == &white;
        if (lit_pass && state.lit) return untextured ? solid_lit : sprite_lit;
        return untextured ? solid : sprite;
    }

    // The light target and the tint of the lit layer being drawn, for a lit program.
    void set_light_uniforms(const gl::Program& p) {
        glUniform1i(p.loc("u_lights"), LIGHT_UNIT);
        auto inverse = [](float t) { return 1.0f / std::max(t, 1.0f / 255.0f); };
        glUniform3f(p.loc("u_inv_tint"), inverse(lit_tint.r), inverse(lit_tint.g), inverse(lit_tint.b));
        glUniform2f(p.loc("u_target_size"), float(target_w), float(target_h));
    }

    void set_common_uniforms(const gl::Program& p) {
        const Vec2 l = fit.logical;
        glUniform4f(p.proj, 2.0f / l.x, -2.0f / l.y, -1.0f, 1.0f);
    }

    void apply_scissor(const Scissor& s) {
        glScissor(s.x, s.y, std::max(0, s.w), std::max(0, s.h));
        count_clip = logical_of(s);
    }

    // A scissor rectangle (device pixels, y up) in frame units.
    Rect2 logical_of(const Scissor& s) const {
        const float top = float(target_h - s.y - s.h);
        return {(float(s.x) - fit.offset.x) / fit.scale, (top - fit.offset.y) / fit.scale, float(s.w) / fit.scale,
                float(s.h) / fit.scale};
    }

    void set_blending(bool on) {
        if (on == blending) return;
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        blending = on;
    }

    // The pixels of indices [first, first + count) inside the clip, added to the stats.
    void count_pixels(std::size_t first, std::size_t count) {
        const auto& v = mesh.vertices;
        const auto& ix = mesh.indices;
        float area = 0;
        for (std::size_t t = first; t + 3 <= first + count; t += 3)
            area += clipped_area(v[ix[t]].pos, v[ix[t + 1]].pos, v[ix[t + 2]].pos, count_clip);
        const double px = double(area) * count_scale * count_scale;
        (blending ? stats.pixels_blended : stats.pixels_opaque) += px;
    }

    void upload_and_draw(bool split_opaque = false) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STREAM_DRAW);
        if (split_opaque) draw_opaque_runs_unblended();
        else draw_range(0, mesh.indices.size());
        stats.vertices += mesh.vertices.size();
        mesh.clear();
    }

    void draw_range(std::size_t first, std::size_t count) {
        if (count == 0) return;
        count_pixels(first, count);
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
        stats.draw_calls += 1;
    }

    // Blending is most of a software rasteriser's cost per pixel. Solid triangles whose
    // three corners are fully opaque come out the same without it (premultiplied
    // ONE, ONE_MINUS_SRC_ALPHA with alpha 1 is a plain write), so long runs of them that
    // cover enough of the frame are drawn unblended. Order is kept: runs are drawn in
    // sequence, only the blend state changes between them.
    void draw_opaque_runs_unblended() {
        constexpr float MIN_RUN_AREA = 40000.0f;  // px²; smaller runs are not worth a draw call
        const auto& v = mesh.vertices;
        const auto& ix = mesh.indices;
        const float to_px = fit.scale * fit.scale;
        std::size_t done = 0;  // indices drawn so far (blended up to the current run)
        std::size_t i = 0;
        while (i < ix.size()) {
            auto opaque = [&](std::size_t t) {
                return v[ix[t]].color.a >= 1.0f && v[ix[t + 1]].color.a >= 1.0f && v[ix[t + 2]].color.a >= 1.0f;
            };
            if (!opaque(i)) { i += 3; continue; }
            std::size_t end = i;
            float area = 0;
            while (end < ix.size() && opaque(end)) {
                const Vec2 a = v[ix[end]].pos, b = v[ix[end + 1]].pos, c = v[ix[end + 2]].pos;
                area += std::fabs((b - a).cross(c - a)) * 0.5f;
                end += 3;
            }
            if (area * to_px >= MIN_RUN_AREA) {
                draw_range(done, i - done);
                set_blending(false);
                draw_range(i, end - i);
                set_blending(true);
                done = end;
            }
            i = end;
        }
        draw_range(done, ix.size() - done);
    }

    void flush() {
        if (mesh.indices.empty()) {
            mesh.clear();
            return;
        }
        const gl::Program& p = batch_program();
        glUseProgram(p.id);
        set_common_uniforms(p);
        if (state.texture != &white) {
            bind(0, *state.texture, state.repeat);
            glUniform1i(p.tex, 0);
        }
        if (lit_pass && state.lit) set_light_uniforms(p);
        apply_scissor(clip);
        upload_and_draw(state.texture == &white);
    }

    void set_state(const BatchState& s) {
        if (s == state) return;
        flush();
        state = s;
        if (s.texture && s.texture != &white) prepare(*s.texture, false);
    }

    // Untextured shapes join a text batch (through the atlas's solid texel) or use white.
    void use_solid(bool lit) {
        lit = lit && lit_pass;
        if (state.texture && is_atlas(state.texture) && !state.repeat && state.lit == lit) {
            const Image& img = state.texture->image();
            tess.set_solid_uv({1.5f / float(img.width), 1.5f / float(img.height)});
            return;
        }
        set_state({&white, false, lit});
        tess.set_solid_uv({0.5f, 0.5f});
    }

    void set_clip(const Scissor& s) {
        if (s == clip) return;
        flush();
        clip = s;
    }

    Scissor scissor_of(Rect2 r, const Transform2D& xf) const {
        Vec2 c[4] = {xf.apply(r.position), xf.apply({r.right(), r.top()}), xf.apply(r.end()),
                     xf.apply({r.left(), r.bottom()})};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (Vec2 p : c) {
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
        auto dx = [&](float x) { return int(std::lround(fit.offset.x + x * fit.scale)); };
        auto dy = [&](float y) { return target_h - int(std::lround(fit.offset.y + y * fit.scale)); };
        Scissor s{dx(x0), dy(y1), dx(x1) - dx(x0), dy(y0) - dy(y1)};
        // Inside the current clip.
        int l = std::max(s.x, clip.x), b = std::max(s.y, clip.y);
        int r2 = std::min(s.x + s.w, clip.x + clip.w), t = std::min(s.y + s.h, clip.y + clip.h);
        return {l, b, std::max(0, r2 - l), std::max(0, t - b)};
    }

    // --- commands ---------------------------------------------------------------------

    // A filled rect, texture or shader rect over the whole frame (and the clip): a wash,
    // a veil, a stretched overlay.
    bool covers_frame(const DrawCmd& cmd, const Transform2D& xf) const {
        if (!(cmd.kind == DrawKind::Texture || cmd.kind == DrawKind::Shader || (cmd.kind == DrawKind::Rect && cmd.filled)))
            return false;
        if (xf.b != 0 || xf.c != 0) return false;
        const Vec2 a = xf.apply(cmd.rect.position), b = xf.apply(cmd.rect.end());
        const Rect2 frame{{0, 0}, fit.logical}, drawn = logical_of(clip).intersection(
                                                    {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}});
        constexpr float SLACK = 0.5f;  // frame units: rounding of the clip to whole pixels
        return drawn.left() <= SLACK && drawn.top() <= SLACK && drawn.right() >= frame.right() - SLACK &&
               drawn.bottom() >= frame.bottom() - SLACK;
    }

    // The layer's commands [first, end) (indices where no clip is pushed).
    void draw_commands(const LayerRecording& layer, Color tint, std::size_t first = 0,
                       std::size_t end = std::size_t(-1)) {
        const Canvas& cv = layer.canvas;
        clip_stack.clear();
        clip = viewport;
        state = {};
        const auto commands = cv.commands();
        for (std::size_t i = first; i < std::min(end, commands.size()); ++i) {
            const DrawCmd& cmd = commands[i];
            const Transform2D xf = layer.transform * cmd.xf;
            const Color c = cmd.color * tint;
            // A fully transparent paint leaves the frame as it is (a finished fade): skipped.
            // A shader rect may paint whatever its colour, and clips and 3D views are not paints.
            if (c.a <= 0 && cmd.kind != DrawKind::Shader && cmd.kind != DrawKind::View3D &&
                cmd.kind != DrawKind::ClipPush && cmd.kind != DrawKind::ClipPop)
                continue;
            tess.set_transform(xf, fit.scale);
            if (covers_frame(cmd, xf)) stats.fullscreen_passes += 1;
            switch (cmd.kind) {
                case DrawKind::Rect:
                    use_solid(cmd.lit);
                    if (cmd.filled) tess.rect(cmd.rect, c);
                    else tess.rect_outline(cmd.rect, c, cmd.width);
                    break;
                case DrawKind::Panel: {
                    PanelStyle s = cv.style(cmd);
                    s.face = s.face * c;
                    s.border = s.border * c;
                    s.shadow = s.shadow * c;
                    use_solid(cmd.lit);
                    tess.panel(cmd.rect, s);
                    break;
                }
                case DrawKind::Circle:
                    use_solid(cmd.lit);
                    if (cmd.filled) tess.circle(cmd.rect.position, cmd.radius, c);
                    else tess.circle_outline(cmd.rect.position, cmd.radius, c, cmd.width);
                    break;
                case DrawKind::Polygon: {
                    use_solid(cmd.lit);
                    auto per_point = cv.colors(cmd);
                    if (per_point.empty()) {
                        tess.polygon(cv.points(cmd), c);
                    } else {
                        colors.assign(per_point.begin(), per_point.end());
                        for (Color& pc : colors) pc = pc * tint;
                        tess.polygon(cv.points(cmd), colors);
                    }
                    break;
                }
                case DrawKind::Polyline:
                    use_solid(cmd.lit);
                    tess.polyline(cv.points(cmd), c, cmd.width, cmd.closed);
                    break;
                case DrawKind::Line: {
                    auto pts = cv.points(cmd);
                    use_solid(cmd.lit);
                    if (pts.size() == 2) tess.line(pts[0], pts[1], c, cmd.width);
                    break;
                }
                case DrawKind::Texture:
                    if (!cmd.texture) break;
                    set_state({cmd.texture, cmd.tile, lit_pass && cmd.lit});
                    texture_quad(cmd, c);
                    break;
                case DrawKind::Text: draw_text(cv, cmd, xf, c); break;
                case DrawKind::Shader: draw_shader_rect(cmd, xf, c); break;
                case DrawKind::View3D: draw_view3d(cmd, xf, c); break;
                case DrawKind::ClipPush:
                    clip_stack.push_back(clip);
                    set_clip(scissor_of(cmd.rect, xf));
                    break;
                case DrawKind::ClipPop:
                    if (!clip_stack.empty()) {
                        set_clip(clip_stack.back());
                        clip_stack.pop_back();
                    }
                    break;
            }
        }
        flush();
    }

    // A texture quad drawn only over the part of it that has coverage (transparent borders
    // and corners, a round glow's corners, cost a software rasteriser as much as the rest).
    void texture_quad(const DrawCmd& cmd, Color c) {
        const auto* g = dynamic_cast<const GlTexture*>(cmd.texture->gpu.get());
        const Rect2& uv = cmd.uv;
        const bool inside = std::min(uv.left(), uv.right()) >= 0 && std::max(uv.left(), uv.right()) <= 1 &&
                            std::min(uv.top(), uv.bottom()) >= 0 && std::max(uv.top(), uv.bottom()) <= 1;
        if (g && !cmd.tile && !cmd.texture->options().repeat && inside) {
            std::array<Vec2, 12> pts;
            const int n = clip_to_hull(uv, cmd.texture->size(), g->hull, pts);
            if (n == 0) return;  // nothing of it is covered
            float area = 0;
            for (int i = 0; i < n; ++i) area += pts[i].cross(pts[(i + 1) % n]);
            constexpr float WORTH = 0.9f;  // of the quad: below it the outline pays for its triangles
            if (std::fabs(area) * 0.5f < WORTH * std::fabs(uv.size.x * uv.size.y)) {
                tess.quad_part(cmd.rect, uv, {pts.data(), std::size_t(n)}, c);
                return;
            }
        }
        tess.quad(cmd.rect, uv, c);
    }

    void draw_text(const Canvas& cv, const DrawCmd& cmd, const Transform2D& xf, Color c) {
        if (!cmd.font) return;
        const Texture* atlas = cmd.font->atlas().get();
        if (!is_atlas(atlas)) atlases.push_back(atlas);
        glyphs.clear();
        cmd.font->layout(cv.text(cmd), cmd.size, cmd.rect.position, fit.scale * xf.scale_factor(), glyphs);
        set_state({atlas, false, lit_pass && cmd.lit});
        if (atlas->gpu_version != atlas->version()) {
            // New glyphs: what is batched so far was laid out on the old atlas.
            flush();
            prepare(*atlas, false);
        }
        for (const auto& q : glyphs) tess.quad(q.rect, q.uv, c);
    }

    void draw_shader_rect(const DrawCmd& cmd, const Transform2D& xf, Color c) {
        const ShaderMaterial* m = cmd.material;
        const bool lit = lit_pass && cmd.lit;
        const gl::Program* p = m && m->shader ? shader_program(*m->shader, lit) : nullptr;
        if (!p) {  // missing or broken shader: the rect in its flat colour
            use_solid(cmd.lit);
            tess.rect(cmd.rect, c);
            return;
        }
        flush();
        // Below the full resolution only where the picture stays upright and unlit.
        if (const gl::Program* r = reduced_program(cmd, xf, lit)) {
            draw_shader_rect_reduced(cmd, xf, c, *r);
            return;
        }
        tess.set_solid_uv({0, 0});
        tess.quad(cmd.rect, {0, 0, 1, 1}, c);
        const bool blended = blending;
        if (m->opaque && c.a >= 1) set_blending(false);  // the same pixels without the blend's cost
        run_shader(cmd, *p, *m, lit);
        set_blending(blended);
    }

    // The shader over the whole of the rect queued in the mesh, with its parameters.
    void run_shader(const DrawCmd& cmd, const gl::Program& program, const ShaderMaterial& material, bool lit) {
        const gl::Program* p = &program;
        const ShaderMaterial* m = &material;
        glUseProgram(p->id);
        set_common_uniforms(*p);
        glUniform1f(p->loc("u_time"), float(shader_time()));
        glUniform2f(p->loc("u_rect_size"), cmd.rect.size.x, cmd.rect.size.y);
        if (lit) set_light_uniforms(*p);
        int unit = 1;
        for (const auto& u : p->uniforms) {
            const ShaderParam* sp = m->param(u.name);
            if (u.type == GL_SAMPLER_2D) {
                const Texture* t = sp && sp->texture ? sp->texture.get() : &white;
                prepare(*t, false);
                bind(unit, *t, false);
                glUniform1i(u.location, unit++);
                continue;
            }
            if (!sp || sp->type == ParamType::Texture) continue;
            switch (u.type) {
                case GL_FLOAT: glUniform1f(u.location, sp->v[0]); break;
                case GL_FLOAT_VEC2: glUniform2f(u.location, sp->v[0], sp->v[1]); break;
                case GL_FLOAT_VEC3: glUniform3f(u.location, sp->v[0], sp->v[1], sp->v[2]); break;
                case GL_FLOAT_VEC4: glUniform4f(u.location, sp->v[0], sp->v[1], sp->v[2], sp->v[3]); break;
                default: break;
            }
        }
        apply_scissor(clip);
        upload_and_draw();
        state = {};  // the next primitive starts a fresh batch
    }

    Target reduced;  // a shader rect drawn below the full resolution

    // The shader of a rect to draw below the full resolution (upright and unlit), or null.
    const gl::Program* reduced_program(const DrawCmd& cmd, const Transform2D& xf, bool lit) {
        const ShaderMaterial* m = cmd.material;
        if (lit || !m || !m->shader || !(m->resolution < 1) || xf.b != 0 || xf.c != 0 || xf.a <= 0 || xf.d <= 0)
            return nullptr;
        return shader_program(*m->shader, false);
    }

    // A reduced shader rect's size: its frame units and the target's pixels.
    void reduced_size(const DrawCmd& cmd, const Transform2D& xf, Vec2& box, float& px, int& w, int& h) const {
        const Vec2 a = xf.apply(cmd.rect.position), b = xf.apply(cmd.rect.end());
        box = {b.x - a.x, b.y - a.y};
        px = fit.scale * std::max(cmd.material->resolution, 1.0f / 16.0f);
        w = std::max(1, int(std::ceil(box.x * px)));
        h = std::max(1, int(std::ceil(box.y * px)));
    }

    // The frame's own target and state, after a picture of its own was drawn.
    void back_to_frame() {
        glBindFramebuffer(GL_FRAMEBUFFER, target_fbo);
        glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
        glBindVertexArray(vao);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        blending = true;
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (lit_pass) {  // a 3D view's pass may have used the light target's unit
            glActiveTexture(GLenum(GL_TEXTURE0 + LIGHT_UNIT));
            glBindTexture(GL_TEXTURE_2D, lightbuf.tex[0]);
        }
        state = {};
    }

    // Drawing into an off-screen target of w x h with its own fit: the frame's fit, viewport,
    // clip and target are back (and bound) when the scope ends.
    struct TargetScope {
        Impl& r;
        const ViewportFit fit;
        const Scissor viewport, clip;
        const GLuint fbo;
        const int w, h;
        TargetScope(Impl& r, const Target& t, const ViewportFit& f, int tw, int th)
            : r(r), fit(r.fit), viewport(r.viewport), clip(r.clip), fbo(r.target_fbo), w(r.target_w), h(r.target_h) {
            r.fit = f;
            r.viewport = r.clip = {0, 0, tw, th};
            r.target_fbo = t.fbo;
            r.target_w = tw;
            r.target_h = th;
            r.count_scale = f.scale;
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glViewport(0, 0, tw, th);
        }
        ~TargetScope() {
            r.fit = fit;
            r.viewport = viewport;
            r.clip = clip;
            r.target_fbo = fbo;
            r.target_w = w;
            r.target_h = h;
            r.count_scale = fit.scale;
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
        }
        TargetScope(const TargetScope&) = delete;
        TargetScope& operator=(const TargetScope&) = delete;
    };

    // The shader over the whole of a target of w x h, every pixel written once: the target
    // stands for the rect, its frame units from (0, 0).
    void fill_reduced(const DrawCmd& cmd, Color c, const gl::Program& p, Target& t, Vec2 box, float px, int w, int h) {
        ensure_target(t, w, h, 1, GL_LINEAR);
        {
            ViewportFit f;
            f.scale = px;
            f.logical = box;
            f.window_px = {float(w), float(h)};
            const TargetScope into(*this, t, f, w, h);
            set_blending(false);
            tess.set_transform({}, fit.scale);
            tess.set_solid_uv({0, 0});
            tess.quad({{0, 0}, box}, {0, 0, 1, 1}, c);
            run_shader(cmd, p, *cmd.material, false);
        }
        back_to_frame();
    }

    // A shader rect at `resolution` of the frame's pixels each way, from a target of that
    // size (a quarter of the pixels at 0.5) drawn over the rect like a sprite, scaled up with
    // linear filtering. On a software rasteriser a shader's cost is its pixels; a soft sky
    // or glow looks the same.
    void draw_shader_rect_reduced(const DrawCmd& cmd, const Transform2D& xf, Color c, const gl::Program& p) {
        Vec2 box;
        float px = 0;
        int w = 0, h = 0;
        reduced_size(cmd, xf, box, px, w, h);
        fill_reduced(cmd, c, p, reduced, box, px, w, h);
        const bool blended = blending;
        set_blending(blended && !(cmd.material->opaque && c.a >= 1));
        // Its rows run bottom to top.
        glUseProgram(sprite.id);
        set_common_uniforms(sprite);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, reduced.tex[0]);
        glUniform1i(sprite.tex, 0);
        tess.set_transform(xf, fit.scale);
        tess.quad(cmd.rect, {0, 1, 1, -1}, Color::white());
        apply_scissor(clip);
        upload_and_draw();
        set_blending(blended);
        state = {};
    }

    // A 3D view: the scene into its own target at the rect's device size, then that image
    // into the frame like a sprite. A view wholly outside the clip is not rendered at all.
    void draw_view3d(const DrawCmd& cmd, const Transform2D& xf, Color c) {
        if (!cmd.scene3d) return;
        const Scissor on_frame = scissor_of(cmd.rect, xf);
        if (on_frame.w <= 0 || on_frame.h <= 0) return;
        const float px = fit.scale * xf.scale_factor();
        const int w = int(std::lround(cmd.rect.size.x * px)), h = int(std::lround(cmd.rect.size.y * px));
        if (w <= 0 || h <= 0) return;
        flush();
        const gl::View3DPass::Image img = view3d.render(*cmd.scene3d, w, h, stats);
        back_to_frame();
        if (!img.texture || img.w <= 0 || img.h <= 0) return;
        const bool lit = lit_pass && cmd.lit;
        const gl::Program& p = lit ? sprite_lit : sprite;
        glUseProgram(p.id);
        set_common_uniforms(p);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, img.texture);
        glUniform1i(p.tex, 0);
        if (lit) set_light_uniforms(p);
        // Only the part that holds the picture; the target's rows run bottom to top.
        const float fw = float(img.width), fh = float(img.height);
        const Rect2 part{cmd.rect.position.x + cmd.rect.size.x * float(img.x) / fw,
                         cmd.rect.position.y + cmd.rect.size.y * float(img.height - img.y - img.h) / fh,
                         cmd.rect.size.x * float(img.w) / fw, cmd.rect.size.y * float(img.h) / fh};
        tess.quad(part, {float(img.x) / fw, float(img.y + img.h) / fh, float(img.w) / fw, -float(img.h) / fh}, c);
        apply_scissor(clip);
        upload_and_draw();
    }

    const gl::Program* shader_program(const Shader& sh, bool lit) {
        if (sh.failed) return nullptr;
        auto* g = dynamic_cast<GlShader*>(sh.gpu.get());
        if (!g || g->device != device) {
            auto fresh = std::make_unique<GlShader>();
            fresh->device = device;
            g = fresh.get();
            sh.gpu = std::move(fresh);
        }
        const int v = lit ? 1 : 0;
        if (!g->tried[v]) {
            g->tried[v] = true;
            g->variant[v] = gl::build_program(gl::VERTEX_SHADER, fragment_source(sh.source(), true, lit), sh.name());
            if (!g->variant[v].id) sh.failed = true;
        }
        return g->variant[v].id ? &g->variant[v] : nullptr;
    }

    // --- layers ---------------------------------------------------------------------------

    void fullscreen_quad(Color c) {
        tess.set_transform({}, fit.scale);
        tess.set_solid_uv({0, 0});
        tess.rect({{0, 0}, fit.logical}, c);
    }

    // A lit layer in two steps. (1) At a quarter of the resolution each way: the normals
    // of its normal-mapped sprites (flat everywhere else), then each light adds to the
    // light target. (2) Its items, under its tint, straight into the frame: lit ones
    // multiply in the light where they are drawn, unlit ones keep the tint alone.
    void draw_lit_layer(const LayerRecording& layer, int w, int h) {
        constexpr int D = LIGHT_DOWNSCALE;
        const int lw = (w + D - 1) / D, lh = (h + D - 1) / D;
        glDisable(GL_SCISSOR_TEST);
        glViewport(viewport.x / D, viewport.y / D, (viewport.w + D - 1) / D, (viewport.h + D - 1) / D);
        count_clip = {{0, 0}, fit.logical};
        count_scale = fit.scale / D;
        ensure_target(normals, lw, lh, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, normals.fbo);
        glClearColor(0.5f, 0.5f, 0.0f, 1.0f);  // flat, fully covered
        glClear(GL_COLOR_BUFFER_BIT);
        draw_normals(layer);
        ensure_target(lightbuf, lw, lh, 1, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, lightbuf.fbo);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        draw_lights(layer, lw, lh);
        count_scale = fit.scale;
        glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
        glEnable(GL_SCISSOR_TEST);

        glBindFramebuffer(GL_FRAMEBUFFER, target_fbo);
        glActiveTexture(GLenum(GL_TEXTURE0 + LIGHT_UNIT));
        glBindTexture(GL_TEXTURE_2D, lightbuf.tex[0]);
        lit_pass = true;
        lit_tint = layer.tint;
        draw_commands(layer, layer.tint);
        lit_pass = false;
    }

    // The normal-mapped sprites of a lit layer into the normal target (one draw each;
    // a run has a handful). Items drawn over them later do not hide their normals: at
    // this resolution only a few pixels at an edge could tell.
    void draw_normals(const LayerRecording& layer) {
        bool ready = false;
        for (const DrawCmd& cmd : layer.canvas.commands()) {
            if (cmd.kind != DrawKind::Texture || !cmd.texture || !cmd.normal_map || !cmd.lit) continue;
            if (!ready) {
                glUseProgram(normal.id);
                set_common_uniforms(normal);
                glUniform1i(normal.tex, 0);
                glUniform1i(normal.normal, 1);
                ready = true;
            }
            prepare(*cmd.texture, false);
            prepare(*cmd.normal_map, true);
            bind(0, *cmd.texture, cmd.tile);
            bind(1, *cmd.normal_map, false);
            tess.set_transform(layer.transform * cmd.xf, fit.scale);
            tess.quad(cmd.rect, cmd.uv, cmd.color * layer.tint);
            upload_and_draw();
        }
    }

    // Each light adds to the light target over its own reach: a 16-sided polygon around
    // the light image's inscribed ellipse (light images fade out there).
    void light_polygon(const LightRecord& l, Vec2 size, Color c) {
        constexpr int SIDES = 16;
        const float grow = 1.0f / float(std::cos(PI / SIDES));
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const Transform2D& xf = light_xf;
        mesh.vertices.push_back({xf.apply(l.position), {0.5f, 0.5f}, c});
        for (int i = 0; i < SIDES; ++i) {
            double a = TAU * i / SIDES;
            Vec2 d{float(std::cos(a)) * grow, float(std::sin(a)) * grow};
            mesh.vertices.push_back({xf.apply(l.position + size * 0.5f * d), {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.y}, c});
        }
        for (std::uint32_t i = 0; i < SIDES; ++i)
            mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % SIDES});
    }

    void draw_lights(const LayerRecording& layer, int lw, int lh) {
        // Shadow maps of the lights that cast shadows, one row each.
        shadow_row_of.assign(layer.lights.size(), -1);
        int rows = 0;
        for (std::size_t i = 0; i < layer.lights.size(); ++i)
            if (layer.lights[i].shadows && !layer.occluders.empty()) shadow_row_of[i] = rows++;
        if (rows > 0) {
            shadow_rows.resize(std::size_t(rows) * SHADOW_BINS);
            for (std::size_t i = 0; i < layer.lights.size(); ++i) {
                if (shadow_row_of[i] < 0) continue;
                const LightRecord& l = layer.lights[i];
                build_shadow_map(l.position, l.radius, layer.occluder_points, layer.occluders,
                                 std::span<float>(shadow_rows.data() + std::size_t(shadow_row_of[i]) * SHADOW_BINS,
                                                  SHADOW_BINS));
            }
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, shadow_tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, SHADOW_BINS, rows, 0, GL_RED, GL_FLOAT, shadow_rows.data());
        }

        glUseProgram(light.id);
        set_common_uniforms(light);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, normals.tex[0]);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, shadow_tex);
        glUniform1i(light.loc("u_normal"), 1);
        glUniform1i(light.loc("u_light"), 2);
        glUniform1i(light.loc("u_shadow"), 3);
        glUniform2f(light.loc("u_screen_scale"), 1.0f / float(lw), 1.0f / float(lh));
        glUniform1f(light.loc("u_shadow_bins"), float(SHADOW_BINS));
        const GLint loc_size = light.loc("u_light_size"), loc_radius = light.loc("u_radius"),
                    loc_row = light.loc("u_shadow_row"), loc_height = light.loc("u_height");
        const Rect2 frame{{0, 0}, fit.logical};
        light_xf = layer.transform;
        for (std::size_t i = 0; i < layer.lights.size(); ++i) {
            const LightRecord& l = layer.lights[i];
            if (!l.texture || l.texture->width() <= 0) continue;
            const Vec2 size = l.texture->size() * l.texture_scale;
            // Cull lights whose reach misses the frame.
            Vec2 a = light_xf.apply(l.position - size * 0.5f), b = light_xf.apply(l.position + size * 0.5f);
            Rect2 on_frame{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
            if (!on_frame.intersects(frame)) continue;
            prepare(*l.texture, false);
            bind(2, *l.texture, false);
            glUniform2f(loc_size, size.x, size.y);
            glUniform1f(loc_radius, std::max(l.radius, 1e-3f));
            glUniform1f(loc_height, LIGHT_HEIGHT * l.radius);
            glUniform1f(loc_row, shadow_row_of[i] >= 0 ? float(shadow_row_of[i]) : -1.0f);
            light_polygon(l, size, {l.color.r * l.energy, l.color.g * l.energy, l.color.b * l.energy, 1});
            upload_and_draw();
            stats.lights += 1;
        }
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void render_into(const FrameRecording& frame, const ViewportFit& f, GLuint fbo, int w, int h) {
        fit = f;
        if (!(fit.logical.x > 0) || !(fit.logical.y > 0) || !(fit.scale > 0)) return;
        target_fbo = fbo;
        target_w = w;
        target_h = h;
        atlases.clear();
        stats.commands += frame.command_count();
        glBindVertexArray(vao);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        blending = true;
        count_scale = fit.scale;
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);  // the bars beside a wide frame
        glClear(GL_COLOR_BUFFER_BIT);
        const int vw = int(std::lround(fit.logical.x * fit.scale)), vh = int(std::lround(fit.logical.y * fit.scale));
        viewport = {int(std::lround(fit.offset.x)), h - int(std::lround(fit.offset.y)) - vh, vw, vh};
        stats.frame_pixels += double(vw) * double(vh);
        glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
        glEnable(GL_SCISSOR_TEST);
        apply_scissor(viewport);
        const Color cc = frame.clear_color;
        glClearColor(cc.r * cc.a, cc.g * cc.a, cc.b * cc.a, cc.a);
        glClear(GL_COLOR_BUFFER_BIT);
        const Veil veil = find_veil(frame);
        const Place start{0, 0}, end{frame.layers.size(), 0};
        if (veil.alpha <= 0) {
            draw_layers(frame, start, end, w, h);
        } else {
            // Beneath an opaque veil nothing is drawn.
            const Place at{veil.layer, veil.command};
            const bool through = veil.alpha < 1 && (at.layer > 0 || at.command > 0);
            const OverVeil over = textures_over_veil(frame, veil);
            const int layers = over.direct + (over.kept > 0 ? 1 : 0);
            bool half = through && veil.alpha >= HALF_BENEATH_ALPHA;
            const gl::Program* pass = half || layers > 0 ? veil_program(half, layers) : nullptr;
            half = half && pass;
            if (half) draw_beneath_veil(frame, at);
            else if (through) draw_layers(frame, start, at, w, h);
            if (pass && over.kept > 0) keep_over_veil(frame, veil, over);
            if (pass) composite_veil(frame, veil, half, over, *pass);
            const std::size_t taken = std::size_t(over.direct + over.kept);
            draw_layers(frame, pass ? Place{at.layer, at.command + 1 + taken} : at, end, w, h);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // A command of the frame: its layer and its index there.
    struct Place {
        std::size_t layer = 0, command = 0;
    };

    // The frame's commands from `from` up to `to`, into the bound target of size w x h. A
    // layer is cut only where no clip is pushed, and one cut inside is drawn without lights.
    void draw_layers(const FrameRecording& frame, Place from, Place to, int w, int h) {
        for (std::size_t i = from.layer; i < frame.layers.size() && i <= to.layer; ++i) {
            const LayerRecording& layer = *frame.layers[i];
            const std::size_t first = i == from.layer ? from.command : 0;
            const std::size_t last = i == to.layer ? to.command : layer.canvas.size();
            if (first >= last) continue;
            if (first == 0 && last == layer.canvas.size() && layer.lit && !layer.lights.empty())
                draw_lit_layer(layer, w, h);
            else draw_commands(layer, layer.tint, first, last);
        }
    }

    // The last veil of the frame: an unlit filled rect over the whole frame, outside any
    // clip, in a layer drawn without lights, at least VEIL_ALPHA opaque (alpha 0: none).
    struct Veil {
        std::size_t layer = 0, command = 0;
        float alpha = 0;
        Color color;  // under the layer's tint
    };

    Veil find_veil(const FrameRecording& frame) {
        Veil veil;
        clip = viewport;
        for (std::size_t i = 0; i < frame.layers.size(); ++i) {
            const LayerRecording& layer = *frame.layers[i];
            if (layer.lit && !layer.lights.empty()) continue;
            int depth = 0;
            const auto commands = layer.canvas.commands();
            for (std::size_t k = 0; k < commands.size(); ++k) {
                const DrawCmd& cmd = commands[k];
                if (cmd.kind == DrawKind::ClipPush) ++depth;
                else if (cmd.kind == DrawKind::ClipPop) depth = std::max(0, depth - 1);
                if (depth > 0 || cmd.kind != DrawKind::Rect || !cmd.filled) continue;
                const Color c = cmd.color * layer.tint;
                if (c.a >= VEIL_ALPHA && covers_frame(cmd, layer.transform * cmd.xf))
                    veil = {i, k, std::min(c.a, 1.0f), c.with_alpha(std::min(c.a, 1.0f))};
            }
        }
        return veil;
    }

    // What lies beneath the veil, into a target of half the frame's size each way (the
    // veil's composite scales it up).
    void draw_beneath_veil(const FrameRecording& frame, Place veil) {
        const int hw = (viewport.w + 1) / 2, hh = (viewport.h + 1) / 2;
        ensure_target(beneath, hw, hh, 1, GL_LINEAR);
        ViewportFit half = fit;
        half.scale = fit.scale * 0.5f;
        half.offset = {};
        half.window_px = {float(hw), float(hh)};
        const TargetScope into(*this, beneath, half, hw, hh);
        apply_scissor(viewport);
        const Color cc = frame.clear_color;
        glClearColor(cc.r * cc.a, cc.g * cc.a, cc.b * cc.a, cc.a);
        glClear(GL_COLOR_BUFFER_BIT);
        draw_layers(frame, {0, 0}, veil, hw, hh);
    }

    // The veil's pass for what lies beneath it and the textures over it, built on first
    // use (null when the driver refuses it: the veil is then drawn as it is).
    const gl::Program* veil_program(bool beneath, int textures) {
        gl::Program& p = veil_composite[beneath ? 1 : 0][textures];
        bool& tried = veil_tried[beneath ? 1 : 0][textures];
        if (!tried) {
            tried = true;
            const std::string fs = "#version 300 es\n#define BENEATH " + std::to_string(beneath ? 1 : 0) +
                                   "\n#define LAYERS " + std::to_string(textures) + "\n" + gl::VEIL_COMPOSITE_FRAGMENT;
            p = gl::build_program(gl::VERTEX_SHADER, fs, "built-in veil composite");
        }
        return p.id ? &p : nullptr;
    }

    // The textures right after the veil that its pass takes: `direct` ones over the whole
    // frame, read in the pass itself (the grain, tiled, reads one texel a pixel), then `kept`
    // ones laid into a picture of the frame's size that the pass reads one texel a pixel
    // (the top glow and the vignette, stretched: a filtered read of a magnified texture is
    // the dearest thing a software rasteriser does to a pixel). The kept picture is made
    // again only when one of its textures or its place changes; overlays keep theirs still.
    struct OverVeil {
        int direct = 0, kept = 0;
    };
    static constexpr int MAX_KEPT = 4;

    OverVeil textures_over_veil(const FrameRecording& frame, const Veil& veil) {
        const LayerRecording& layer = *frame.layers[veil.layer];
        const auto commands = layer.canvas.commands();
        clip = viewport;
        int n = 0, full = 0;  // textures in a row; of them, the leading ones over the whole frame
        for (std::size_t k = veil.command + 1; n < 1 + MAX_KEPT && k < commands.size(); ++k, ++n) {
            const DrawCmd& cmd = commands[k];
            const Transform2D xf = layer.transform * cmd.xf;
            if (cmd.kind != DrawKind::Texture || !cmd.texture || xf.b != 0 || xf.c != 0) break;
            if (full == n && covers_frame(cmd, xf)) ++full;
        }
        if (n <= 2 && full == n) return {n, 0};  // as many as the pass reads itself
        const int direct = std::min(full, 1);
        return {direct, n - direct};
    }

    // What the kept picture was made from.
    struct KeptPart {
        std::uint64_t texture, version;  // the texture's serial (an address may come again)
        Rect2 rect, uv;
        Color color;
        Transform2D xf;
        bool tile;
        bool operator==(const KeptPart&) const = default;
    };
    Target kept;
    std::vector<KeptPart> kept_from, kept_now;
    std::uint64_t textures_made = 0;
    Scissor kept_viewport;
    float kept_scale = 0;

    void keep_over_veil(const FrameRecording& frame, const Veil& veil, const OverVeil& over) {
        const LayerRecording& layer = *frame.layers[veil.layer];
        const auto commands = layer.canvas.commands();
        const std::size_t first = veil.command + 1 + std::size_t(over.direct);
        kept_now.clear();
        for (std::size_t k = first; k < first + std::size_t(over.kept); ++k) {
            const DrawCmd& cmd = commands[k];
            prepare(*cmd.texture, false);
            kept_now.push_back({resource(*cmd.texture).serial, cmd.texture->version(), cmd.rect, cmd.uv,
                                cmd.color * layer.tint, layer.transform * cmd.xf, cmd.tile});
        }
        if (kept.fbo && kept_now == kept_from && kept_viewport == viewport && kept_scale == fit.scale) return;
        kept_from = kept_now;
        kept_viewport = viewport;
        kept_scale = fit.scale;
        ensure_target(kept, viewport.w, viewport.h, 1, GL_NEAREST);
        ViewportFit f = fit;
        f.offset = {};
        f.window_px = {float(viewport.w), float(viewport.h)};
        {
            const TargetScope into(*this, kept, f, viewport.w, viewport.h);
            apply_scissor(viewport);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            draw_commands(layer, layer.tint, first, first + std::size_t(over.kept));
        }
        apply_scissor(viewport);
        state = {};
    }

    // The veil, the textures over it read directly and the kept picture of the others (an
    // overlay's grain, then its top glow and vignette) in one pass: blended over what the
    // frame holds, or, with `beneath`, written over the whole frame with the half-size target
    // scaled up at the share the veil lets through.
    void composite_veil(const FrameRecording& frame, const Veil& veil, bool beneath, const OverVeil& over,
                        const gl::Program& p) {
        const int textures = over.direct;
        const LayerRecording& layer = *frame.layers[veil.layer];
        const auto commands = layer.canvas.commands();
        glUseProgram(p.id);
        set_common_uniforms(p);
        auto premultiplied = [](Color c) { return Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; };
        const Color v = premultiplied(veil.color);
        glUniform4f(p.loc("u_veil"), v.r, v.g, v.b, v.a);
        if (beneath) {
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, this->beneath.tex[0]);
            glUniform1i(p.loc("u_beneath"), 3);
            glUniform1f(p.loc("u_through"), 1 - veil.alpha);
            glUniform4f(p.loc("u_frame"), float(viewport.x), float(viewport.y), 1.0f / float(viewport.w),
                        1.0f / float(viewport.h));
        }
        for (int i = 0; i < textures; ++i) {
            const DrawCmd& cmd = commands[veil.command + 1 + std::size_t(i)];
            // Texture coordinates as affine functions of the pixel's position (y up).
            const Transform2D xf = layer.transform * cmd.xf;
            const Vec2 a = xf.apply(cmd.rect.position), b = xf.apply(cmd.rect.end());
            const float x0 = fit.offset.x + a.x * fit.scale, x1 = fit.offset.x + b.x * fit.scale;
            const float y0 = float(target_h) - (fit.offset.y + a.y * fit.scale);
            const float y1 = float(target_h) - (fit.offset.y + b.y * fit.scale);
            const float mx = cmd.uv.size.x / (x1 - x0), my = cmd.uv.size.y / (y1 - y0);
            prepare(*cmd.texture, false);
            bind(1 + i, *cmd.texture, cmd.tile);
            const std::string k = std::to_string(i);
            glUniform1i(p.loc("u_tex" + k), 1 + i);
            glUniform4f(p.loc("u_map" + k), mx, my, cmd.uv.position.x - x0 * mx, cmd.uv.position.y - y0 * my);
            const Color c = premultiplied(cmd.color * layer.tint);
            glUniform4f(p.loc("u_color" + k), c.r, c.g, c.b, c.a);
        }
        if (over.kept > 0) {  // texel for pixel, both counted from the viewport's corner
            const std::string k = std::to_string(textures);
            glActiveTexture(GLenum(GL_TEXTURE1 + textures));
            glBindTexture(GL_TEXTURE_2D, kept.tex[0]);
            glUniform1i(p.loc("u_tex" + k), 1 + textures);
            glUniform4f(p.loc("u_map" + k), 1.0f / float(viewport.w), 1.0f / float(viewport.h),
                        -float(viewport.x) / float(viewport.w), -float(viewport.y) / float(viewport.h));
            glUniform4f(p.loc("u_color" + k), 1, 1, 1, 1);
        }
        tess.set_transform({}, fit.scale);
        tess.quad({{0, 0}, fit.logical}, {0, 0, 1, 1}, Color::white());
        apply_scissor(viewport);
        set_blending(!beneath);  // over what the frame holds, or the whole of the frame
        upload_and_draw();
        set_blending(true);
        stats.fullscreen_passes += 1;
        state = {};
    }

    std::optional<Image> read_back(GLuint fbo, int w, int h) {
        Image img(w, h, 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        upload_buf.resize(img.pixels.size());
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, upload_buf.data());
        const std::size_t row = std::size_t(w) * 4;
        for (int y = 0; y < h; ++y)  // GL rows run bottom to top
            std::memcpy(img.pixels.data() + std::size_t(y) * row, upload_buf.data() + std::size_t(h - 1 - y) * row, row);
        // Back to straight alpha for PNGs.
        for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
            std::uint8_t a = img.pixels[i + 3];
            if (a == 255 || a == 0) continue;
            for (int k = 0; k < 3; ++k) img.pixels[i + k] = std::uint8_t(std::min(255, (img.pixels[i + k] * 255 + a / 2) / a));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return img;
    }
};

GlRenderer::GlRenderer(GlRendererOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    impl_->ok = impl_->init();
    if (!impl_->ok) std::fprintf(stderr, "gl: the built-in shaders did not compile; nothing will be drawn\n");
}

GlRenderer::~GlRenderer() {
    impl_->device->alive = false;
}

bool GlRenderer::ok() const { return impl_->ok; }

void GlRenderer::render(const FrameRecording& frame, const ViewportFit& fit) {
    Impl& d = *impl_;
    d.stats = {};
    if (!d.ok) return;
    const int w = std::max(1, int(std::lround(fit.window_px.x))), h = std::max(1, int(std::lround(fit.window_px.y)));
    d.window_w = w;
    d.window_h = h;
    if (!d.keep_frames) {
        d.render_into(frame, fit, 0, w, h);
        return;
    }
    // Kept frames are drawn off-screen, then copied to the window.
    d.ensure_target(d.scene, w, h, 1);
    d.render_into(frame, fit, d.scene.fbo, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<Image> GlRenderer::render_to_image(const FrameRecording& frame, int width, int height) {
    Impl& d = *impl_;
    d.stats = {};
    if (!d.ok) return std::nullopt;
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
    if (width <= 0 || height <= 0 || width > max_size || height > max_size) {
        std::fprintf(stderr, "gl: cannot draw an image of %dx%d\n", width, height);
        return std::nullopt;
    }
    Vec2 design = frame.logical_size.x > 0 && frame.logical_size.y > 0 ? frame.logical_size : Vec2{960, 540};
    Target t;
    d.ensure_target(t, width, height, 1);
    d.render_into(frame, ViewportFit::fit({float(width), float(height)}, design), t.fbo, width, height);
    auto img = d.read_back(t.fbo, width, height);
    d.release_target(t);
    return img;
}

std::optional<Image> GlRenderer::capture() {
    Impl& d = *impl_;
    if (!d.ok || d.window_w <= 0) return std::nullopt;
    if (d.keep_frames && d.scene.fbo) return d.read_back(d.scene.fbo, d.scene.w, d.scene.h);
    // Not kept: the window's own buffer (it still holds the frame on off-screen surfaces).
    d.keep_frames = true;
    return d.read_back(0, d.window_w, d.window_h);
}

void GlRenderer::keep_frames(bool on) {
    impl_->keep_frames = on;
    if (!on) impl_->release_target(impl_->scene);
}

RenderStats GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::set_shader_time(std::optional<double> seconds) { impl_->time_override = seconds; }

}  // namespace plat
