#pragma once
// The authored scene: managers, camera, floor, walls, tray, stack, interface panels, and the coin and
// bank templates of every colour theme — what a level designer would otherwise build in an editor.
#include "host/scene/Scene.h"

namespace content {

// Where the scene's pieces stand (world units, y up; the camera looks down from the -z side).
struct Layout {
    static constexpr float kFieldHalfWidth = 4.5f; // x
    static constexpr float kFieldBack = 6.5f;      // +z edge: the top of the screen
    static constexpr float kFieldFront = -6.5f;    // -z edge, nearest the camera
    static constexpr float kWallHeight = 5.0f;
    // Walls, lid and floor are slabs this thick; the walls reach this far below the floor's top.
    static constexpr float kWallThickness = 3.0f;
    static constexpr float kBelowFloor = 3.0f;
    // What shows of a wall is this thick, standing on the inner side of its collider: thin walls
    // leave the sky behind the room in sight around them.
    static constexpr float kWallPictureThickness = 0.5f;
    static constexpr float kCeiling = 7.0f;
    // The stack pad's picture stands this far above the floor's top (y = 0): far enough apart in
    // depth at the camera's distance to be drawn cleanly, thin enough to look laid on the table.
    static constexpr float kStackPlateTop = 0.015f;
};

// Builds the main scene into `scene`. Needs the configuration loaded; fills the templates of the
// colour themes and of the bank and merge effect. Throws ConfigurationError when an asset names a
// template the game does not build.
void BuildMainScene(host::Scene& scene);

// Builds the templates named by the configuration (coins of every theme, piggy bank, merge effect);
// BuildMainScene calls it. Safe to call again: templates already built are kept.
void BuildTemplates(host::Scene& scene);

} // namespace content
