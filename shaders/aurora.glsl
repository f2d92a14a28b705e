// The aurora sky seen through the gap in the mound's ceiling.
// Three wavering curtains with a sharp lower hem, vertical rays and a glow that
// fades upward, over a night gradient with a few twinkling stars.
//   intensity  glow strength (1.0 with rich effects, 0.7 without)
//   blood      0..1, turns the lights and the sky toward the blood moon's red
//   time       the background's own clock in seconds (it stops with the run's pause)
//   wash       the result mixed toward wash.rgb by wash.a (the title's colour wash,
//              drawn in the same pass; unset, nothing changes)
//   columns_tex  compiled with AURORA_COLUMNS defined (the title's full-window sky):
//              each curtain's hem wander and rays, which depend on x and time only,
//              come from this texture (one texel per column of the rect; row 0: the
//              three hems' wander as 0.5 + px / 128, row 1: the three rays / 2),
//              filled by the game once a frame, instead of being worked out again for
//              every pixel of the column
// The renderer's prelude gives v_uv (0..1, top-left origin), v_color and
// u_rect_size (the rect in logical pixels; its bottom edge is the frame's
// y = 230, so heights are measured up from there). The rect's colour is the
// flat sky drawn when this file is missing, so only its alpha is used here.

uniform float intensity;
uniform float blood;
uniform float time;
uniform vec4 wash;
#ifdef AURORA_COLUMNS
uniform sampler2D columns_tex;
#endif

// Cheap arithmetic hashes (no sin, no integers): llvmpipe runs this on the CPU.
float hash11(float p) {
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

float hash12(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

// Smooth 1D value noise: curtains vary along x and drift with time.
float noise1(float x) {
    float i = floor(x), f = x - i;
    return mix(hash11(i), hash11(i + 1.0), f * f * (3.0 - 2.0 * f));
}

// The wander of a curtain's hem (px) and its rays, along x (TitleScreen's sky works out the
// same on the processor, once per column).
float hem_wander(float x, float amp, float freq, float speed, float seed) {
    return amp * sin(x * freq + time * speed + seed)
         + 0.55 * amp * sin(x * freq * 2.3 - time * speed * 1.4 + seed * 2.0)
         + 26.0 * (noise1(x * 0.006 + seed + time * 0.07) - 0.5);
}

float rays_of(float x, float seed) {
    float rays = noise1(x * 0.045 + seed * 7.0 + time * 0.3);
    return 0.3 + 1.1 * rays * rays + 0.25 * noise1(x * 0.011 - time * 0.12 + seed * 3.0);
}

// One curtain whose hem stands `edge` px above the rect's bottom.
float curtain(float y, float edge, float rays) {
    float h = y - edge;
    float lower = smoothstep(-10.0, 5.0, h);
    float upper = exp(-max(h, 0.0) / 62.0);
    return lower * upper * rays;
}

void main() {
    // Pixel position with y measured up from the rect's bottom edge.
    vec2 p = vec2(v_uv.x * u_rect_size.x, (1.0 - v_uv.y) * u_rect_size.y);

    vec3 sky = mix(vec3(0.045, 0.05, 0.095), vec3(0.01, 0.012, 0.035), clamp(p.y / 240.0, 0.0, 1.0));
    sky = mix(sky, vec3(0.07, 0.012, 0.022) * (1.0 - 0.6 * clamp(p.y / 240.0, 0.0, 1.0)), blood);

    // Sparse stars, one chance in a cell of 7 px.
    vec2 cell = floor(p / 7.0);
    float s = hash12(cell + 17.0);
    vec2 centre = (cell + 0.2 + 0.6 * vec2(fract(s * 13.7), fract(s * 71.3))) * 7.0;
    float star = step(0.965, s) * smoothstep(1.3, 0.0, length(p - centre));
    star *= 0.55 + 0.45 * sin(time * (1.5 + 3.0 * s) + s * 50.0);
    sky += vec3(0.85, 0.88, 1.0) * star * 0.7 * (1.0 - 0.4 * blood);

#ifdef AURORA_COLUMNS
    vec3 wander = (texture(columns_tex, vec2(v_uv.x, 0.25)).rgb - 0.5) * 128.0;
    vec3 rays = texture(columns_tex, vec2(v_uv.x, 0.75)).rgb * 2.0;
#else
    vec3 wander = vec3(hem_wander(p.x, 12.0, 0.0062, 0.33, 0.0), hem_wander(p.x, 16.0, 0.0047, -0.24, 2.7),
                       hem_wander(p.x, 10.0, 0.0093, 0.46, 5.1));
    vec3 rays = vec3(rays_of(p.x, 0.0), rays_of(p.x, 2.7), rays_of(p.x, 5.1));
#endif
    float a1 = curtain(p.y, 48.0 + wander.x, rays.x);
    float a2 = curtain(p.y, 86.0 + wander.y, rays.y) * 0.75;
    float a3 = curtain(p.y, 124.0 + wander.z, rays.z) * 0.5;

    vec3 green = vec3(0.16, 0.95, 0.58);
    vec3 teal = vec3(0.12, 0.7, 0.85);
    vec3 violet = vec3(0.5, 0.26, 0.85);
    float high = clamp((p.y - 40.0) / 160.0, 0.0, 1.0);
    vec3 aurora = a1 * mix(green, teal, high) + a2 * mix(green, violet, 0.35 + 0.5 * high) + a3 * mix(teal, violet, high);
    float total = a1 + a2 + a3;
    vec3 red = mix(vec3(0.95, 0.1, 0.12), vec3(0.6, 0.04, 0.1), high);
    aurora = mix(aurora, red * total, blood);

    vec3 col = sky + aurora * 0.75 * intensity;
    col = mix(col, wash.rgb, wash.a);
    frag_color = vec4(col, v_color.a);
}
