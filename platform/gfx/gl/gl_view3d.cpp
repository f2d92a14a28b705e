#include "platform/gfx/gl/gl_view3d.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/gfx/gl/gl_programs.hpp"

namespace plat::gl {

namespace {

// Whether the pass (and with it the context) is still there: resources hung on meshes and
// scenes that outlive it skip their GL calls.
struct Life {
    bool alive = true;
};

struct GlMesh final : GpuResource {
    std::shared_ptr<Life> life;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    glm::vec3 lo{0.0f}, hi{0.0f};  // the vertices' bounding box
    ~GlMesh() override {
        if (!life || !life->alive) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

// Multisampled: the scene is drawn into `ms_fbo` and resolved into `fbo`; else drawn into `fbo`.
struct GlTarget final : GpuResource {
    std::shared_ptr<Life> life;
    int w = 0, h = 0, samples = 0;
    GLuint fbo = 0, tex = 0, depth = 0;
    GLuint ms_fbo = 0, ms_color = 0, ms_depth = 0;
    ~GlTarget() override {
        if (!life || !life->alive) return;
        GLuint fbos[2] = {fbo, ms_fbo}, rbs[3] = {depth, ms_color, ms_depth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(1, &tex);
    }
};

// Lambert diffuse and a GGX highlight from each light, in linear light. Point and spot
// lights fall off with distance and fade out smoothly at their range; a spot fades toward
// its cone's edge. Both stages share it: a light that changes slowly over a mesh is summed
// at its vertices, the others (the glow of a small lamp on a cloak) per pixel. A software
// rasteriser shades every pixel on the processor, so this is what keeps the view cheap there.
const char* const LIGHTING = R"(
#define MAX_LIGHTS 8
uniform vec3 u_camera;
uniform vec4 u_light_pos[MAX_LIGHTS];    // xyz; w: 0 directional, 1 point, 2 spot
uniform vec4 u_light_dir[MAX_LIGHTS];    // where it shines; w: cosine of a spot's half-angle
uniform vec4 u_light_color[MAX_LIGHTS];  // colour x energy; w: 1 / range
uniform vec3 u_rough;                    // a^2, 1 - k, k of the highlight (a = roughness^2)
uniform int u_vertex_lights;             // lights [0, this) are summed at the vertices
uniform int u_light_count;
void add_light(int i, vec3 p, vec3 n, vec3 v, float vis_v, inout vec3 diffuse, inout vec3 specular) {
    vec4 lp = u_light_pos[i];
    vec4 ld = u_light_dir[i];
    vec4 lc = u_light_color[i];
    vec3 l = -ld.xyz;
    float att = 1.0;
    if (lp.w > 0.5) {
        vec3 d = lp.xyz - p;
        float inv = inversesqrt(max(dot(d, d), 1e-8));
        l = d * inv;
        float fade = lc.w / inv;  // distance / range
        fade *= fade;
        fade = max(1.0 - fade * fade, 0.0);
        att = fade * fade * inv;
        if (lp.w > 1.5) att *= clamp((dot(-l, ld.xyz) - ld.w) / (1.0 - ld.w), 0.0, 1.0);
    }
    float cosl = dot(n, l);
    float nl = cosl * att;
    if (nl <= 0.0) return;
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float dd = nh * nh * (u_rough.x - 1.0) + 1.0;
    float lh = 1.0 - max(dot(l, h), 0.0);
    float lh2 = lh * lh;
    float fresnel = 0.04 + 0.96 * lh2 * lh2 * lh;
    // GGX over pi, the visibility term, Fresnel.
    float spec = u_rough.x * 0.0795775 * fresnel / (dd * dd * (cosl * u_rough.y + u_rough.z) * vis_v);
    vec3 light = lc.rgb * nl;
    diffuse += light;
    specular += light * spec;
}
)";

const char* const VERTEX = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normal_mat;
uniform vec3 u_ambient;
out vec3 v_pos;
out vec3 v_normal;
out vec3 v_diffuse;
out vec3 v_specular;
void main() {
    vec3 p = (u_model * vec4(a_pos, 1.0)).xyz;
    vec3 n = normalize(u_normal_mat * a_normal);
    vec3 v = normalize(u_camera - p);
    float vis_v = max(dot(n, v), 1e-4) * u_rough.y + u_rough.z;
    v_diffuse = u_ambient;
    v_specular = vec3(0.0);
    for (int i = 0; i < u_vertex_lights; ++i) add_light(i, p, n, v, vis_v, v_diffuse, v_specular);
    v_pos = p;
    v_normal = n;
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// What the vertices gathered, the pixel lights on top (compiled in only for the program that
// has them: the other reads two inputs fewer per pixel), the glow and the albedo; written with
// premultiplied alpha and gamma 2 (a square root is far cheaper than a power where every
// pixel is shaded on the processor).
const char* const FRAGMENT = R"(
in vec3 v_pos;
in vec3 v_normal;
in vec3 v_diffuse;
in vec3 v_specular;
uniform vec4 u_albedo;  // rgb, opacity
uniform vec3 u_emission;
out vec4 frag_color;
void main() {
    vec3 diffuse = v_diffuse;
    vec3 specular = v_specular;
#ifdef MK_PIXEL_LIGHTS
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_camera - v_pos);
    float vis_v = max(dot(n, v), 1e-4) * u_rough.y + u_rough.z;
    for (int i = u_vertex_lights; i < u_light_count; ++i) add_light(i, v_pos, n, v, vis_v, diffuse, specular);
#endif
    vec3 c = sqrt(clamp(u_albedo.rgb * diffuse + specular + u_emission, 0.0, 1.0));
    frag_color = vec4(c * u_albedo.a, u_albedo.a);
}
)";

std::string stage(const char* body, bool pixel_lights) {
    std::string src = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (pixel_lights) src += "#define MK_PIXEL_LIGHTS 1\n";
    return src + LIGHTING + body;
}

// Gamma 2 each way (the shader writes with the same curve), so a colour lit by white light
// of energy 1 comes back as it was given.
float to_linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c * c;
}

glm::vec3 linear(Color c) { return {to_linear(c.r), to_linear(c.g), to_linear(c.b)}; }
glm::vec3 linear(glm::vec3 c) { return {to_linear(c.r), to_linear(c.g), to_linear(c.b)}; }

// One of the two programs and where its uniforms are.
struct Shading {
    Program program;
    GLint mvp = -1, model = -1, normal_mat = -1, camera = -1, ambient = -1, light_count = -1, vertex_lights = -1,
          light_pos = -1, light_dir = -1, light_color = -1, albedo = -1, emission = -1, rough = -1;
    std::uint64_t frame = 0;  // the frame whose shared values it holds

    bool build(bool pixel_lights) {
        program = build_program(stage(VERTEX, pixel_lights), stage(FRAGMENT, pixel_lights),
                                pixel_lights ? "built-in 3D view (pixel lights)" : "built-in 3D view");
        if (!program.id) return false;
        mvp = program.loc("u_mvp");
        model = program.loc("u_model");
        normal_mat = program.loc("u_normal_mat");
        camera = program.loc("u_camera");
        ambient = program.loc("u_ambient");
        light_count = program.loc("u_light_count");
        vertex_lights = program.loc("u_vertex_lights");
        light_pos = program.loc("u_light_pos");
        light_dir = program.loc("u_light_dir");
        light_color = program.loc("u_light_color");
        albedo = program.loc("u_albedo");
        emission = program.loc("u_emission");
        rough = program.loc("u_rough");
        return true;
    }
};

// A frame's light as the shaders take it (world space, linear colour × energy), with what
// deciding where it is summed needs.
struct LightData {
    float pos[4], dir[4], col[4];
    LightKind kind;
    glm::vec3 at, aim;
    float spot_angle, range;
};

// Whether any of a mesh's bounding sphere lies within the light's range.
bool reaches(const LightData& l, glm::vec3 centre, float radius) {
    return l.kind == LightKind::Directional || glm::length(centre - l.at) - radius < l.range;
}

// Whether a light changes slowly enough over a mesh (its bounding sphere) to be summed at
// the vertices: directional lights always; a point or spot light farther than twice the
// sphere's radius, and for a spot with the whole sphere inside its cone.
bool smooth_over(const LightData& l, glm::vec3 centre, float radius) {
    if (l.kind == LightKind::Directional) return true;
    const glm::vec3 to = centre - l.at;
    const float d = glm::length(to);
    if (d <= 2 * radius) return false;
    if (l.kind != LightKind::Spot) return true;
    const float off_axis = std::acos(std::clamp(glm::dot(to / d, l.aim), -1.0f, 1.0f));
    return off_axis + std::asin(radius / d) <= l.spot_angle;
}

}  // namespace

struct View3DPass::Impl {
    explicit Impl(int software) : software_samples(software) {}
    std::shared_ptr<Life> life = std::make_shared<Life>();
    int software_samples = 1;
    Shading vertex_lit, pixel_lit;
    bool tried = false, ok = false;
    GLint max_samples = 1;
    std::uint64_t frames = 0;
    Scene3DFrame frame;
    std::vector<LightData> lights;
    glm::vec3 ambient{0.0f}, camera{0.0f};
    const Shading* current = nullptr;
    struct Draw {
        const Scene3DFrame::Item* item;
        GlMesh* mesh;
        float depth;  // distance along the view
    };
    std::vector<Draw> solid, blended;

    ~Impl() {
        for (Shading* sh : {&vertex_lit, &pixel_lit})
            if (sh->program.id) glDeleteProgram(sh->program.id);
        life->alive = false;
    }

    bool init() {
        if (tried) return ok;
        tried = true;
        ok = vertex_lit.build(false) && pixel_lit.build(true);
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = name ? name : "";
        for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
            if (renderer.find(soft) != std::string::npos) max_samples = std::min<GLint>(max_samples, software_samples);
        return ok;
    }

    GlMesh* mesh_of(const Mesh3D& m) {
        auto* g = dynamic_cast<GlMesh*>(m.gpu.get());
        if (g && g->life == life) return g;
        if (m.indices.empty() || m.vertices.empty()) return nullptr;
        auto fresh = std::make_unique<GlMesh>();
        fresh->life = life;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex3D)), m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                              reinterpret_cast<void*>(offsetof(Vertex3D, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), reinterpret_cast<void*>(offsetof(Vertex3D, normal)));
        fresh->count = GLsizei(m.indices.size());
        fresh->lo = fresh->hi = m.vertices[0].position;
        for (const auto& v : m.vertices) {
            fresh->lo = glm::min(fresh->lo, v.position);
            fresh->hi = glm::max(fresh->hi, v.position);
        }
        g = fresh.get();
        m.gpu = std::move(fresh);
        return g;
    }

    GlTarget* target_of(const Scene3D& scene, int w, int h) {
        const int samples = std::clamp(scene.msaa, 1, std::max(1, int(max_samples)));
        auto* t = dynamic_cast<GlTarget*>(scene.gpu.get());
        if (t && t->life == life && t->w == w && t->h == h && t->samples == samples) return t;
        scene.gpu.reset();
        auto fresh = std::make_unique<GlTarget>();
        fresh->life = life;
        fresh->w = w;
        fresh->h = h;
        fresh->samples = samples;
        glGenFramebuffers(1, &fresh->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
        glGenTextures(1, &fresh->tex);
        glActiveTexture(GL_TEXTURE7);
        glBindTexture(GL_TEXTURE_2D, fresh->tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Drawn texel for pixel: nearest sampling gives the same picture for less work.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->tex, 0);
        if (samples <= 1) {
            glGenRenderbuffers(1, &fresh->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
        }
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && samples > 1) {
            GLuint rbs[2];
            glGenRenderbuffers(2, rbs);
            fresh->ms_color = rbs[0];
            fresh->ms_depth = rbs[1];
            glGenFramebuffers(1, &fresh->ms_fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fresh->ms_fbo);
            glBindRenderbuffer(GL_RENDERBUFFER, fresh->ms_color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fresh->ms_color);
            glBindRenderbuffer(GL_RENDERBUFFER, fresh->ms_depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->ms_depth);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!complete) {
            std::fprintf(stderr, "gl: the 3D view's target %dx%d (%d samples) is incomplete\n", w, h, samples);
            return nullptr;
        }
        t = fresh.get();
        scene.gpu = std::move(fresh);
        return t;
    }

    // Grows the pixel box [x0, x1) × [y0, y1) by where the mesh's bounding box lands; a box that
    // reaches behind the camera covers the whole view.
    static void cover(const GlMesh& m, const glm::mat4& mvp, int w, int h, int& x0, int& y0, int& x1, int& y1) {
        float lx = 1, ly = 1, hx = -1, hy = -1;
        for (int k = 0; k < 8; ++k) {
            const glm::vec4 c = mvp * glm::vec4(k & 1 ? m.hi.x : m.lo.x, k & 2 ? m.hi.y : m.lo.y, k & 4 ? m.hi.z : m.lo.z, 1);
            if (c.w <= 1e-6f) {
                lx = ly = -1;
                hx = hy = 1;
                break;
            }
            lx = std::min(lx, c.x / c.w); hx = std::max(hx, c.x / c.w);
            ly = std::min(ly, c.y / c.w); hy = std::max(hy, c.y / c.w);
        }
        if (hx < -1 || lx > 1 || hy < -1 || ly > 1) return;  // wholly outside
        x0 = std::min(x0, int(std::floor((std::max(lx, -1.0f) + 1) * 0.5f * float(w))) - 1);
        y0 = std::min(y0, int(std::floor((std::max(ly, -1.0f) + 1) * 0.5f * float(h))) - 1);
        x1 = std::max(x1, int(std::ceil((std::min(hx, 1.0f) + 1) * 0.5f * float(w))) + 1);
        y1 = std::max(y1, int(std::ceil((std::min(hy, 1.0f) + 1) * 0.5f * float(h))) + 1);
    }

    void prepare_lights(const Scene3D& scene) {
        lights.clear();
        for (const auto& l : frame.lights) {
            if (lights.size() == std::size_t(Scene3D::MAX_LIGHTS)) break;
            const glm::vec3 c = linear(l.color) * std::max(l.energy, 0.0f);
            const float kind = l.kind == LightKind::Directional ? 0.0f : l.kind == LightKind::Point ? 1.0f : 2.0f;
            lights.push_back({{l.position.x, l.position.y, l.position.z, kind},
                              {l.direction.x, l.direction.y, l.direction.z, std::cos(std::clamp(l.spot_angle, 0.0f, 3.1f))},
                              {c.r, c.g, c.b, l.range > 0 ? 1.0f / l.range : 1e6f},
                              l.kind,
                              l.position,
                              l.direction,
                              l.spot_angle,
                              l.range});
        }
        ambient = linear(scene.ambient) * std::max(scene.ambient_energy, 0.0f);
        camera = scene.camera.position;
    }

    // The program for a mesh with the lights that reach it, in the order it takes them: those
    // smooth over it first, for its vertices; then the others, for its pixels.
    void use_lights_for(const GlMesh& m, const glm::mat4& world) {
        const glm::vec3 centre = glm::vec3(world * glm::vec4((m.lo + m.hi) * 0.5f, 1.0f));
        const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                      glm::length(glm::vec3(world[2]))});
        const float radius = 0.5f * glm::length(m.hi - m.lo) * scale;
        float pos[4 * Scene3D::MAX_LIGHTS] = {}, dir[4 * Scene3D::MAX_LIGHTS] = {}, col[4 * Scene3D::MAX_LIGHTS] = {};
        int n = 0, at_vertices = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (const LightData& l : lights) {
                if (!reaches(l, centre, radius) || smooth_over(l, centre, radius) != (pass == 0)) continue;
                std::copy(l.pos, l.pos + 4, pos + 4 * n);
                std::copy(l.dir, l.dir + 4, dir + 4 * n);
                std::copy(l.col, l.col + 4, col + 4 * n);
                ++n;
                at_vertices += pass == 0;
            }
        Shading& sh = n > at_vertices ? pixel_lit : vertex_lit;
        if (current != &sh) {
            glUseProgram(sh.program.id);
            current = &sh;
        }
        if (sh.frame != frames) {  // first use this frame: the values every mesh shares
            sh.frame = frames;
            glUniform3f(sh.ambient, ambient.r, ambient.g, ambient.b);
            glUniform3f(sh.camera, camera.x, camera.y, camera.z);
        }
        glUniform1i(sh.light_count, n);
        glUniform1i(sh.vertex_lights, at_vertices);
        glUniform4fv(sh.light_pos, Scene3D::MAX_LIGHTS, pos);
        glUniform4fv(sh.light_dir, Scene3D::MAX_LIGHTS, dir);
        glUniform4fv(sh.light_color, Scene3D::MAX_LIGHTS, col);
    }

    void draw(const Scene3DFrame::Item& it, GlMesh* m, const glm::mat4& view_proj, RenderStats& stats) {
        static const Material3D grey;
        const Material3D& mat = it.material ? *it.material : grey;
        use_lights_for(*m, it.world);
        const Shading& sh = *current;
        const glm::mat4 mvp = view_proj * it.world;
        const glm::mat3 normal_mat = glm::transpose(glm::inverse(glm::mat3(it.world)));
        glFrontFace(glm::determinant(glm::mat3(it.world)) < 0 ? GL_CW : GL_CCW);
        glUniformMatrix4fv(sh.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(sh.model, 1, GL_FALSE, glm::value_ptr(it.world));
        glUniformMatrix3fv(sh.normal_mat, 1, GL_FALSE, glm::value_ptr(normal_mat));
        const glm::vec3 albedo = linear(mat.albedo);
        glUniform4f(sh.albedo, albedo.r, albedo.g, albedo.b, mat.blend ? std::clamp(mat.albedo.a, 0.0f, 1.0f) : 1.0f);
        const glm::vec3 glow = linear(mat.emission) * std::max(mat.emission_energy, 0.0f);
        glUniform3f(sh.emission, glow.r, glow.g, glow.b);
        const float r = std::clamp(mat.roughness, 0.0f, 1.0f), a = std::max(r * r, 0.002f), k = a * 0.5f;
        glUniform3f(sh.rough, a * a, 1 - k, k);
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
        stats.draw_calls += 1;
        stats.vertices += it.mesh->vertices.size();
    }

    View3DPass::Image render(const Scene3D& scene, int w, int h, RenderStats& stats) {
        if (w <= 0 || h <= 0 || !init()) return {};
        GlTarget* t = target_of(scene, w, h);
        if (!t) return {};
        View3DPass::Image out{t->tex, w, h};

        scene.collect(frame);
        const glm::mat4 view = scene.camera.view();
        const glm::mat4 view_proj = scene.camera.projection(float(w) / float(h)) * view;
        solid.clear();
        blended.clear();
        int x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (const auto& it : frame.items) {
            GlMesh* m = mesh_of(*it.mesh);
            if (!m) continue;
            cover(*m, view_proj * it.world, w, h, x0, y0, x1, y1);
            const float depth = -(view * it.world[3]).z;
            (it.material && it.material->blend ? blended : solid).push_back({&it, m, depth});
        }
        if (scene.background.a > 0) x0 = y0 = 0, x1 = w, y1 = h;
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, w);
        y1 = std::min(y1, h);
        if (x1 <= x0 || y1 <= y0) return out;
        out.x = x0;
        out.y = y0;
        out.w = x1 - x0;
        out.h = y1 - y0;

        glBindFramebuffer(GL_FRAMEBUFFER, t->ms_fbo ? t->ms_fbo : t->fbo);
        glViewport(0, 0, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(out.x, out.y, out.w, out.h);
        const Color bg = scene.background;
        glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Near solids first (hidden pixels are then skipped by the depth test); see-through
        // surfaces last, far to near, testing depth without writing it.
        std::stable_sort(solid.begin(), solid.end(), [](const Draw& a, const Draw& b) { return a.depth < b.depth; });
        std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });

        ++frames;
        current = nullptr;
        prepare_lights(scene);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        for (const Draw& d : solid) draw(*d.item, d.mesh, view_proj, stats);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& d : blended) draw(*d.item, d.mesh, view_proj, stats);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);

        if (t->ms_fbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t->ms_fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        return out;
    }
};

View3DPass::View3DPass(int software_samples) : impl_(std::make_unique<Impl>(software_samples)) {}
View3DPass::~View3DPass() = default;

View3DPass::Image View3DPass::render(const Scene3D& scene, int w, int h, RenderStats& stats) {
    return impl_->render(scene, w, h, stats);
}

}  // namespace plat::gl
