// Lit-sprite shading: the light pass of a lit layer. The renderer draws one quad
// per point light over the light image's reach, blending the result additively
// onto the layer already composited with its tint. Sprites wrote their normal
// (from their normal map, turned with the sprite) into the normal target; every
// other item wrote the flat normal. Pixels drawn unlit carry a lit mask of 0.
//
// Added light = albedo × light colour × energy × light image × shade × shadow,
// where shade compares the surface normal with the flat one (1 on flat ground,
// brighter facing the light, darker facing away).
//
// Interface given by the renderer (GLSL ES 3.00; the #version line is the renderer's):
//   in vec2 v_uv                    light image coordinates (0..1 across the quad)
//   in vec4 v_color                 light colour × energy
//   uniform sampler2D u_albedo      the layer's colour, premultiplied
//   uniform sampler2D u_normal      xy: normal × 0.5 + 0.5 (x right, y down), z: lit mask; premultiplied
//   uniform sampler2D u_light       the light image, premultiplied (rgb is the falloff)
//   uniform sampler2D u_shadow      polar shadow maps, one row per light (distance / radius)
//   uniform float u_shadow_row      this light's row (v of its centre), or -1 without shadows
//   uniform float u_shadow_bins     bins per row
//   uniform vec2 u_light_size       the light image's size in layer units
//   uniform float u_radius          the light's reach in layer units
//   uniform float u_height          the light's height above the picture plane, layer units
//   uniform vec2 u_target_size      framebuffer size in pixels
//   out vec4 frag_color             rgb added to the frame
precision highp float;

in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_albedo;
uniform sampler2D u_normal;
uniform sampler2D u_light;
uniform sampler2D u_shadow;
uniform float u_shadow_row;
uniform float u_shadow_bins;
uniform vec2 u_light_size;
uniform float u_radius;
uniform float u_height;
uniform vec2 u_target_size;
out vec4 frag_color;

const float TAU = 6.28318530718;

float occluded_by(float u, float dist) {
    float occ = texture(u_shadow, vec2(fract(u), u_shadow_row)).r;
    // A little softness along the distance, so shadow edges are not stair-stepped.
    return smoothstep(occ, occ + 0.012, dist);
}

float shadow_at(vec2 local) {
    if (u_shadow_row < 0.0) return 1.0;
    float dist = length(local) / u_radius;
    float u = atan(local.y, local.x) / TAU + 0.5;
    // Five taps across neighbouring directions, widening with distance: a soft penumbra.
    float du = (0.6 + 2.4 * dist) / u_shadow_bins;
    float s = occluded_by(u, dist) * 0.2
            + occluded_by(u - du, dist) * 0.2 + occluded_by(u + du, dist) * 0.2
            + occluded_by(u - 2.0 * du, dist) * 0.2 + occluded_by(u + 2.0 * du, dist) * 0.2;
    return 1.0 - s;
}

void main() {
    vec2 screen = gl_FragCoord.xy / u_target_size;
    vec4 albedo = texture(u_albedo, screen);
    vec4 nrm = texture(u_normal, screen);
    if (albedo.a <= 0.0 || nrm.a <= 0.0) discard;
    float lit = nrm.z / nrm.a;
    vec2 nxy = (nrm.xy / nrm.a) * 2.0 - 1.0;
    vec3 n = vec3(nxy, sqrt(max(0.0, 1.0 - dot(nxy, nxy))));

    vec2 local = (v_uv - 0.5) * u_light_size;   // from the light to this pixel, layer units
    vec3 to_light = normalize(vec3(-local, u_height));
    float shade = clamp(dot(n, to_light) / max(to_light.z, 0.05), 0.0, 2.0);

    vec3 falloff = texture(u_light, v_uv).rgb;
    vec3 light = v_color.rgb * falloff * shade * shadow_at(local) * lit;
    frag_color = vec4(albedo.rgb * light, 0.0);
}
