#include "content/MainScene.h"

#include <algorithm>
#include <memory>
#include <set>

#include "content/GoalGhosts.h"
#include "content/Interface.h"
#include "content/MergeBurst.h"
#include "content/Meshes.h"
#include "content/ScreenControls.h"
#include "content/Surfaces.h"
#include "content/TemplateNames.h"
#include "content/Tutorial.h"
#include "core/Layers.h"
#include "core/Tags.h"
#include "feedback/AudioManager.h"
#include "feedback/CameraManager.h"
#include "feedback/EffectsManager.h"
#include "feedback/EnviroManager.h"
#include "feedback/HapticsManager.h"
#include "feedback/SoundBank.h"
#include "feedback/TimeManager.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/GameManager.h"
#include "flow/ZqAnalyticsManager.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/DestroyableObstacle.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LostLevelJudge.h"
#include "gameplay/Room.h"
#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Audio.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/TutorialManager.h"

using host::Vector3;

namespace content {
namespace {

host::MaterialRef MakeMaterial(std::string name, host::Color color, float metallic = 0,
                               float smoothness = 0.3f) {
    auto m = std::make_shared<host::Material>();
    m->name = std::move(name);
    m->color = color;
    m->metallic = metallic;
    m->smoothness = smoothness;
    return m;
}

// One material for the whole bank, shared by its shell and every piece, so the theme's tint reaches
// all of them at once; one per runtime, as a theme tints its own game's bank only.
struct PigMaterialSlot {
    host::MaterialRef material = MakeMaterial("Pig", host::Colors::White, 0, 0.6f);
};
host::MaterialRef PigMaterial() {
    return host::Runtime::Current().State<PigMaterialSlot>().material;
}

host::GameObject& StaticBox(host::Scene& scene, std::string name, Vector3 center, Vector3 size, int layer,
                            host::Transform* parent, host::MaterialRef material = nullptr) {
    host::GameObject& o = scene.CreateObject(std::move(name), parent);
    o.SetLayer(layer);
    o.transform().SetPosition(center);
    o.AddComponent<host::BoxCollider>(size);
    if (material) o.AddComponent<host::MeshRenderer>(MakeBoxMesh(size), std::move(material));
    return o;
}

// A coin template: a thin cylinder body on the layer "Coin" with its value on the face.
Coin& BuildCoinTemplate(host::Scene& scene, const CoinDescription& d, const std::string& themeName) {
    host::GameObject& root = scene.CreateTemplate("Coin " + d.DisplayName + " (" + themeName + ")");
    root.SetLayer(Layers::COIN_INT);
    // Heavier coins for bigger values, so they push small ones aside.
    const float mass = 0.04f + 0.25f * d.Radius * d.Radius;
    auto& body = root.AddComponent<host::Rigidbody>(mass);
    body.SetContinuousCollision(d.Thickness * 0.5f, std::min(d.Thickness, d.Radius) * 0.45f);
    body.SetDrag(0.2f);
    body.SetAngularDrag(0.8f);
    root.AddComponent<host::CylinderCollider>(d.Radius, d.Thickness);
    auto& visual = root.AddComponent<host::MeshRenderer>();
    visual.mesh = MakeCoinMesh(d.Radius, d.Thickness, 40, d.FaceColor, d.RimColor, d.RingColor);
    // Fewer segments for a coin small on screen, each keeping the rim within about half a pixel of
    // a true circle (an n-gon of diameter D pixels strays D/2 * (1 - cos(pi/n)) from it).
    for (const auto& [segments, belowPixels] :
         {std::pair(24, 120.0f), std::pair(16, 60.0f), std::pair(12, 35.0f)})
        visual.coarser.push_back(
            {MakeCoinMesh(d.Radius, d.Thickness, segments, d.FaceColor, d.RimColor, d.RingColor),
             belowPixels});
    visual.sharedMaterial = MakeMaterial("Coin " + d.DisplayName, host::Colors::White, 0.9f, 0.7f);
    // The value on both faces, so a coin that lands face down still reads; each label's up is the
    // outward normal of its face.
    for (float side : {1.0f, -1.0f}) {
        host::GameObject& face = scene.CreateObject(side > 0 ? "Face" : "Back Face", &root.transform());
        face.transform().SetLocalPosition({0, side * (d.Thickness * 0.5f + 0.001f), 0});
        if (side < 0) face.transform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), Vector3(0, 0, 1)));
        auto& value = face.AddComponent<host::TextLabel>();
        value.text = d.DisplayName;
        value.color = d.InkColor;
    }
    Coin& coin = root.AddComponent<Coin>();
    coin.Value = d.Value;
    coin.DisplayName = d.DisplayName;
    coin.Index = d.Index;
    return coin;
}

// The piggy bank: the intact mesh, a trigger on the layer "Pig" for the tap, and the shards, each a
// kinematic body with its collider (a few corners of its hull) switched off until the break.
host::GameObject& BuildPiggyBankTemplate(host::Scene& scene) {
    PiggyBankModel model = MakePiggyBank();
    host::GameObject& root = scene.CreateTemplate("PiggyBank");
    auto& bank = root.AddComponent<DestroyableObstacle>();

    host::GameObject& whole = scene.CreateObject("Whole", &root.transform());
    auto& renderer = whole.AddComponent<host::MeshRenderer>();
    renderer.mesh = model.intact;
    renderer.sharedMaterial = PigMaterial();
    bank.WholeMesh = host::Ref<host::MeshRenderer>(renderer);

    host::GameObject& tap = scene.CreateObject("TapArea", &root.transform());
    tap.SetLayer(Layers::PIG_INT);
    const PiggyBankShape& shape = kPiggyBankShape;
    const Vector3 tapSize(2 * shape.halfWidth, shape.center.y + shape.heightUp, 2 * shape.halfLength);
    auto& tapBox = tap.AddComponent<host::BoxCollider>(tapSize, Vector3(0, tapSize.y * 0.5f, 0));
    tapBox.SetTrigger(true);

    host::GameObject& pieces = scene.CreateObject("Pieces", &root.transform());
    int i = 0;
    for (const auto& shard : model.shards) {
        host::GameObject& piece = scene.CreateObject("Piece " + std::to_string(i++), &pieces.transform());
        piece.transform().SetLocalPosition(shard.centroid);
        // Heavy enough that the blast sends the nearest piece off at about 12 units/s.
        auto& body = piece.AddComponent<host::Rigidbody>(0.8f);
        body.SetKinematic(true);
        body.SetContinuousCollision(0.05f, 0.05f);
        auto& hull = piece.AddComponent<host::ConvexHullCollider>(shard.LocalColliderPoints());
        hull.SetEnabled(false);
        auto& r = piece.AddComponent<host::MeshRenderer>();
        r.mesh = shard.mesh; // built around the centroid, so a shrinking piece shrinks in place
        r.sharedMaterial = PigMaterial();
    }
    bank.GetRigidbodies();
    bank.OnBreakEvent.Add([] { AudioManager::instance().PlaySfxOneShot(sfx::BankBreak); });
    bank.OnBreakEvent.Add([] { EffectsManager::instance().BigCameraShake(); });
    return root;
}

// Each theme's set: its walls' pictures in the theme's wall material and surface, with caps and the
// front rim in its trim colour, and the table's surface for the floor. Only the current theme's set
// is switched on (EnviroManager::ShowThemeSet); the first theme's stands until a level is prepared.
// A theme's room (its table's surface, walls and caps) as meshes, made the first time its set is
// shown where frames are drawn: the headless build never makes them, the window only the themes it
// reaches. Until then the meshes are empty.
class ThemeSetMeshes final : public host::Component {
public:
    ThemeSetMeshes(const ThemeSet& look, host::Bounds table, uint32_t seed,
                   std::shared_ptr<host::Mesh> tableMesh, std::shared_ptr<host::Mesh> walls,
                   std::shared_ptr<host::Mesh> trim)
        : look_(look)
        , table_(table)
        , seed_(seed)
        , tableMesh_(std::move(tableMesh))
        , walls_(std::move(walls))
        , trim_(std::move(trim)) {}

    void OnEnable() override {
        if (built_ || !host::Runtime::Current().platform().renderer()) return;
        built_ = true;
        const float w = Layout::kFieldHalfWidth, h = Layout::kWallHeight, t = Layout::kWallPictureThickness;
        const float backZ = Layout::kFieldBack, frontZ = Layout::kFieldFront;
        // The cap stands this high on a wall and reaches this far over its faces.
        const float capHeight = 0.12f, o = 0.06f;
        tableMesh_->Append(*MakePatternedBoxMesh(table_.min(), table_.max(), look_.TablePattern, seed_));
        AddPatternedBox(*walls_, {-w - t, 0, frontZ - t}, {-w, h, backZ + t}, look_.WallPattern, seed_,
                        false);
        AddPatternedBox(*walls_, {w, 0, frontZ - t}, {w + t, h, backZ + t}, look_.WallPattern, seed_, false);
        AddPatternedBox(*walls_, {-w, 0, backZ}, {w, h, backZ + t}, look_.WallPattern, seed_, false);
        AddPatternedBox(*trim_, {-w - t - o, h, frontZ - t - o}, {-w + o, h + capHeight, backZ + t + o},
                        SurfacePattern::Plain, seed_);
        AddPatternedBox(*trim_, {w - o, h, frontZ - t - o}, {w + t + o, h + capHeight, backZ + t + o},
                        SurfacePattern::Plain, seed_);
        AddPatternedBox(*trim_, {-w + o, h, backZ - o}, {w - o, h + capHeight, backZ + t + o},
                        SurfacePattern::Plain, seed_);
        // The table's edge at the glass front.
        AddPatternedBox(*trim_, {-w, 0, frontZ - 0.3f}, {w, 0.3f, frontZ}, SurfacePattern::Plain, seed_);
        for (host::Mesh* mesh : {tableMesh_.get(), walls_.get(), trim_.get()})
            mesh->MarkModified();
    }

private:
    ThemeSet look_;
    host::Bounds table_;
    uint32_t seed_;
    std::shared_ptr<host::Mesh> tableMesh_, walls_, trim_;
    bool built_ = false;
};

void BuildThemeSets(host::Scene& scene, host::Transform& environment, const host::MeshRenderer& floorTop) {
    const host::Bounds table = floorTop.mesh->bounds;
    std::set<const ColorThemeSO*> built;
    uint32_t seed = 1;
    for (const auto& theme : AssetsConfiguration::instance()->ColorThemes) {
        if (!built.insert(theme.get()).second) continue;
        const ThemeSet& look = theme->Set;
        ++seed;
        theme->TableMesh = std::make_shared<host::Mesh>();
        theme->TableMesh->name = "Table " + theme->name;

        host::GameObject& set = scene.CreateObject("Set " + theme->name, &environment);
        auto walls = std::make_shared<host::Mesh>();
        walls->name = "Walls " + theme->name;
        scene.CreateObject("Walls", &set.transform())
            .AddComponent<host::MeshRenderer>(walls, look.WallMaterial);
        auto trim = std::make_shared<host::Mesh>();
        trim->name = "Trim " + theme->name;
        scene.CreateObject("Trim", &set.transform())
            .AddComponent<host::MeshRenderer>(trim,
                                              MakeMaterial("Trim " + theme->name, look.TrimColor, 0, 0.45f));
        theme->SetObject = host::Ref<host::GameObject>(set);
        set.SetActive(built.size() == 1);
        set.AddComponent<ThemeSetMeshes>(look, table, seed, theme->TableMesh, walls, trim);
    }
}

// The managers' object: analytics, haptics and sound (every clip made up front where it is heard).
host::GameObject& BuildManagers(host::Scene& scene) {
    host::GameObject& managers = scene.CreateObject("Managers");
    managers.AddComponent<ZqAnalyticsManager>();
    managers.AddComponent<HapticsManager>();
    // Where sound is heard, every clip of the sound sets is made now, so the first coin picked does
    // not wait for its clink; without a sound device (headless) none is ever made, only named.
    if (auto sounds = AudioConfiguration::instance();
        sounds && host::Runtime::Current().platform().audioOutput())
        for (int slot = 0; slot < AudioConfiguration::kSlotCount; ++slot)
            for (const std::string& name : *sounds->GetSoundArray(slot))
                SoundBank::Get(name)->samples();
    auto& audio = managers.AddComponent<AudioManager>();
    audio.sfxAS = host::Ref<host::AudioSource>(managers.AddComponent<host::AudioSource>());
    return managers;
}

// Camera: looks down on the table from the near (-z) side, portrait.
host::Camera& BuildCamera(host::Scene& scene, host::GameObject& managers) {
    host::GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = std::string(Tags::MAIN_CAMERA);
    auto& camera = cameraObject.AddComponent<host::Camera>();
    camera.fieldOfView = 50;
    const Vector3 eye(0, 18, -11), look(0, 0, 1.5f);
    const Vector3 forward = glm::normalize(look - eye);
    const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), forward));
    const Vector3 up = glm::cross(forward, right);
    cameraObject.transform().SetPositionAndRotation(eye, glm::quat_cast(glm::mat3(right, up, forward)));
    auto& cameraManager = managers.AddComponent<CameraManager>();
    cameraManager.GameplayCamera = host::Ref<host::Camera>(camera);
    // Shakes move the picture only: the camera hears the impulses of the two shake sources.
    cameraObject.AddComponent<host::ImpulseListener>();
    return camera;
}

// Game time, the two camera shakes and the effects that use them.
void BuildEffects(host::Scene& scene, host::GameObject& managers) {
    managers.AddComponent<TimeManager>();
    host::GameObject& shakes = scene.CreateObject("Shakes", &managers.transform());
    auto& smallShake = shakes.AddComponent<host::ImpulseSource>();
    smallShake.amplitude = 0.08f;
    smallShake.duration = 0.2f;
    auto& bigShake = shakes.AddComponent<host::ImpulseSource>();
    bigShake.amplitude = 0.3f;
    bigShake.duration = 0.45f;
    bigShake.frequency = 16;
    auto& effects = managers.AddComponent<EffectsManager>();
    effects.Shake = host::Ref<host::ImpulseSource>(smallShake);
    effects.BigShake = host::Ref<host::ImpulseSource>(bigShake);
    effects.ConfettiParticle = host::Ref<host::GameObject>(BuildConfetti(scene));
}

// The table's room, under the object "Environment".
struct RoomParts {
    host::Transform& environment;
    Room& room;
};

// The table: floor, walls and a lid so that no coin ever leaves the play area; the floor's top, the
// light and each theme's set are what the player sees of it.
RoomParts BuildRoom(host::Scene& scene, host::GameObject& managers, host::Camera& camera) {
    host::GameObject& environment = scene.CreateObject("Environment");
    const float w = Layout::kFieldHalfWidth, h = Layout::kWallHeight, t = Layout::kWallThickness;
    const float backZ = Layout::kFieldBack, frontZ = Layout::kFieldFront, depth = backZ - frontZ;
    const float below = Layout::kBelowFloor;
    // The room is closed by overlapping slabs: the floor runs on under the walls, and the walls
    // reach down into the floor, so there is no seam at the foot of a wall for a fast coin to slip
    // through, and a coin pressed into a slab is pushed back out by its inner face, never its far one.
    host::GameObject& floor =
        StaticBox(scene, "Floor", {0, -below / 2, 0}, {2 * w + 2 * t, below, depth + 2 * t},
                  Layers::FLOOR_INT, &environment.transform());
    // What shows of the floor is its top, a little wider than the table; each theme gives it its
    // material and its surface.
    host::GameObject& floorTop = scene.CreateObject("Floor Top", &floor.transform());
    floorTop.transform().SetPosition({0, -0.25f, 0});
    auto& floorRenderer =
        floorTop.AddComponent<host::MeshRenderer>(MakeBoxMesh({2 * w + 2, 0.5f, depth + 2}),
                                                  MakeMaterial("Floor", host::Color(0.35f, 0.55f, 0.45f, 1)));
    // Everything stands on the table, so its shadow would fall on nothing: it only receives.
    floorRenderer.castShadows = false;
    auto& enviro = managers.AddComponent<EnviroManager>();
    enviro.Floor = host::Ref<host::MeshRenderer>(floorRenderer);
    enviro.PigMaterial = PigMaterial();
    enviro.BackdropCamera = host::Ref<host::Camera>(camera);
    host::GameObject& sun = scene.CreateObject("Sun", &environment.transform());
    enviro.SceneLight = host::Ref<host::Light>(sun.AddComponent<host::Light>());
    // The walls keep the coins in: colliders from below the floor's bottom to their tops. What the
    // player sees of them belongs to each theme's set.
    auto wall = [&](std::string name, float x, float z, float sizeX, float sizeZ) {
        StaticBox(scene, std::move(name), {x, (h - below) / 2, z}, {sizeX, h + below, sizeZ},
                  Layers::DEFAULT_INT, &environment.transform());
    };
    wall("Wall Left", -w - t / 2, 0, t, depth + 2 * t);
    wall("Wall Right", w + t / 2, 0, t, depth + 2 * t);
    // The camera looks over the front wall: it is glass, with a low rim to show the table's edge.
    wall("Wall Front", 0, frontZ - t / 2, 2 * w + 2 * t, t);
    wall("Wall Back", 0, backZ + t / 2, 2 * w + 2 * t, t);
    BuildThemeSets(scene, environment.transform(), floorRenderer);
    // The lid is a wall you cannot see, high above the table.
    StaticBox(scene, "Lid", {0, Layout::kCeiling + t / 2, 0}, {2 * w + 2 * t, t, depth + 2 * t},
              Layers::IGNORE_RAYCAST_INT, &environment.transform());
    auto& room = environment.AddComponent<Room>();
    room.Inside = host::Bounds::FromMinMax({-w, 0, frontZ}, {w, Layout::kCeiling, backZ});
    return {environment.transform(), room};
}

// The level root: every level's bank and coins are its children.
LevelManager& BuildLevelRoot(host::Scene& scene, Room& room) {
    host::GameObject& levelRoot = scene.CreateObject("Level");
    auto& level = levelRoot.AddComponent<LevelManager>();
    level.PlayRoom = host::Ref<Room>(room);
    level.StackPos = Vector3(3.4f, 0.05f, 5.0f);
    level.MaxCoinsInStack = 6;
    level.OnCoinPickedEvent.Add([] { AudioManager::instance().PlaySfxOneShot(sfx::CoinPick); });
    level.OnCoinStackedEvent.Add([] { AudioManager::instance().PlaySfxOneShot(sfx::CoinStacked); });
    level.OnCoinPaidEvent.Add([] { AudioManager::instance().PlaySfxOneShot(sfx::CoinPaid); });
    levelRoot.AddComponent<LostLevelJudge>();
    return level;
}

struct GoalParts {
    GoalGhosts& ghosts;
    Vector3 farEdge; // the middle of the pad's far edge
};

// The stack's pad, the goal, along the back of the table: the stack at its right end, and a ghost of
// each value still needed in a row beside it. Its collider, under the stack only, is flush with the
// floor, so coins slide over it as over the floor; its picture a thin slab standing clear of the
// floor's top, so the two never fight for the same depth at any window size. Deep enough for the
// largest coin.
GoalParts BuildGoal(host::Scene& scene, host::Transform& environment, const LevelManager& level) {
    host::GameObject& plate = StaticBox(scene, "Stack Plate", {3.4f - 0.5f, -0.02f, 5.0f},
                                        {2.7f, 0.04f, 1.9f}, Layers::FLOOR_INT, &environment);
    const float padLeft = -Layout::kFieldHalfWidth + 0.15f, padRight = level.StackPos.x + 0.85f;
    const float padDepth = 1.9f;
    const Vector3 padCenter((padLeft + padRight) / 2, 0, level.StackPos.z);
    const float padWidth = padRight - padLeft;
    host::GameObject& plateTop = scene.CreateObject("Stack Plate Visual", &plate.transform());
    plateTop.transform().SetPosition(padCenter + Vector3(0, Layout::kStackPlateTop / 2, 0));
    plateTop.AddComponent<host::MeshRenderer>(MakeBoxMesh({padWidth, Layout::kStackPlateTop, padDepth}),
                                              MakeMaterial("StackPlate", host::Color(0.25f, 0.2f, 0.15f, 1)));
    auto& ghosts = plate.AddComponent<GoalGhosts>();
    ghosts.FirstGhost = Vector3(level.StackPos.x - 1.6f, Layout::kStackPlateTop, level.StackPos.z);
    ghosts.GhostMaterial = MakeMaterial("Ghost", host::Color(1, 1, 1, 0.5f), 0.3f, 0.5f);
    return {ghosts, padCenter + Vector3(0, 0, padDepth / 2)};
}

struct TrayParts {
    CoinMerger& merger;
    host::Transform& labelAnchor; // where the tray's label reads: under the tray's near rim
};

// The tray, near the camera at the bottom of the screen: its picture, the trigger that counts the
// coins in it and the smaller one that draws them to its middle.
TrayParts BuildTray(host::Scene& scene, Vector3 trayCenter) {
    const Vector3 traySize(3.4f, 1.6f, 2.2f);
    host::GameObject& trayObject = scene.CreateObject("Tray");
    trayObject.transform().SetPosition(trayCenter);
    auto& trayVisual = scene.CreateObject("Tray Visual", &trayObject.transform());
    auto& trayRenderer = trayVisual.AddComponent<host::MeshRenderer>();
    trayRenderer.mesh = MakeTrayMesh({traySize.x, 0.14f, traySize.z}, 0.06f, 0.02f);
    trayRenderer.sharedMaterial = MakeMaterial("Tray", host::Color(0.55f, 0.35f, 0.2f, 1));
    host::GameObject& trayVolume = scene.CreateObject("TrayTrigger", &trayObject.transform());
    auto& trayTrigger = trayVolume.AddComponent<host::BoxCollider>(traySize, Vector3(0, traySize.y / 2, 0));
    trayTrigger.SetTrigger(true);
    host::GameObject& magnetVolume = scene.CreateObject("MagnetismTrigger", &trayObject.transform());
    auto& magnet = magnetVolume.AddComponent<host::BoxCollider>(
        Vector3(traySize.x - 1.0f, 1.0f, traySize.z - 0.9f), Vector3(0, 0.5f, 0));
    magnet.SetTrigger(true);
    auto& merger = trayObject.AddComponent<CoinMerger>();
    merger.TrayTrigger = host::Ref<host::BoxCollider>(trayTrigger);
    merger.MagnetismTrigger = host::Ref<host::BoxCollider>(magnet);
    // A refusal is heard and felt as well as seen.
    merger.OnRefusedEvent.Add([] {
        AudioManager::instance().PlaySfxOneShot(sfx::TrayRefuses);
        HapticsManager::instance().PlayRefusalVibration();
    });
    // The tray's label reads beside the coins, not over their faces: under the tray's near rim.
    host::GameObject& labelAnchor = scene.CreateObject("TrayLabelAnchor", &trayObject.transform());
    labelAnchor.transform().SetLocalPosition({0, 0, -traySize.z / 2});
    return {merger, labelAnchor.transform()};
}

} // namespace

void BuildTemplates(host::Scene& scene) {
    AssetsConfiguration& assets = *AssetsConfiguration::instance();
    for (const auto& theme : assets.ColorThemes) {
        // A theme listed twice is built once; templates of an earlier scene are built anew.
        if (!theme->CoinsTemplates.empty() && theme->CoinsTemplates.front()) continue;
        theme->CoinsTemplates.clear();
        for (const CoinDescription& d : theme->CoinDescriptions)
            theme->CoinsTemplates.emplace_back(BuildCoinTemplate(scene, d, theme->name));
    }
    CheckTemplateNames(assets);
    if (!assets.PiggyBankTemplate)
        assets.PiggyBankTemplate = host::Ref<host::GameObject>(BuildPiggyBankTemplate(scene));
    if (!assets.MergeParticle)
        assets.MergeParticle = host::Ref<host::GameObject>(BuildMergeBurstTemplate(scene));
}

void BuildMainScene(host::Scene& scene) {
    RegisterGameLayers();
    BuildTemplates(scene);

    // The root of the game first: it reads the progress and survives scene changes.
    scene.CreateObject("GameManager").AddComponent<GameManager>();

    host::GameObject& managers = BuildManagers(scene);
    host::Camera& camera = BuildCamera(scene, managers);
    BuildEffects(scene, managers);
    const RoomParts room = BuildRoom(scene, managers, camera);
    const LevelManager& level = BuildLevelRoot(scene, room.room);
    const GoalParts goal = BuildGoal(scene, room.environment, level);
    const Vector3 trayCenter(0, 0, -4.7f);
    const TrayParts tray = BuildTray(scene, trayCenter);

    BuildInterface(scene, tray.merger, tray.labelAnchor, goal.farEdge);
    // A refused sum flashes the goal on the pad with the objective.
    GUIGameplayPanel::instance().OnGoalHighlighted.Add(goal.ghosts, &GoalGhosts::Flash);

    // The first level teaches itself: a hand shows the tap and the drag into the tray.
    auto& tutorial = managers.AddComponent<TutorialManager>();
    tutorial.L0P0 = host::Ref<host::GameObject>(BuildTutorialHand(scene, trayCenter));
}

} // namespace content
