#pragma once
// Object: the base of everything that can own signal connections, timers and
// tweens. Its life token expires when the object is destroyed, so a callback
// bound to a dead owner is skipped instead of called.
#include <memory>

namespace plat {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// A token that expires when this object is destroyed.
    std::weak_ptr<const void> life() const { return life_; }

private:
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
};

}  // namespace plat
