// Mesh renderers: what decides drawing, shared meshes and materials across template copies, and
// bounds in the world.
#include <gtest/gtest.h>

#include "content/Meshes.h"
#include "host/Runtime.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

using namespace host;

namespace {

// Each condition is switched off alone and put back before the next, so every false has a single
// cause.
TEST(MeshRenderer, DrawsOnlyWhenEnabledActiveAndInPlay) {
    Runtime rt;
    Scene& scene = CurrentScene();
    auto material = std::make_shared<Material>();
    GameObject& go = scene.CreateObject("Box");
    auto& renderer = go.AddComponent<MeshRenderer>(content::MakeBoxMesh(Vector3(1)), material);
    EXPECT_TRUE(renderer.isVisible());

    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.isVisible());
    renderer.SetEnabled(true);
    go.SetActive(false);
    EXPECT_FALSE(renderer.isVisible());
    go.SetActive(true);
    // Only the renderer's own pointer is cleared; the local one still holds the material, so the
    // template below gets a real one and is hidden for being a template, not for lacking a
    // material.
    renderer.sharedMaterial = nullptr;
    EXPECT_FALSE(renderer.isVisible());

    GameObject& templ = scene.CreateTemplate("Coin");
    EXPECT_FALSE(
        templ.AddComponent<MeshRenderer>(content::MakeCoinMesh(0.4f, 0.07f, 24), material).isVisible());
}

TEST(MeshRenderer, CopiesOfATemplateShareItsMeshAndMaterial) {
    Runtime rt;
    Scene& scene = CurrentScene();
    auto pig = std::make_shared<Material>();
    GameObject& templ = scene.CreateTemplate("Bank");
    auto& original = templ.AddComponent<MeshRenderer>(content::MakeBoxMesh(Vector3(1)), pig);
    // Switched off before the copies are made, since they take the settings the original has at
    // that moment.
    original.SetEnabled(false);

    auto& a = scene.Instantiate(original, Vector3(1, 0, 0), IdentityRotation());
    auto& b = scene.Instantiate(original, Vector3(-1, 0, 0), IdentityRotation());
    EXPECT_EQ(a.mesh, original.mesh);
    // Compares pointers, not contents: a separate material with equal values would fail here.
    EXPECT_EQ(b.sharedMaterial, pig);
    EXPECT_FALSE(a.enabled()); // the switch is copied with the settings

    // Tinting the shared material tints every copy.
    pig->color = Color(1, 0.6f, 0.7f, 1);
    EXPECT_EQ(a.sharedMaterial->color, Color(1, 0.6f, 0.7f, 1));
    EXPECT_EQ(b.sharedMaterial->color, Color(1, 0.6f, 0.7f, 1));
}

TEST(MeshRenderer, WorldBoundsFollowTheObject) {
    Runtime rt;
    Scene& scene = CurrentScene();
    GameObject& parent = scene.CreateObject("Parent");
    parent.transform().SetLocalScale(Vector3(2));
    parent.transform().SetPosition(Vector3(0, 1, 0));
    GameObject& child = scene.CreateObject("Wall", &parent.transform());
    // The parent's scale applies to this offset before its position is added: x = 3 * 2 + 0 = 6
    // and y = 0 * 2 + 1 = 1, the centre expected below.
    child.transform().SetLocalPosition(Vector3(3, 0, 0));
    child.transform().SetLocalRotation(AngleAxisDegrees(90, Vector3(0, 1, 0)));
    // The quarter turn about y swaps the x and z extents, so 4 x 1 x 0.5 becomes 0.5 x 1 x 4, and
    // the parent's scale of 2 makes it 1 x 2 x 8.
    auto& renderer = child.AddComponent<MeshRenderer>(content::MakeBoxMesh(Vector3(4, 1, 0.5f)),
                                                      std::make_shared<Material>());
    const Bounds b = renderer.worldBounds();
    EXPECT_NEAR(b.center.x, 6, 1e-4);
    EXPECT_NEAR(b.center.y, 1, 1e-4);
    // Turned a quarter round: the wall's length runs along z, doubled by the parent's scale.
    EXPECT_NEAR(b.size().x, 1, 1e-4);
    EXPECT_NEAR(b.size().y, 2, 1e-4);
    EXPECT_NEAR(b.size().z, 8, 1e-4);

    // Without a mesh the bounds shrink to a point at the object's world position, not at the
    // origin.
    renderer.mesh = nullptr;
    EXPECT_NEAR(renderer.worldBounds().center.x, 6, 1e-4);
    EXPECT_EQ(renderer.worldBounds().size(), Vector3(0));
}

} // namespace
