#pragma once
// Scene3D: a small 3D set for a view inside a widget (see ui/viewport_3d.hpp):
// a tree of Node3Ds carrying meshes with materials and lights, a camera and an
// ambient light. The backend draws it into its own target with a depth buffer
// (and multisampling), lit per pixel, and puts the image into the 2D frame.
//
// Units are the set's own; y is up; a light or camera node looks along its −z.
// Colours are given as they are seen (sRGB); the renderer lights in linear
// light and writes sRGB. No shadows.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/math.hpp"
#include "platform/gfx/mesh3d.hpp"

namespace plat {

/// A surface: its colour, its glow and how glossy it is.
struct Material3D {
    Color albedo{0.8f, 0.8f, 0.8f, 1.0f};
    /// Drawn see-through with albedo.a as its opacity, after the solid surfaces.
    bool blend = false;
    /// Light the surface gives off by itself (rgb), times `emission_energy`; unlit.
    Color emission = Color::transparent();
    float emission_energy = 1.0f;
    /// 0 a sharp, strong highlight .. 1 a broad, faint one.
    float roughness = 1.0f;
};
using Material3DRef = std::shared_ptr<Material3D>;

enum class LightKind : std::uint8_t { Directional, Point, Spot };

struct Light3D {
    LightKind kind = LightKind::Point;
    Color color = Color::white();
    float energy = 1.0f;
    /// Point and spot lights: the light fades to nothing at this distance.
    float range = 5.0f;
    /// Spot lights: the cone's half-angle in radians (the light fades toward its edge).
    float spot_angle = 0.785f;
};

class Node3D {
public:
    explicit Node3D(std::string name = {}) : name(std::move(name)) {}
    Node3D(const Node3D&) = delete;
    Node3D& operator=(const Node3D&) = delete;

    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    /// A hidden node hides its children too (lights included).
    bool visible = true;
    Mesh3DRef mesh;           ///< drawn when set, with `material` (a default grey without)
    Material3DRef material;   ///< may be shared: changing it recolours every node using it
    std::optional<Light3D> light;

    /// Appends a child and returns it.
    Node3D& add_child(std::string child_name = {});
    Node3D* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    Node3D& child(std::size_t i) const { return *children_[i]; }
    /// This node or the first descendant of that name, or null.
    Node3D* find(std::string_view node_name);

    /// Rotation about z, then x, then y (yaw · pitch · roll), radians.
    void set_euler(glm::vec3 radians);
    /// Turns the node so that its −z points at `target` (in the parent's space).
    void look_at(glm::vec3 target, glm::vec3 up = {0, 1, 0});
    /// Parent space from this node's space: translation · rotation · scale.
    glm::mat4 local_matrix() const;
    /// The set's space from this node's space.
    glm::mat4 global_matrix() const;

private:
    Node3D* parent_ = nullptr;
    std::vector<std::unique_ptr<Node3D>> children_;
};

struct Camera3D {
    glm::vec3 position{0, 0, 5};
    glm::vec3 target{0, 0, 0};
    glm::vec3 up{0, 1, 0};
    float fov_y_degrees = 45;  ///< vertical field of view; a wider view shows more at the sides
    float near_plane = 0.05f, far_plane = 100.0f;

    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
};

/// One frame of a scene as the backend draws it.
struct Scene3DFrame {
    struct Item {
        const Mesh3D* mesh = nullptr;
        const Material3D* material = nullptr;
        glm::mat4 world{1.0f};
    };
    struct Light {
        LightKind kind = LightKind::Point;
        glm::vec3 color{1.0f};  ///< as given (sRGB), without the energy
        float energy = 1, range = 5, spot_angle = 0.785f;
        glm::vec3 position{0.0f};
        glm::vec3 direction{0, 0, -1};  ///< where the light shines (unit)
    };
    std::vector<Item> items;  ///< visible meshes in tree order
    std::vector<Light> lights;
};

class Scene3D {
public:
    /// Lights a surface can take at once; lights beyond these (in tree order) are left out.
    static constexpr int MAX_LIGHTS = 8;

    Node3D root{"root"};
    Camera3D camera;
    Color ambient = Color::black();  ///< light from everywhere, times `ambient_energy`
    float ambient_energy = 1.0f;
    /// Behind everything; a clear background lets the 2D frame show through.
    Color background = Color::transparent();
    /// Samples per pixel for smooth edges (1: none); the backend caps it at what it has.
    int msaa = 4;

    /// Flattens the visible tree into `out` (cleared first).
    void collect(Scene3DFrame& out) const;

    /// Backend side: the render target and what it keeps between frames.
    mutable std::unique_ptr<GpuResource> gpu;
};

}  // namespace plat
