#pragma once
// Compiling and linking GLSL ES 3.00 programs, with one stderr line per failure
// that names the source and the line.
#include <string>
#include <vector>

#include "platform/gfx/gl/gl_api.hpp"

namespace plat::gl {

struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
};

struct Program {
    GLuint id = 0;
    std::vector<Uniform> uniforms;  ///< every active uniform, for named parameters
    GLint proj = -1, tex = -1, normal = -1;  ///< the batch uniforms, looked up once
    /// Location of a uniform (-1 when the program has none of that name).
    GLint loc(std::string_view name) const;
    const Uniform* find(std::string_view name) const;
};

/// Builds a program from the vertex and fragment sources; id 0 (and one stderr line naming
/// `name`) on failure. Line numbers in messages are those the sources declare with #line.
Program build_program(const std::string& vs, const std::string& fs, const std::string& name);

/// The first "line: message" of a driver's compile log, in the forms Mesa and ANGLE print.
std::string first_log_error(const std::string& log, int* line);

extern const char* const VERTEX_SHADER;
extern const char* const SPRITE_FRAGMENT;      // texture × colour, premultiplied, one target
extern const char* const SOLID_FRAGMENT;       // colour only
extern const char* const NORMAL_FRAGMENT;      // a normal-mapped sprite's normal, for the light pass
extern const char* const SPRITE_LIT_FRAGMENT;  // texture × colour × the light, in a lit layer
extern const char* const SOLID_LIT_FRAGMENT;   // colour × the light
extern const char* const LIGHT_FACTOR;         // mk_light_factor(), for shader rects in a lit layer
extern const char* const LIGHT_FALLBACK;       // the light pass without normal maps
/// A veil and up to two full-frame textures over it in one pass, with what lies beneath
/// the veil read from a target (BENEATH 1). Needs "#define BENEATH b" and
/// "#define LAYERS n" after the #version line.
extern const char* const VEIL_COMPOSITE_FRAGMENT;

}  // namespace plat::gl
