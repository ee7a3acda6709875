#pragma once
// Placement of a GameObject: parent, ordered children, local and world position, rotation and scale.
#include <cstdint>
#include <vector>

#include "host/math/Vector.h"
#include "host/scene/Component.h"

namespace host {

class Transform final : public Component {
public:
    Transform();
    Transform(const Transform& other);

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    Quaternion rotation() const;
    // World scale, ignoring rotation (product of the local scales up the chain).
    Vector3 lossyScale() const;
    void SetPosition(Vector3 world);
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 world, Quaternion rotation);

    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

    // Grows each time this transform or an ancestor is moved by anything but the physics write-back;
    // the physics host uses it to notice scripted moves of bodies.
    std::uint64_t version() const {
        std::uint64_t v = 0;
        for (const Transform* t = this; t; t = t->parent_)
            v += t->version_;
        return v;
    }

    // The physics write-back: moves without bumping the version.
    void SetWorldPoseFromPhysics(Vector3 position, Quaternion rotation);

    // Changes whenever the world placement may have changed: a setter, a new parent, the physics
    // write-back, any of them on an ancestor. No two transforms ever share a value, so a cache of
    // something computed from a placement can be keyed by it alone.
    std::uint64_t poseRevision() const { return pose_; }

private:
    friend class GameObject;
    friend class Scene;
    // A scripted change: the version and the pose revision.
    void Touch();
    // A new pose revision here and below.
    void Moved();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_ = IdentityRotation();
    Vector3 localScale_{1};
    std::uint64_t version_ = 1;
    std::uint64_t pose_;
    // localToWorldMatrix() as of pose revision worldAt_.
    mutable Matrix4 world_{1};
    mutable std::uint64_t worldAt_ = 0;
};

} // namespace host
