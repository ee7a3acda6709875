// The frame builder: the 3D view (meshes and their batches, the shadow fit), the world's text, the
// particles and the interface, from the scene's lists of enabled components.
#include "host/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "host/platform/Input.h"
#include "host/platform/Log.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/ShadowFit.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace host {

namespace {

// Confetti cards are half as tall as they are wide.
constexpr float kConfettiAspect = 0.5f;

// The two triangles of a glyph's quad, corner by corner: its position, then its place in the atlas.
template <typename Corner> void EachCorner(const TextAtlas::Quad& q, Corner&& corner) {
    corner(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    corner(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
    corner(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    corner(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    corner(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    corner(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
}

} // namespace

FrameBuilder::FrameBuilder(const std::string& fontPath)
    : atlas_(fontPath) {}

const RenderFrame& FrameBuilder::Build(const Scene& scene, Vector2 size, const Input& input) {
    if (!atlas_.ok() && !atlasErrorLogged_) {
        Log("No text will be drawn: " + atlas_.error());
        atlasErrorLogged_ = true;
    }
    RenderFrame& f = frame_;
    f.screenSize = size;
    f.light = RenderFrame::LightData{};
    if (const Light* light = Light::main(scene)) {
        f.light.toLight = glm::normalize(light->toLight);
        f.light.color = light->color;
        f.light.ambient = light->ambient;
    }
    BuildScene(scene);
    BuildInterface(scene, input);
    // After the text is laid out: laying out may add glyphs.
    f.atlas.pixels = atlas_.ok() ? atlas_.pixels().data() : nullptr;
    f.atlas.size = TextAtlas::kSize;
    f.atlas.revision = atlas_.revision();
    return f;
}

void FrameBuilder::BuildScene(const Scene& scene) {
    RenderFrame& f = frame_;
    f.worldText.clear();
    f.particles.clear();
    f.meshRenderers = 0;
    f.coinFaces = 0;
    // Without a camera nothing is drawn, and nothing of an earlier frame is kept in the lists.
    placedAnew_ = false;
    opaque_.clear();
    transparent_.clear();
    ++builds_;
    sameDrawn_ = false;
    const Camera* camera = Camera::main(scene);
    f.hasCamera = camera != nullptr;
    if (!camera) {
        f.instances.clear();
        f.opaque.clear();
        f.transparent.clear();
        drawnKept_ = false;
        FitShadow();
        return;
    }
    RenderFrame::Backdrop& b = f.backdrop;
    b.top = camera->backgroundTop;
    b.bottom = camera->backgroundBottom;
    b.vignette = camera->vignette;
    b.shapes = camera->backgroundShapes;
    b.plain = b.top == b.bottom && b.vignette <= 0 && b.shapes.w <= 0;

    // A shake on the camera's object shows the world as seen from the camera moved by the shake's
    // offset; the camera itself, its screen rays and the interface stay put.
    RenderFrame::View& v = f.camera;
    v.view = camera->worldToCameraMatrix();
    v.position = camera->transform().position();
    const auto* shake = camera->gameObject().GetComponent<ImpulseListener>();
    if (shake && shake->isActiveAndEnabled()) {
        v.view = glm::translate(v.view, -shake->offset());
        v.position += shake->offset();
    }
    const Vector2 screen = glm::max(f.screenSize, Vector2(1));
    v.projection = camera->projectionMatrix(screen.x / screen.y);
    v.viewProjection = v.projection * v.view;
    v.right = camera->transform().right();
    v.up = camera->transform().up();
    v.forward = camera->transform().forward();
    // A length of 1 at clip w = 1 spans this many pixels of the viewport's height.
    pixelsPerClipUnit_ = 0.5f * f.screenSize.y * v.projection[1][1];

    // What was worked out for the camera's view last frame holds while the view stays.
    if (v.viewProjection != lastViewProjection_ || v.position != lastEye_ || v.right != lastRight_ ||
        v.up != lastUp_ || v.forward != lastForward_ || pixelsPerClipUnit_ != lastPixelsPerClipUnit_) {
        ++viewRevision_;
        lastViewProjection_ = v.viewProjection;
        lastEye_ = v.position;
        lastRight_ = v.right;
        lastUp_ = v.up;
        lastForward_ = v.forward;
        lastPixelsPerClipUnit_ = pixelsPerClipUnit_;
    }

    std::size_t slots = 0;
    const std::uint64_t hierarchy = HierarchyRevision();
    scene.ForEachEnabled<MeshRenderer>([&](const MeshRenderer& r) {
        const int slot = static_cast<int>(slots++);
        if (slot == static_cast<int>(placed_.size())) placed_.emplace_back();
        Placed& p = placed_[slot];
        if (p.renderer != &r) {
            p = Placed();
            p.renderer = &r;
        }
        // Switched on and active in the scene as last frame while nothing was switched, added or
        // destroyed anywhere (a renderer made where a destroyed one was has a transform of its own).
        if (p.activeAt != hierarchy) {
            p.activeAt = hierarchy;
            p.active = r.isActiveAndEnabled();
            p.transform = &r.transform();
        }
        if (!p.active || !r.mesh || !r.sharedMaterial) return;
        Place(p, r);
        // Labels outside the interface on the renderer's object's children: the values written on
        // a coin's faces; the same as last frame while nothing was added, removed, switched or moved
        // to another parent anywhere.
        if (p.facesAt != hierarchy) {
            p.facesAt = hierarchy;
            std::size_t face = 0;
            for (const Transform* child : p.transform->children())
                for (const auto& owned : child->gameObject().components()) {
                    const Component& c = *owned;
                    if (!c.Is<TextLabel>() || !c.isActiveAndEnabled() ||
                        child->gameObject().GetComponent<RectTransform>())
                        continue;
                    if (face == p.faces.size()) p.faces.emplace_back();
                    FaceSlot& known = p.faces[face++];
                    if (known.label != &c) {
                        known = FaceSlot();
                        known.label = static_cast<const TextLabel*>(&c);
                    }
                    known.transform = child;
                    known.faded = false;
                    for (const Transform* t = child; t && !known.faded; t = t->parent())
                        known.faded = t->gameObject().GetComponent<CanvasGroup>() != nullptr;
                }
            p.faces.resize(face);
        }
        p.shownAt = builds_;
        if (r.mesh->indices.empty()) return;
        // The stand-ins are told by their meshes and size limits (a mesh's content is not looked
        // into, as a drawn frame's digest does not).
        if (!p.detailKept || r.coarser.size() != p.coarser.size() ||
            !std::equal(r.coarser.begin(), r.coarser.end(), p.coarser.begin(),
                        [](const MeshRenderer::CoarserMesh& c, const std::pair<const Mesh*, float>& k) {
                            return c.mesh.get() == k.first && c.belowPixels == k.second;
                        })) {
            p.coarser.clear();
            for (const MeshRenderer::CoarserMesh& c : r.coarser)
                p.coarser.emplace_back(c.mesh.get(), c.belowPixels);
            p.detail = DetailFor(r, p.pixelsAcross);
            p.detailKept = true;
        }
        const int detail = p.detail;
        const std::shared_ptr<Mesh>& mesh = detail == 0 ? r.mesh : r.coarser[detail - 1].mesh;
        const Material* material = r.sharedMaterial.get();
        const Drawn d{slot, &mesh, mesh.get(), material, detail, r.castShadows};
        (material->color.w < 0.999f ? transparent_ : opaque_).push_back(d);
    });
    slotsUsed_ = slots;
    f.meshRenderers = static_cast<int>(opaque_.size() + transparent_.size());
    // Opaque renderers of one drawn mesh and material (that all cast shadows or none) are drawn together,
    // groups in the order in which they first appear (with depth testing the order of opaque draws does not
    // change the picture).
    {
        // Few groups (a kind of coin each, the room's parts): a look along the list finds one, and
        // most renderers are in the group of the one before. Then each renderer goes to its group's
        // place, in the order they came.
        groups_.clear();
        groupOf_.clear();
        std::size_t g = 0;
        for (const Drawn& d : opaque_) {
            const Group key{d.mesh->get(), d.material, d.casts};
            if (g >= groups_.size() || !(groups_[g] == key)) {
                g = std::find(groups_.begin(), groups_.end(), key) - groups_.begin();
                if (g == groups_.size()) groups_.push_back(key);
            }
            groupOf_.push_back(static_cast<int>(g));
        }
        groupStart_.assign(groups_.size() + 1, 0);
        for (const int group : groupOf_)
            ++groupStart_[group + 1];
        for (std::size_t i = 1; i < groupStart_.size(); ++i)
            groupStart_[i] += groupStart_[i - 1];
        sorted_.resize(opaque_.size());
        for (std::size_t i = 0; i < opaque_.size(); ++i)
            sorted_[groupStart_[groupOf_[i]]++] = opaque_[i];
        opaque_.swap(sorted_);
    }
    // Far to near, so that see-through things blend over what lies behind them; neighbours in that
    // order with one mesh and material share a draw (instances are drawn in order).
    std::sort(transparent_.begin(), transparent_.end(), [&](const Drawn& x, const Drawn& y) {
        return placed_[x.slot].distance > placed_[y.slot].distance;
    });
    // No renderer placed anew and the same drawn in the same order: the instances are last frame's.
    sameDrawn_ = drawnKept_ && !placedAnew_ && opaque_ == lastOpaque_ && transparent_ == lastTransparent_;
    if (!sameDrawn_) {
        f.instances.clear();
        lastTransparent_ = transparent_;
        drawnKept_ = true;
    }
    // Besides, seen from where they were seen (the batches' nearest distances stay): last frame's
    // batches, each with its material as it is now (a colour may have been changed in place).
    if (sameDrawn_ && batchesView_ == viewRevision_) {
        std::size_t b = 0;
        for (auto* list : {&f.opaque, &f.transparent})
            for (RenderFrame::Batch& batch : *list)
                batch.material = *batchMaterials_[b++];
    } else {
        f.opaque.clear();
        f.transparent.clear();
        batchMaterials_.clear();
        int instance = 0;
        AppendBatches(opaque_, f.opaque, instance);
        AppendBatches(transparent_, f.transparent, instance);
        batchesView_ = viewRevision_;
    }
    FitShadow();
    BuildCoinFaces();
    BuildParticles(scene);
}

void FrameBuilder::Place(Placed& p, const MeshRenderer& r) {
    const Transform& t = *p.transform;
    const Bounds& local = r.mesh->bounds;
    if (p.pose != t.poseRevision() || p.mesh != r.mesh.get() || p.boundsCentre != local.center ||
        p.boundsExtents != local.extents) {
        p.pose = t.poseRevision();
        p.mesh = r.mesh.get();
        p.boundsCentre = local.center;
        p.boundsExtents = local.extents;
        const Matrix4& m = p.model = t.localToWorldMatrix();
        p.normal = glm::inverseTranspose(glm::mat3(m));
        // The bounds' centre placed, their half extents along the placed axes.
        p.centre = Vector3(m * glm::vec4(local.center, 1));
        p.half = glm::abs(Vector3(m[0])) * local.extents.x + glm::abs(Vector3(m[1])) * local.extents.y +
                 glm::abs(Vector3(m[2])) * local.extents.z;
        p.view = 0;
        placedAnew_ = true;
    }
    if (p.view != viewRevision_) {
        p.view = viewRevision_;
        p.detailKept = false;
        const RenderFrame::View& v = frame_.camera;
        p.distance = glm::distance(p.centre, v.position);
        const glm::vec4 centre = v.viewProjection * glm::vec4(p.centre, 1);
        p.pixelsAcross = -1;
        if (centre.w > 1e-4f) {
            const Matrix4& m = p.model;
            const float scale = std::max(
                {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
            const float widest = std::max({local.extents.x, local.extents.y, local.extents.z});
            p.pixelsAcross = 2 * widest * scale * pixelsPerClipUnit_ / centre.w;
        }
    }
}

int FrameBuilder::DetailFor(const MeshRenderer& r, float pixelsAcross) {
    // Behind the camera (no size on screen) the own mesh.
    if (pixelsAcross < 0) return 0;
    int chosen = 0;
    for (std::size_t i = 0; i < r.coarser.size(); ++i) {
        const MeshRenderer::CoarserMesh& c = r.coarser[i];
        if (pixelsAcross < c.belowPixels && c.mesh && !c.mesh->indices.empty())
            chosen = static_cast<int>(i) + 1;
    }
    return chosen;
}

void FrameBuilder::AppendBatches(const std::vector<Drawn>& drawn, std::vector<RenderFrame::Batch>& batches,
                                 int& instance) {
    RenderFrame& f = frame_;
    const std::size_t firstBatch = batches.size();
    const Material* lastMaterial = nullptr;
    for (const Drawn& d : drawn) {
        const Placed& p = placed_[d.slot];
        const int index = instance++;
        if (!sameDrawn_) f.instances.push_back({p.model, p.normal});
        const Material* material = d.material;
        const bool casts = d.casts;
        if (batches.size() > firstBatch) {
            RenderFrame::Batch& last = batches.back();
            if (last.mesh.get() == d.mesh->get() && lastMaterial == material && last.castsShadows == casts) {
                ++last.count;
                last.nearest = std::min(last.nearest, p.distance);
                continue;
            }
        }
        batches.push_back({*d.mesh, d.detail, *material, casts, index, 1, p.distance});
        batchMaterials_.push_back(material);
        lastMaterial = material;
    }
}

void FrameBuilder::FitShadow() {
    RenderFrame::Shadow& s = frame_.shadow;
    // No renderer placed anew and the same ones drawn with the same meshes: the same casters where
    // they were, in the same bounds.
    const bool sameCasters = sameDrawn_ || (!placedAnew_ && opaque_ == lastOpaque_);
    if (!sameCasters) {
        lastOpaque_ = opaque_;
        casterMeshes_.clear();
        casterModels_.clear();
        // The casters' bounds (of the renderer's own mesh, whichever is drawn).
        casterLo_ = Vector3(std::numeric_limits<float>::max());
        casterHi_ = Vector3(-std::numeric_limits<float>::max());
        for (const Drawn& d : opaque_) {
            if (!d.casts) continue;
            const Placed& p = placed_[d.slot];
            casterMeshes_.push_back(d.mesh->get());
            casterModels_.push_back(p.model);
            casterLo_ = glm::min(casterLo_, p.centre - p.half);
            casterHi_ = glm::max(casterHi_, p.centre + p.half);
        }
        casterCount_ = static_cast<int>(casterModels_.size());
    }
    s.casters = casterCount_;
    s.fitted = false;
    if (frame_.hasCamera && casterCount_ > 0) {
        s.casterMin = casterLo_;
        s.casterMax = casterHi_;
        // The same bounds seen the same way by the same light fit the same.
        if (!fitKept_ || casterLo_ != fitLo_ || casterHi_ != fitHi_ ||
            frame_.camera.viewProjection != fitViewProjection_ || frame_.light.toLight != fitToLight_) {
            fit_ = FitShadowView(casterLo_, casterHi_, frame_.camera.viewProjection, frame_.light.toLight,
                                 RenderFrame::kShadowMapSize);
            fitKept_ = true;
            fitLo_ = casterLo_;
            fitHi_ = casterHi_;
            fitViewProjection_ = frame_.camera.viewProjection;
            fitToLight_ = frame_.light.toLight;
        }
        s.fitted = fit_.fitted;
        s.lightViewProjection = fit_.lightViewProjection;
        s.texelWorld = fit_.texelWorld;
    }
    // The same casters in the same places seen by the same light's view need no new map (a body
    // the physics wrote back where it stood is in the same place).
    bool same = s.fitted == lastFitted_ && s.lightViewProjection == lastLightViewProjection_;
    if (!sameCasters) {
        const bool placedSame = casterMeshes_ == lastCasterMeshes_ && casterModels_ == lastCasterModels_;
        if (!placedSame) {
            lastCasterMeshes_.swap(casterMeshes_);
            lastCasterModels_.swap(casterModels_);
        }
        same = same && placedSame;
    }
    if (!same) {
        ++s.version;
        lastFitted_ = s.fitted;
        lastLightViewProjection_ = s.lightViewProjection;
    }
}

inline int FrameBuilder::FaceLayout(const TextLabel& label, float height, FaceSlot& slot) {
    const Color color = slot.faded ? label.DrawColor() : label.color;
    const FaceLabel& known = slot.known;
    if (slot.layouts == faceLayoutsGeneration_ && known.layout >= 0 && known.height == height &&
        known.richText == label.richText && known.color == color && known.text == label.text)
        return known.layout;
    return LayOutFace(label, height, color, slot);
}

int FrameBuilder::LayOutFace(const TextLabel& label, float height, Color color, FaceSlot& slot) {
    FaceLabel& known = slot.known;
    if (slot.layouts != faceLayoutsGeneration_) known = FaceLabel{};
    slot.layouts = faceLayoutsGeneration_;
    known.text = label.text;
    known.richText = label.richText;
    known.color = color;
    known.height = height;
    known.layout = -1;
    const std::vector<TextRun> runs = label.Runs();
    if (runs.empty()) return -1;
    // Faces with the same print share one layout (and one run of quads in the frame).
    std::string key(reinterpret_cast<const char*>(&height), sizeof height);
    for (const TextRun& run : runs) {
        key.append(reinterpret_cast<const char*>(&run.color), sizeof run.color);
        key += run.text;
        key += '\0';
    }
    if (auto it = faceLayoutIndex_.find(key); it != faceLayoutIndex_.end()) return known.layout = it->second;
    const TextAtlas::Layout layout = atlas_.LayOut(runs, height, 0.5f);
    if (layout.quads.empty()) return -1;
    std::vector<RenderFrame::GlyphQuad>& quads = frame_.worldGlyphs;
    const int first = static_cast<int>(quads.size());
    for (const TextAtlas::Quad& q : layout.quads)
        quads.push_back({q.min, q.max, q.uvMin, q.uvMax, q.color});
    faceLayouts_.push_back({first, static_cast<int>(layout.quads.size()), layout.size});
    known.layout = static_cast<int>(faceLayouts_.size()) - 1;
    faceLayoutIndex_.emplace(std::move(key), known.layout);
    return known.layout;
}

void FrameBuilder::BuildCoinFaces() {
    if (!atlas_.ok()) return;
    RenderFrame& f = frame_;
    const RenderFrame::View& v = f.camera;
    // What is remembered of the faces' text stays bounded however many prints come and go.
    if (faceLayouts_.size() > 512) {
        faceLayouts_.clear();
        faceLayoutIndex_.clear();
        f.worldGlyphs.clear();
        ++faceLayoutsGeneration_;
    }
    for (std::size_t i = 0; i < slotsUsed_; ++i) {
        Placed& body = placed_[i];
        if (body.shownAt != builds_) continue;
        for (FaceSlot& slot : body.faces) {
            const TextLabel& label = *slot.label;
            const Transform& t = *slot.transform;
            // Placed and seen as in the last frame: the back of a coin stays unread, a face keeps its
            // text while its print stays.
            const bool kept = slot.pose == t.poseRevision() && slot.view == viewRevision_;
            if (kept && !slot.facing) continue;
            // The print is written in the label's own (dark) ink, with a faint light edge below and to
            // the right as if pressed into the metal.
            const float radius = std::max(body.boundsExtents.x, body.boundsExtents.z);
            if (radius <= 0) continue;
            const float height = radius * 0.95f;
            if (kept && slot.layout >= 0 && slot.height == height &&
                FaceLayout(label, height, slot) == slot.layout) {
                f.worldText.push_back(slot.text);
                ++f.coinFaces;
                continue;
            }
            slot.pose = t.poseRevision();
            slot.view = viewRevision_;
            slot.height = height;
            slot.layout = -1;
            // Only the side that faces the camera is readable.
            const Matrix4& placed = t.localToWorldMatrix();
            const Vector3 position(placed[3]);
            const Vector3 n = glm::normalize(Vector3(placed[1]));
            slot.facing = glm::dot(n, v.position - position) > 0;
            if (!slot.facing) continue;
            const int index = FaceLayout(label, height, slot);
            if (index < 0) continue;
            const FaceLayoutRun& layout = faceLayouts_[index];
            // Wide values ("50¢") shrink to stay inside the rim.
            const float fit = std::min(1.0f, radius * 1.4f / std::max(layout.size.x, 1e-6f));
            // Upright toward the camera whichever way the coin has turned: the text's up is the
            // camera's up laid into the face, its right the camera's right laid into it.
            Vector3 textUp = v.up - n * glm::dot(v.up, n);
            if (glm::length(textUp) < 1e-3f) textUp = v.forward - n * glm::dot(v.forward, n);
            textUp = glm::normalize(textUp);
            Vector3 textRight = glm::cross(textUp, n);
            if (glm::dot(textRight, v.right) < 0) textRight = -textRight;
            const float scale = t.lossyScale().x * fit;
            RenderFrame::WorldText& text = slot.text;
            text.right = textRight * scale;
            text.up = textUp * scale;
            const Vector3 centre = position + n * 0.002f;
            text.origin = centre - text.right * (layout.size.x * 0.5f) + text.up * (layout.size.y * 0.5f);
            text.edgeOrigin = text.origin + text.right * (height * 0.03f) - text.up * (height * 0.03f);
            text.edgeColor = Color(1, 1, 1, 0.35f);
            text.firstQuad = layout.firstQuad;
            text.quadCount = layout.quadCount;
            slot.layout = index;
            f.worldText.push_back(slot.text);
            ++f.coinFaces;
        }
    }
}

void FrameBuilder::BuildParticles(const Scene& scene) {
    RenderFrame& f = frame_;
    const RenderFrame::View& v = f.camera;
    std::vector<Live>& live = live_;
    live.clear();
    scene.ForEachEnabled<ParticleSystem>([&](const ParticleSystem& system) {
        for (const ParticleSystem::Particle& p : system.particles())
            live.push_back({&system, &p, glm::distance(p.position, v.position)});
    });
    if (live.empty()) return;
    // Far to near: without depth writes, nearer particles must blend over farther ones.
    std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.distance > b.distance; });
    f.particles.reserve(live.size() * 6);
    for (const Live& d : live) {
        const ParticleSystem::Particle& p = *d.particle;
        const float size = d.system->DrawSize(p);
        const Color c = d.system->DrawColor(p);
        if (size <= 0 || c.w <= 0.001f) continue;
        const bool confetti = d.system->look == ParticleSystem::Look::Confetti;
        const float look = confetti ? 1.0f : 0.0f;
        // Half extents along the quad's own axes, turned by the particle's angle in the view plane.
        const float halfWidth = size * 0.5f, halfHeight = size * 0.5f * (confetti ? kConfettiAspect : 1.0f);
        const float a = glm::radians(p.angle);
        const Vector3 axisX = (v.right * std::cos(a) + v.up * std::sin(a)) * halfWidth;
        const Vector3 axisY = (v.up * std::cos(a) - v.right * std::sin(a)) * halfHeight;
        auto vertex = [&](float cx, float cy) {
            f.particles.push_back({p.position + axisX * cx + axisY * cy, Vector2(cx, cy), c, look});
        };
        vertex(-1, -1);
        vertex(1, -1);
        vertex(1, 1);
        vertex(-1, -1);
        vertex(1, 1);
        vertex(-1, 1);
    }
}

const Button* FrameBuilder::PressedButton(const Scene& scene, const Input& input) {
    if (!input.pointerHeld()) return nullptr;
    const EventSystem* events = scene.FirstEnabled<EventSystem>();
    const Button* button = events ? events->pressedButton() : nullptr;
    if (!button || !button->IsInteractable()) return nullptr;
    return EventSystem::ButtonAt(scene, input.pointerPosition()) == button ? button : nullptr;
}

void FrameBuilder::BuildInterface(const Scene& scene, const Input& input) {
    RenderFrame& f = frame_;
    f.interface.clear();
    f.interfaceText.clear();
    // What is remembered of the labels stays bounded however many come and go.
    if (interfaceLabels_.size() > 1024) interfaceLabels_.clear();
    const Button* pressed = PressedButton(scene, input);
    // The graphics in drawing order stay while nothing in the scene is added, removed, switched or
    // moved to another parent and no canvas is given another sorting order.
    canvasOrders_.clear();
    scene.ForEachEnabled<Canvas>([&](const Canvas& c) { canvasOrders_.push_back(c.sortingOrder); });
    if (graphicsAt_ != HierarchyRevision() || canvasOrders_ != lastCanvasOrders_) {
        graphicsAt_ = HierarchyRevision();
        lastCanvasOrders_.swap(canvasOrders_);
        graphics_ = GraphicsInDrawOrder(scene);
    }
    for (const Graphic* g : graphics_) {
        if (g->Is<Image>()) {
            const auto* image = static_cast<const Image*>(g);
            RenderFrame::InterfaceItem item;
            Color color = image->DrawColor();
            ScreenRect rect = image->FilledRect();
            if (color.w <= 0.001f || rect.size.x <= 0 || rect.size.y <= 0) continue;
            float cornerScale = 1;
            const RectTransform* rt = image->rectTransform();
            if (pressed && image->gameObject().GetComponent<Button>() == pressed) {
                color = Color(Vector3(color) * RenderFrame::kPressedShade, color.w);
                const Vector2 centre = rt ? rt->GetDrawnRect().center() : rect.center();
                rect.min = centre + (rect.min - centre) * RenderFrame::kPressedScale;
                rect.size *= RenderFrame::kPressedScale;
                cornerScale = RenderFrame::kPressedScale;
            }
            item.kind = RenderFrame::InterfaceItem::Kind::Shape;
            item.shape = image->shape == Image::Shape::Circle ? RenderFrame::InterfaceItem::Shape::Circle
                         : image->shape == Image::Shape::RoundedRectangle
                             ? RenderFrame::InterfaceItem::Shape::RoundedRectangle
                             : RenderFrame::InterfaceItem::Shape::Rectangle;
            item.min = rect.min;
            item.size = rect.size;
            item.color = color;
            item.cornerRadius = 28.0f * (rt ? rt->scaleFactor() : 1.0f) * cornerScale;
            f.interface.push_back(item);
        } else if (g->Is<TextLabel>()) {
            const auto* label = static_cast<const TextLabel*>(g);
            const RectTransform* rt = label->rectTransform();
            if (!rt || !atlas_.ok()) continue;
            const ScreenRect drawn = rt->GetDrawnRect();
            const float align = label->alignment == TextLabel::Align::Left    ? 0.0f
                                : label->alignment == TextLabel::Align::Right ? 1.0f
                                                                              : 0.5f;
            // A label keeps its fit while what it is fitted from stays: its text, colour, size
            // and lines, its rectangles and its canvas's scale.
            LaidOut& known = interfaceLabels_[label];
            const ScreenRect layoutRect = rt->GetScreenRect();
            const Color color = label->DrawColor();
            const float scale = rt->scaleFactor();
            const bool sameInputs =
                known.fitted && known.text == label->text && known.richText == label->richText &&
                known.color == color && known.fontSize == label->fontSize &&
                known.maxLines == label->maxLines && known.align == align && known.scale == scale &&
                known.drawn.min == drawn.min && known.drawn.size == drawn.size &&
                known.laidOut.min == layoutRect.min && known.laidOut.size == layoutRect.size;
            if (!sameInputs) {
                known.fitted = true;
                known.text = label->text;
                known.richText = label->richText;
                known.color = color;
                known.fontSize = label->fontSize;
                known.maxLines = label->maxLines;
                known.scale = scale;
                known.drawn = drawn;
                known.laidOut = layoutRect;
                std::vector<TextRun> runs = label->Runs();
                runs.erase(std::remove_if(runs.begin(), runs.end(),
                                          [](const TextRun& r) { return r.color.w <= 0.001f; }),
                           runs.end());
                known.empty = runs.empty();
                if (!known.empty) {
                    const FittedText fitted = FitLabel(fitter_, *label, runs);
                    // A label keeps its layout while its fitted text stays the same.
                    if (known.runs != fitted.runs || known.height != fitted.height || known.align != align) {
                        known.runs = fitted.runs;
                        known.height = fitted.height;
                        known.align = align;
                        known.layout = atlas_.LayOut(fitted.runs, fitted.height, align);
                    }
                }
            }
            if (known.empty) continue;
            const TextAtlas::Layout& layout = known.layout;
            if (layout.quads.empty()) continue;
            const float x = std::round(drawn.min.x + (drawn.size.x - layout.size.x) * align);
            const float y = std::round(drawn.center().y + layout.size.y * 0.5f);
            RenderFrame::InterfaceItem item;
            item.kind = RenderFrame::InterfaceItem::Kind::Text;
            item.firstVertex = static_cast<int>(f.interfaceText.size());
            item.min = Vector2(x, y - layout.size.y);
            item.size = layout.size;
            for (const TextAtlas::Quad& q : layout.quads) {
                auto vertex = [&](float px, float py, float u, float vv) {
                    f.interfaceText.push_back({Vector2(x + px, y + py), Vector2(u, vv), q.color});
                };
                EachCorner(q, vertex);
            }
            item.vertexCount = static_cast<int>(f.interfaceText.size()) - item.firstVertex;
            f.interface.push_back(item);
        }
    }
}

} // namespace host
