# Libraries of the browser build under the names the desktop build gives them. SDL2, SDL2_mixer and
# Bullet come from scripts/setup-web.sh (Debian's sources built with Emscripten, installed into
# BREAKBANK_WEB_DEPS); the header-only libraries are the system's own headers; the GL API is
# Emscripten's WebGL 2.
# The folder of the libraries' recipe in scripts/setup-web.sh (its `recipe`); a tree configured
# with an earlier recipe's folder follows to this one, a folder of one's own is kept.
set(web_deps_recipe 3)
set(web_deps_default "${CMAKE_CURRENT_SOURCE_DIR}/build-web/deps/prefix-${web_deps_recipe}")
if(NOT BREAKBANK_WEB_DEPS OR BREAKBANK_WEB_DEPS MATCHES "/build-web/deps/prefix(-[0-9]+)?$")
  set(BREAKBANK_WEB_DEPS "${web_deps_default}" CACHE PATH
    "Where scripts/setup-web.sh installed the libraries built for the web" FORCE)
endif()
if(NOT EXISTS "${BREAKBANK_WEB_DEPS}/.done")
  message(FATAL_ERROR "No web libraries in ${BREAKBANK_WEB_DEPS}: run scripts/setup-web.sh first")
endif()
set(web_lib "${BREAKBANK_WEB_DEPS}/lib")
set(web_include "${BREAKBANK_WEB_DEPS}/include")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${web_lib}/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}/SDL2")
add_library(SDL2_mixer::SDL2_mixer STATIC IMPORTED)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES IMPORTED_LOCATION "${web_lib}/libSDL2_mixer.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}/SDL2" INTERFACE_LINK_LIBRARIES SDL2::SDL2)

add_library(web_bullet_collision STATIC IMPORTED)
set_target_properties(web_bullet_collision PROPERTIES IMPORTED_LOCATION "${web_lib}/libBulletCollision.a")
add_library(web_bullet_math STATIC IMPORTED)
set_target_properties(web_bullet_math PROPERTIES IMPORTED_LOCATION "${web_lib}/libLinearMath.a")
add_library(PkgConfig::BULLET STATIC IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES IMPORTED_LOCATION "${web_lib}/libBulletDynamics.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}/bullet"
  INTERFACE_LINK_LIBRARIES "web_bullet_collision;web_bullet_math")

# The system's header-only libraries, each through a folder of its own so that no other system
# header is seen by the cross compiler.
set(web_headers "${CMAKE_BINARY_DIR}/system-headers")
foreach(dir glm nlohmann CLI tweeny stb)
  file(MAKE_DIRECTORY "${web_headers}")
  if(NOT EXISTS "${web_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(web_system_headers INTERFACE)
target_include_directories(web_system_headers SYSTEM INTERFACE "${web_headers}")
add_library(glm::glm ALIAS web_system_headers)
add_library(nlohmann_json::nlohmann_json ALIAS web_system_headers)
add_library(CLI11::CLI11 ALIAS web_system_headers)

# WebGL 2 needs nothing to load its entry points.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
# Debian's libstb holds the stb implementations; the browser build compiles them itself, as code of
# another project, without its warnings.
add_library(web_stb STATIC src/host/platform/web/StbImplementation.cpp)
target_link_libraries(web_stb PUBLIC web_system_headers)
target_compile_options(web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS web_stb)

# Exceptions are part of the game's error handling (bad data, dead references). WebAssembly's own
# exceptions: a call that may throw stays a plain call (JavaScript-emulated ones route each through
# a JavaScript wrapper), which made the WebAssembly 50 KB smaller gzipped. Browsers run them since
# Chrome 95, Firefox 100 and Safari 15.2; the toolchain's frozen cache holds the C++ libraries built so.
add_compile_options(-fwasm-exceptions)
# C++20 coroutines from the toolchain's experimental header (see the header).
include_directories(SYSTEM "${CMAKE_CURRENT_SOURCE_DIR}/src/host/platform/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Where the packed files lie in the page's memory file system (see WebSite.cmake).
set(BREAKBANK_FONT_PATH /fonts/DejaVuSans-Bold.ttf)
set(BREAKBANK_RESOURCES_DIR /resources)
