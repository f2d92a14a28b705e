#include "platform/gfx/gl/gl_view3d.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

const char* const VERTEX = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normal_mat;
out vec3 v_pos;
out vec3 v_normal;
void main() {
    v_pos = (u_model * vec4(a_pos, 1.0)).xyz;
    v_normal = u_normal_mat * a_normal;
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// Lambert diffuse and a GGX highlight from each light, an ambient term and the glow, in
// linear light; written as sRGB with premultiplied alpha. Point and spot lights fall off
// with distance and fade out smoothly at their range; a spot fades toward its cone's edge.
const char* const FRAGMENT = R"(#version 300 es
precision highp float;
#define MAX_LIGHTS 8
in vec3 v_pos;
in vec3 v_normal;
uniform vec3 u_camera;
uniform vec3 u_ambient;
uniform int u_light_count;
uniform vec4 u_light_pos[MAX_LIGHTS];    // xyz; w: 0 directional, 1 point, 2 spot
uniform vec4 u_light_dir[MAX_LIGHTS];    // where it shines; w: cosine of a spot's half-angle
uniform vec4 u_light_color[MAX_LIGHTS];  // colour × energy; w: 1 / range
uniform vec4 u_albedo;                   // rgb, opacity
uniform vec3 u_emission;
uniform float u_roughness;
out vec4 frag_color;
const float PI = 3.14159265;
void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_camera - v_pos);
    float nv = max(dot(n, v), 1e-4);
    float a = max(u_roughness * u_roughness, 0.002);
    float a2 = a * a;
    float k = a * 0.5;
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_light_count) break;
        vec4 lp = u_light_pos[i];
        vec4 ld = u_light_dir[i];
        vec4 lc = u_light_color[i];
        vec3 l = -ld.xyz;
        float att = 1.0;
        if (lp.w > 0.5) {
            vec3 d = lp.xyz - v_pos;
            float dist = max(length(d), 1e-4);
            l = d / dist;
            float fade = dist * lc.w;
            fade *= fade;
            fade = max(1.0 - fade * fade, 0.0);
            att = fade * fade / dist;
            if (lp.w > 1.5) att *= clamp((dot(-l, ld.xyz) - ld.w) / max(1.0 - ld.w, 1e-4), 0.0, 1.0);
        }
        float nl = dot(n, l);
        if (nl <= 0.0 || att <= 0.0) continue;
        vec3 h = normalize(l + v);
        float nh = max(dot(n, h), 0.0);
        float dd = nh * nh * (a2 - 1.0) + 1.0;
        float ggx = a2 / (PI * dd * dd);
        float vis = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
        float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(l, h), 0.0), 5.0);
        vec3 light = lc.rgb * (att * nl);
        diffuse += light;
        specular += light * (ggx * vis * fresnel);
    }
    vec3 c = u_albedo.rgb * diffuse + specular + u_emission;
    c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
    frag_color = vec4(c * u_albedo.a, u_albedo.a);
}
)";

// Gamma 2.2 each way (the shader writes with the same curve), so a colour lit by white light
// of energy 1 comes back as it was given.
float to_linear(float c) { return std::pow(std::clamp(c, 0.0f, 1.0f), 2.2f); }

glm::vec3 linear(Color c) { return {to_linear(c.r), to_linear(c.g), to_linear(c.b)}; }
glm::vec3 linear(glm::vec3 c) { return {to_linear(c.r), to_linear(c.g), to_linear(c.b)}; }

}  // namespace

struct View3DPass::Impl {
    std::shared_ptr<Life> life = std::make_shared<Life>();
    Program program;
    bool tried = false;
    GLint max_samples = 1;
    GLint u_mvp = -1, u_model = -1, u_normal_mat = -1, u_camera = -1, u_ambient = -1, u_light_count = -1,
          u_light_pos = -1, u_light_dir = -1, u_light_color = -1, u_albedo = -1, u_emission = -1, u_roughness = -1;
    Scene3DFrame frame;
    struct Draw {
        const Scene3DFrame::Item* item;
        float depth;  // distance along the view
    };
    std::vector<Draw> solid, blended;

    ~Impl() {
        if (program.id) glDeleteProgram(program.id);
        life->alive = false;
    }

    bool init() {
        if (tried) return program.id != 0;
        tried = true;
        program = build_program(VERTEX, FRAGMENT, "built-in 3D view");
        if (!program.id) return false;
        u_mvp = program.loc("u_mvp");
        u_model = program.loc("u_model");
        u_normal_mat = program.loc("u_normal_mat");
        u_camera = program.loc("u_camera");
        u_ambient = program.loc("u_ambient");
        u_light_count = program.loc("u_light_count");
        u_light_pos = program.loc("u_light_pos");
        u_light_dir = program.loc("u_light_dir");
        u_light_color = program.loc("u_light_color");
        u_albedo = program.loc("u_albedo");
        u_emission = program.loc("u_emission");
        u_roughness = program.loc("u_roughness");
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        return true;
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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

    void draw(const Scene3DFrame::Item& it, const glm::mat4& view_proj, RenderStats& stats) {
        GlMesh* m = mesh_of(*it.mesh);
        if (!m) return;
        static const Material3D grey;
        const Material3D& mat = it.material ? *it.material : grey;
        const glm::mat4 mvp = view_proj * it.world;
        const glm::mat3 normal_mat = glm::transpose(glm::inverse(glm::mat3(it.world)));
        glFrontFace(glm::determinant(glm::mat3(it.world)) < 0 ? GL_CW : GL_CCW);
        glUniformMatrix4fv(u_mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(it.world));
        glUniformMatrix3fv(u_normal_mat, 1, GL_FALSE, glm::value_ptr(normal_mat));
        const glm::vec3 albedo = linear(mat.albedo);
        glUniform4f(u_albedo, albedo.r, albedo.g, albedo.b, mat.blend ? std::clamp(mat.albedo.a, 0.0f, 1.0f) : 1.0f);
        const glm::vec3 glow = linear(mat.emission) * std::max(mat.emission_energy, 0.0f);
        glUniform3f(u_emission, glow.r, glow.g, glow.b);
        glUniform1f(u_roughness, std::clamp(mat.roughness, 0.0f, 1.0f));
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
        stats.draw_calls += 1;
        stats.vertices += it.mesh->vertices.size();
    }

    void set_lights(const Scene3D& scene) {
        float pos[4 * Scene3D::MAX_LIGHTS] = {}, dir[4 * Scene3D::MAX_LIGHTS] = {}, col[4 * Scene3D::MAX_LIGHTS] = {};
        const int n = std::min(int(frame.lights.size()), Scene3D::MAX_LIGHTS);
        for (int i = 0; i < n; ++i) {
            const auto& l = frame.lights[std::size_t(i)];
            const glm::vec3 c = linear(l.color) * std::max(l.energy, 0.0f);
            const float kind = l.kind == LightKind::Directional ? 0.0f : l.kind == LightKind::Point ? 1.0f : 2.0f;
            pos[4 * i] = l.position.x; pos[4 * i + 1] = l.position.y; pos[4 * i + 2] = l.position.z; pos[4 * i + 3] = kind;
            dir[4 * i] = l.direction.x; dir[4 * i + 1] = l.direction.y; dir[4 * i + 2] = l.direction.z;
            dir[4 * i + 3] = std::cos(std::clamp(l.spot_angle, 0.0f, 3.1f));
            col[4 * i] = c.r; col[4 * i + 1] = c.g; col[4 * i + 2] = c.b;
            col[4 * i + 3] = l.range > 0 ? 1.0f / l.range : 1e6f;
        }
        glUniform1i(u_light_count, n);
        glUniform4fv(u_light_pos, Scene3D::MAX_LIGHTS, pos);
        glUniform4fv(u_light_dir, Scene3D::MAX_LIGHTS, dir);
        glUniform4fv(u_light_color, Scene3D::MAX_LIGHTS, col);
        const glm::vec3 amb = linear(scene.ambient) * std::max(scene.ambient_energy, 0.0f);
        glUniform3f(u_ambient, amb.r, amb.g, amb.b);
        glUniform3f(u_camera, scene.camera.position.x, scene.camera.position.y, scene.camera.position.z);
    }

    GLuint render(const Scene3D& scene, int w, int h, RenderStats& stats) {
        if (w <= 0 || h <= 0 || !init()) return 0;
        GlTarget* t = target_of(scene, w, h);
        if (!t) return 0;
        glBindFramebuffer(GL_FRAMEBUFFER, t->ms_fbo ? t->ms_fbo : t->fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        const Color bg = scene.background;
        glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        scene.collect(frame);
        const glm::mat4 view = scene.camera.view();
        const glm::mat4 view_proj = scene.camera.projection(float(w) / float(h)) * view;
        solid.clear();
        blended.clear();
        for (const auto& it : frame.items) {
            const float depth = -(view * it.world[3]).z;
            (it.material && it.material->blend ? blended : solid).push_back({&it, depth});
        }
        // Near solids first (hidden pixels are then skipped by the depth test); see-through
        // surfaces last, far to near, testing depth without writing it.
        std::stable_sort(solid.begin(), solid.end(), [](const Draw& a, const Draw& b) { return a.depth < b.depth; });
        std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });

        glUseProgram(program.id);
        set_lights(scene);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        for (const Draw& d : solid) draw(*d.item, view_proj, stats);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& d : blended) draw(*d.item, view_proj, stats);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);

        if (t->ms_fbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t->ms_fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        return t->tex;
    }
};

View3DPass::View3DPass() : impl_(std::make_unique<Impl>()) {}
View3DPass::~View3DPass() = default;

GLuint View3DPass::render(const Scene3D& scene, int w, int h, RenderStats& stats) {
    return impl_->render(scene, w, h, stats);
}

}  // namespace plat::gl
