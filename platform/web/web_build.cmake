# Settings of the Emscripten build (included from the top-level CMakeLists.txt).
#
# The web build takes its header-only libraries (nlohmann-json, stb, GLM) from the
# build machine's Debian packages. Only their own folders go on the include
# path, through links in the build folder: /usr/include itself would bring the
# machine's C library headers into the Emscripten build.
find_path(MK_NLOHMANN_PARENT nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(MK_STB_PARENT stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(MK_GLM_PARENT glm/glm.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(MK_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${MK_HOST_HEADERS}")
if(NOT EXISTS "${MK_HOST_HEADERS}/nlohmann")
  file(CREATE_LINK "${MK_NLOHMANN_PARENT}/nlohmann" "${MK_HOST_HEADERS}/nlohmann" SYMBOLIC)
endif()
if(NOT EXISTS "${MK_HOST_HEADERS}/stb")
  file(CREATE_LINK "${MK_STB_PARENT}/stb" "${MK_HOST_HEADERS}/stb" SYMBOLIC)
endif()
if(NOT EXISTS "${MK_HOST_HEADERS}/glm")
  file(CREATE_LINK "${MK_GLM_PARENT}/glm" "${MK_HOST_HEADERS}/glm" SYMBOLIC)
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${MK_HOST_HEADERS}")
# Both <stb/stb_vorbis.h> and <stb_image.h> resolve.
set(STB_INCLUDE_DIRS "${MK_HOST_HEADERS}" "${MK_HOST_HEADERS}/stb")
set(MK_GLM_INCLUDE_DIR "${MK_HOST_HEADERS}")

# Emscripten predefines the old `unix` macro even in strict C++ modes; our code
# uses it as a name (Unix seconds), as the desktop compilers allow.
add_compile_options(-Uunix)

# Warnings that only clang gives (the desktop build is g++) stay warnings here,
# so that the page builds from the same sources the desktop accepts.
add_compile_options(-Wno-error=unused-private-field)

# C++ coroutines (the unattended modes' FrameTask) compile to WebAssembly only with tail
# calls, which every current browser runs.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
