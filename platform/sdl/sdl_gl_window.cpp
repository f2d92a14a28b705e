#include "platform/sdl/sdl_gl_window.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstdio>

namespace plat {

namespace {

/// Keeps every library loaded so far (the GL driver's among them) loaded until the process
/// ends. When EGL closes Mesa's driver at the end, the driver's thread-local block is left
/// as a stale entry that LeakSanitizer's exit-time scan reads and crashes on; a library
/// that is never unloaded leaves none. Nothing is gained by unloading the driver anyway.
void pin_loaded_libraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

std::unique_ptr<SdlGlWindow> SdlGlWindow::create(const SdlGlWindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl: cannot start video: %s\n", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlGlWindow> w(new SdlGlWindow());
    // The GL library stays loaded for the life of the process (a reference never given back):
    // unloading Mesa's driver with the last window gains nothing, and it would hide the
    // driver's own allocations from the leak checker's library suppressions.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        std::fprintf(stderr, "sdl: cannot load the OpenGL ES library: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  flags);
    if (!w->window_) {
        std::fprintf(stderr, "sdl: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::fprintf(stderr, "sdl: cannot create an OpenGL ES 3.0 context: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    pin_loaded_libraries();
    if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        std::fprintf(stderr, "sdl: the GL context is not OpenGL ES 3.0 or later (%s)\n",
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return nullptr;
    }
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

SdlGlWindow::~SdlGlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 SdlGlWindow::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 SdlGlWindow::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

void SdlGlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlGlWindow::set_fullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlGlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace plat
