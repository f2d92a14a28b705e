namespace plat { int gl_placeholder() { return 0; } }
