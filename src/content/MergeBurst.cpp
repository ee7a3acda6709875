#include "content/MergeBurst.h"

#include "content/ScreenControls.h"
#include "feedback/AudioManager.h"
#include "feedback/DestroyGO.h"
#include "feedback/EffectsManager.h"
#include "host/render/ParticleSystem.h"

namespace content {

host::GameObject& BuildMergeBurstTemplate(host::Scene& scene) {
    host::GameObject& root = scene.CreateTemplate("MergeBurst");
    auto& sparks = root.AddComponent<host::ParticleSystem>();
    sparks.duration = 0.1f;
    sparks.burstCount = 36;
    sparks.spreadDegrees = 80;
    sparks.startSpeedMin = 2.5f;
    sparks.startSpeedMax = 6;
    sparks.startSizeMin = 0.12f;
    sparks.startSizeMax = 0.28f;
    sparks.lifetimeMin = 0.35f;
    sparks.lifetimeMax = 0.7f;
    sparks.gravity = host::Vector3(0, -7, 0);
    sparks.drag = 1.5f;
    sparks.shrinkOut = true;
    sparks.colors = {{1.0f, 0.9f, 0.45f, 1}, {1.0f, 0.75f, 0.25f, 1}, {1, 1, 0.85f, 1}};
    // A flat ring of sparks thrown out level with the made coin.
    auto& ring = scene.CreateObject("SparkRing", &root.transform()).AddComponent<host::ParticleSystem>();
    ring.duration = 0.1f;
    ring.burstCount = 48;
    ring.spreadDegrees = 90;
    ring.onConeRim = true;
    ring.startSpeedMin = 7;
    ring.startSpeedMax = 8;
    ring.startSizeMin = 0.45f;
    ring.startSizeMax = 0.6f;
    ring.lifetimeMin = 0.35f;
    ring.lifetimeMax = 0.45f;
    ring.gravity = host::Vector3(0);
    ring.drag = 2.5f;
    ring.shrinkOut = true;
    ring.colors = {{1, 0.95f, 0.7f, 1}, {1.0f, 0.82f, 0.35f, 1}};
    // A short bright flash where the made coin appears, sunk below the coin's centre: the coin,
    // seen from above, lies in front of its middle, so the glow rims the coin and leaves its value
    // readable.
    host::GameObject& flashObject = scene.CreateObject("Flash", &root.transform());
    flashObject.transform().SetLocalPosition({0, kFlashDrop, 0});
    auto& flash = flashObject.AddComponent<host::ParticleSystem>();
    flash.duration = 0.1f;
    flash.burstCount = 1;
    flash.spreadDegrees = 0;
    flash.startSpeedMin = flash.startSpeedMax = 0;
    flash.startSizeMin = flash.startSizeMax = 3.2f;
    flash.lifetimeMin = flash.lifetimeMax = 0.2f;
    flash.gravity = host::Vector3(0);
    flash.shrinkOut = true;
    flash.colors = {{1, 1, 0.92f, 0.95f}};
    // Sparks stop, those in the air fall out, then the effect goes.
    auto& lifetime = root.AddComponent<DestroyGO>();
    lifetime.Particle = true;
    lifetime.time = 0.6f;
    auto& cues = root.AddComponent<CueOnEnable>();
    cues.Cues.Add([] { AudioManager::instance().PlaySfxOneShot(sfx::Merge); });
    cues.Cues.Add([] { EffectsManager::instance().CameraShake(); });
    return root;
}

host::GameObject& BuildConfetti(host::Scene& scene) {
    host::GameObject& root = scene.CreateObject("Confetti");
    // Above the table, under the lid, over the whole field.
    root.transform().SetPosition({0, 6.5f, 0.5f});
    auto& confetti = root.AddComponent<host::ParticleSystem>();
    confetti.look = host::ParticleSystem::Look::Confetti;
    confetti.loop = true;
    confetti.duration = 1;
    confetti.burstCount = 60;
    confetti.rateOverTime = 90;
    // Around the root this spans x -4.5 to 4.5, y 6.2 to 6.8 (the lid is at 7) and z -5.5 to 6.5.
    confetti.boxHalfExtents = host::Vector3(4.5f, 0.3f, 6);
    confetti.direction = host::Vector3(0, -1, 0);
    confetti.spreadDegrees = 25;
    confetti.startSpeedMin = 0.5f;
    confetti.startSpeedMax = 2;
    confetti.startSizeMin = 0.16f;
    confetti.startSizeMax = 0.26f;
    confetti.lifetimeMin = 2.5f;
    confetti.lifetimeMax = 3.5f;
    confetti.gravity = host::Vector3(0, -2.2f, 0);
    confetti.drag = 0.6f;
    confetti.spinMax = 360;
    confetti.colors = {{0.95f, 0.3f, 0.35f, 1},
                       {0.3f, 0.7f, 0.95f, 1},
                       {1.0f, 0.85f, 0.2f, 1},
                       {0.45f, 0.85f, 0.4f, 1},
                       {0.8f, 0.45f, 0.9f, 1}};
    // Left on, the looping system would rain from the start of the scene.
    root.SetActive(false);
    return root;
}

} // namespace content
