#pragma once
// The one include of the OpenGL ES 3.0 API: libepoxy on the desktop, the
// GLES3 header (WebGL2) in the web build. Everything under gl/ uses only the
// ES 3.0 core, so both builds compile the same code.
#if defined(MK_GL_WEB)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
