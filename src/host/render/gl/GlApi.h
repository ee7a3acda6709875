#pragma once
// The GL entry points the renderer draws with: desktop OpenGL 3.3 core through libepoxy, or WebGL 2
// (the GLES 3.0 API) in the browser build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
