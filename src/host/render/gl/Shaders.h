#pragma once
// The renderer's GLSL programs. Written for GL 3.3 core and kept within what GLES 3.0 accepts
// (no geometry stages, no double precision, explicit outputs), so the phone build only changes the
// version line.
namespace host::shaders {

// The camera's background over the whole screen: a vertical gradient with a soft vignette.
extern const char* const kBackdropVertex;
extern const char* const kBackdropFragment;
// Lit meshes, instanced (each instance brings its model and normal matrices): one directional light
// with its shadow map, ambient, and for metals a mirrored room and a specular highlight tinted by
// the metal; lit in linear light, turned back into screen colours at the end.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The same for metals (a material with `metallic` above 0).
extern const char* const kMetalFragment;
// The depth of instanced meshes as the light sees them, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Interface shapes (rectangle, rounded rectangle, circle) in screen pixels, antialiased.
extern const char* const kShapeVertex;
extern const char* const kShapeFragment;
// Glyph quads sampled from the text atlas; the transform places them on screen (x, y in layout
// units) or in the world (world positions, the transform being the view-projection).
extern const char* const kTextVertex;
extern const char* const kTextFragment;

// Camera-facing particle quads in world space, one vertex buffer for all of them: a soft round glow
// (look 0) or a flat card (look 1).
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

} // namespace host::shaders
