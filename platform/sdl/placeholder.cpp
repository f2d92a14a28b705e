namespace plat { int sdl_placeholder() { return 0; } }
