/*
 * Builds a tree of transformed nodes and flattens its visible part into plain lists of meshes and
 * lights. Scene3D::collect() walks down from the root, handing each node's world matrix to its
 * children, while global_matrix() climbs the parent links for a single node. The lists borrow raw
 * mesh and material pointers, so the nodes must keep those alive while a frame is in use.
 */
#include "platform/gfx/scene3d.hpp"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace plat {

Node3D& Node3D::add_child(std::string child_name) {
    // Children are held by unique_ptr, so returned references and parent_ links stay valid when
    // the vector grows.
    auto& c = children_.emplace_back(std::make_unique<Node3D>(std::move(child_name)));
    c->parent_ = this;
    return *c;
}

Node3D* Node3D::find(std::string_view node_name) {
    if (name == node_name) return this;
    for (auto& c : children_)
        if (Node3D* n = c->find(node_name)) return n;
    return nullptr;
}

void Node3D::set_euler(glm::vec3 r) {
    rotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

void Node3D::look_at(glm::vec3 target, glm::vec3 up) {
    const glm::vec3 d = target - position;
    // A target at the node's own position gives no direction, so the rotation stays as it was.
    if (glm::length(d) <= 0) return;
    rotation = glm::quatLookAt(glm::normalize(d), up);
}

glm::mat4 Node3D::local_matrix() const {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

glm::mat4 Node3D::global_matrix() const {
    glm::mat4 m = local_matrix();
    // Parents multiply on the left: a node at x = 1 under an unmoved parent of scale 2 lands at x
    // = 2.
    for (const Node3D* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

glm::mat4 Camera3D::view() const { return glm::lookAt(position, target, up); }

glm::mat4 Camera3D::projection(float aspect) const {
    return glm::perspective(glm::radians(fov_y_degrees), aspect > 0 ? aspect : 1.0f, near_plane, far_plane);
}

namespace {

void collect_node(const Node3D& n, const glm::mat4& parent, Scene3DFrame& out) {
    if (!n.visible) return;
    const glm::mat4 world = parent * n.local_matrix();
    if (n.mesh) out.items.push_back({n.mesh.get(), n.material.get(), world});
    if (n.light) {
        const Light3D& l = *n.light;
        Scene3DFrame::Light r;
        r.kind = l.kind;
        r.color = {l.color.r, l.color.g, l.color.b};
        r.energy = l.energy;
        r.range = l.range;
        r.spot_angle = l.spot_angle;
        r.position = glm::vec3(world[3]);
        const glm::vec3 d = glm::mat3(world) * glm::vec3(0, 0, -1);
        // A world matrix that collapses the axis to zero length leaves the default direction (0,
        // 0, -1).
        if (glm::length(d) > 0) r.direction = glm::normalize(d);
        out.lights.push_back(r);
    }
    for (std::size_t i = 0; i < n.child_count(); ++i) collect_node(n.child(i), world, out);
}

}  // namespace

void Scene3D::collect(Scene3DFrame& out) const {
    out.items.clear();
    out.lights.clear();
    collect_node(root, glm::mat4(1.0f), out);
}

}  // namespace plat
