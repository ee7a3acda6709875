#include "host/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace host {

Quaternion EulerDegrees(Vector3 euler) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    Vector3 r = glm::radians(euler);
    Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(Quaternion q) {
    // Inverse of EulerDegrees: R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        if (r >= 360.0f) r -= 360.0f;
        return r;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quaternion AngleAxisDegrees(float degrees, Vector3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

namespace {

// Pose revisions, shared by every transform so that none repeats.
std::uint64_t lastPose = 0;

} // namespace

Transform::Transform()
    : pose_(++lastPose) {}

Transform::Transform(const Transform& other)
    : Component(other)
    , localPosition_(other.localPosition_)
    , localRotation_(other.localRotation_)
    , localScale_(other.localScale_)
    , pose_(++lastPose) {}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("a transform cannot be parented to its own descendant");
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Transform* old = parent_;
    HierarchyChanged();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        localScale_ = worldScale / ps;
    }
    Touch();
    gameObject().RefreshActiveInHierarchy();
    gameObject().scene().OnParentChanged(gameObject(), old);
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

Matrix4 Transform::localToWorldMatrix() const {
    if (worldAt_ != pose_) {
        const Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                              glm::scale(Matrix4(1), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldAt_ = pose_;
    }
    return world_;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(Quaternion world) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion rot) {
    SetPosition(world);
    SetRotation(rot);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1));
}

void Transform::Touch() {
    ++version_;
    Moved();
}

void Transform::Moved() {
    pose_ = ++lastPose;
    for (Transform* child : children_)
        child->Moved();
}

void Transform::SetWorldPoseFromPhysics(Vector3 p, Quaternion q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
    Moved();
}

} // namespace host
