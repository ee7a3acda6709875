/*
 * Stores each placement relative to its parent and derives the world placement on demand by
 * walking up the parent chain. World setters convert into the parent's space first, so only local
 * values are stored. Scripted changes end in Touch, which bumps the version and gives the whole
 * subtree new pose revisions; physics writes renew the revisions only. The matrix cache relies on
 * those revisions to know when it is stale.
 */
#include "host/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace host {

namespace {

// Pose revisions, shared by every transform so that none repeats.
std::uint64_t lastPose = 0;

} // namespace

Transform::Transform()
    : pose_(++lastPose) {}

// Parent and children are not copied: the copy starts detached, with its own pose revision.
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
    // Starts at the new parent itself, so self-parenting throws too, and before anything has
    // changed.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("a transform cannot be parented to its own descendant");
    // Read while the old parent is still linked; afterwards these would give the placement under
    // the new one.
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
        // Per axis: a world scale of 6 under a parent of scale 2 becomes a local 3.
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
    // Comparing its own revision is enough, because a move of any ancestor renews it through
    // Moved. Revisions start at 1 and worldAt_ at 0, so the first call computes.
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
    // Cancels the parent's turn: 90 degrees in the world under a parent turned 30 about the same
    // axis is stored as 60.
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
    // Descendants need no bump, since version() sums up the chain.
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
    // Moved instead of Touch, so version() stays put while cached matrices still go stale.
    Moved();
}

} // namespace host
