// The environment manager hands the bank's tint back as white.
#include <gtest/gtest.h>

#include <memory>

#include "feedback/EnviroManager.h"
#include "host/Runtime.h"

namespace {

// Follows one material through copying and destruction. A template refers to a floor inside its
// own tree and to a material outside it; the copy gets its own floor but the same material.
// Destroying the copy therefore turns the color white for everything that uses the material,
// including a bank the manager knows nothing about.
TEST(EnviroManager, DestroyingItLeavesThePigMaterialWhite) {
    host::Runtime rt;
    auto pig = std::make_shared<host::Material>(host::Material{"Pig", {0.9f, 0.3f, 0.5f, 0.8f}});
    host::GameObject& bank = rt.scene().CreateObject("bank");
    host::MeshRenderer& shell = bank.AddComponent<host::MeshRenderer>(nullptr, pig);

    host::GameObject& authored = rt.scene().CreateTemplate("EnviroManager");
    host::GameObject& floor = rt.scene().CreateObject("Floor", &authored.transform());
    EnviroManager& templ = authored.AddComponent<EnviroManager>();
    templ.Floor = floor.AddComponent<host::MeshRenderer>();
    templ.PigMaterial = pig;
    host::GameObject& copy = rt.scene().Instantiate(authored);
    EnviroManager& manager = *copy.GetComponent<EnviroManager>();
    EXPECT_EQ(&manager.Floor->gameObject(), &copy.transform().GetChild(0).gameObject())
        << "the copy's own floor";

    // Only marks the copy for destruction; the color changes when the following frame ends.
    host::Destroy(copy);
    EXPECT_NE(pig->color, host::Colors::White) << "destruction waits for the end of the frame";
    rt.RunFrame();
    EXPECT_EQ(pig->color, host::Colors::White);
    EXPECT_EQ(shell.sharedMaterial->color, host::Colors::White) << "every renderer of the material shows it";
    // The template outlives its copy, and a new copy still points to the very same material
    // object.
    EXPECT_EQ(rt.scene().Instantiate(authored).GetComponent<EnviroManager>()->PigMaterial, pig)
        << "copies share the material";
}

} // namespace
