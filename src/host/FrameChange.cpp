/*
 * Decides for each frame whether it has to be drawn, by cheap signs of movement first and a hash
 * of the scene second. Check compares screen size, physics pose version, input and tweens with
 * what it remembers; only when all are quiet does it walk the components, and AddComponent feeds
 * their drawn fields into one Digest. An equal digest lets the frame be skipped until kMaxStill
 * has passed. The remembered digest counts only while valid_ is set, which movement, animation and
 * Invalidate clear.
 */
#include "host/FrameChange.h"

#include <cstring>
#include <string>

#include "host/Runtime.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/Light.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"

namespace host {

namespace {

// FNV-1a over the bytes of what is fed in.
class Digest {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes, so T should be a plain value without padding: a pointer
    // counts by its address, not by what it points to.
    template <class T> void Add(const T& value) { Bytes(&value, sizeof value); }
    // Chosen over the template for strings, so the characters are hashed and not the string
    // object. The length goes first to keep neighbouring strings apart: "ab", "c" and "a", "bc"
    // would otherwise feed the same bytes.
    void Add(const std::string& text) {
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

// The address tells a swapped material, the fields one edited in place; a null material still
// feeds its null pointer, so losing the material changes the digest.
void AddMaterial(Digest& d, const Material* m) {
    d.Add(m);
    if (!m) return;
    d.Add(m->color);
    d.Add(m->metallic);
    d.Add(m->smoothness);
}

// Feeds the drawn state of one component in play; false when it is animating by itself (a live
// particle system, a shaking camera) and the frame must be drawn anyway.
bool AddComponent(Digest& d, const Component& c) {
    if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
        d.Add(&c);
        d.Add(c.transform().version());
        d.Add(r->mesh.get());
        // A mesh rebuilt in place keeps its address, so its revision has to be fed as well.
        if (r->mesh) d.Add(r->mesh->revision());
        AddMaterial(d, r->sharedMaterial.get());
        d.Add(r->castShadows);
        d.Add(r->coarser.size());
        for (const auto& coarser : r->coarser) {
            d.Add(coarser.mesh.get());
            d.Add(coarser.belowPixels);
        }
    } else if (const auto* g = dynamic_cast<const Graphic*>(&c)) {
        d.Add(&c);
        d.Add(c.transform().version());
        d.Add(g->color);
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            d.Add(image->shape);
            d.Add(image->filled);
            d.Add(image->fillAmount());
        } else if (const auto* label = dynamic_cast<const TextLabel*>(g)) {
            d.Add(label->text);
            d.Add(label->fontSize);
            d.Add(label->alignment);
            d.Add(label->richText);
            d.Add(label->maxLines);
        }
    } else if (const auto* rect = dynamic_cast<const RectTransform*>(&c)) {
        d.Add(&c);
        d.Add(c.transform().version());
        d.Add(rect->anchorMin);
        d.Add(rect->anchorMax);
        d.Add(rect->pivot);
        d.Add(rect->anchoredPosition);
        d.Add(rect->sizeDelta);
    } else if (const auto* group = dynamic_cast<const CanvasGroup*>(&c)) {
        d.Add(&c);
        d.Add(group->alpha);
    } else if (const auto* canvas = dynamic_cast<const Canvas*>(&c)) {
        d.Add(&c);
        d.Add(canvas->matchWidthOrHeight);
        d.Add(canvas->sortingOrder);
    } else if (const auto* camera = dynamic_cast<const Camera*>(&c)) {
        d.Add(&c);
        d.Add(c.transform().version());
        d.Add(camera->fieldOfView);
        d.Add(camera->nearClipPlane);
        d.Add(camera->farClipPlane);
        d.Add(camera->backgroundTop);
        d.Add(camera->backgroundBottom);
        d.Add(camera->vignette);
        d.Add(camera->backgroundShapes);
    } else if (const auto* light = dynamic_cast<const Light*>(&c)) {
        d.Add(&c);
        d.Add(light->toLight);
        d.Add(light->color);
        d.Add(light->ambient);
    } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(&c)) {
        // A system with no particles left feeds nothing, so one that has ended does not keep the
        // frames coming.
        if (particles->IsAlive() || !particles->particles().empty()) return false;
    } else if (const auto* shake = dynamic_cast<const ImpulseListener*>(&c)) {
        if (shake->shaking()) return false;
    }
    return true;
}

} // namespace

bool FrameChange::Check(Runtime& runtime, double now) {
    const Input& input = runtime.input();
    const Vector2 screen = runtime.screenSize();
    const std::uint64_t motion = runtime.physics().poseVersion();
    const bool moving = screen != screen_ || motion != motion_ || input.pointerPressed() ||
                        input.pointerHeld() || input.pointerReleased() || input.backPressed() ||
                        runtime.tweens().activeCount() > 0;
    // Stored before the outcome is known, so a single change counts as movement in one frame only.
    screen_ = screen;
    motion_ = motion;
    bool animating = false;
    Digest d;
    if (!moving)
        runtime.scene().ForEachComponent([&](Component& c) {
            // The walk cannot be broken off, so the remaining components return at once after the
            // first animating one. Disabled components are left out, which makes switching a drawn
            // one on or off change the digest.
            if (animating || !c.isActiveAndEnabled()) return;
            if (!AddComponent(d, c)) animating = true;
        });
    // While something moves the digest is not taken; the first still frame after it is drawn once
    // more and gives the digest the frames after it are compared with.
    onlyStillTooLong_ = false;
    if (moving || animating) {
        valid_ = false;
    } else if (valid_ && d.value() == digest_) {
        // drawnAt_ stays as it is on a skipped frame, so the wait adds up: drawn at 10.0, a still
        // frame at 10.9 is skipped and one at 11.0 is drawn with onlyStillTooLong_ set.
        if (now - drawnAt_ < kMaxStill) return false;
        onlyStillTooLong_ = true;
    } else {
        digest_ = d.value();
        valid_ = true;
    }
    drawnAt_ = now;
    return true;
}

} // namespace host
