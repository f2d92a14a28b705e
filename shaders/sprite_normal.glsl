// Lit-sprite shading: the light pass of a lit layer.
//
// A lit layer is drawn in two steps. (1) At a quarter of the resolution each
// way: the normals of its normal-mapped sprites go into a normal target (flat
// everywhere else), then this shader runs once per point light, over a polygon
// covering the light's reach, into a light target (additive): it writes the
// light reaching each pixel, colour × energy × light image × shade × shadow, at
// half scale so that up to twice full light fits. (2) The layer's items are
// drawn into the frame under the layer's tint; lit ones multiply in the light
// target where they are drawn (colour × (tint + light)), unlit ones keep the
// tint alone.
//
// shade compares the surface normal with the flat one toward the light: 1 on
// flat ground, brighter where the surface faces the light, darker facing away.
//
// Interface given by the renderer (GLSL ES 3.00; the #version line is the renderer's):
//   in vec2 v_uv                 light image coordinates (0..1 across the image)
//   in vec4 v_color              light colour × energy
//   uniform sampler2D u_normal   the normal target, at this pass's resolution: xy is the normal × 0.5 + 0.5
//                                (x right, y down), premultiplied by alpha (1 where nothing was drawn: flat)
//   uniform sampler2D u_light    the light image, premultiplied (rgb is the falloff)
//   uniform sampler2D u_shadow   polar shadow maps, one row per light (occluder distance / radius), unfiltered
//   uniform float u_shadow_row   this light's row index, or -1 without shadows
//   uniform float u_shadow_bins  bins per row
//   uniform vec2 u_light_size    the light image's size in layer units
//   uniform float u_radius       the light's reach in layer units
//   uniform float u_height       the light's height above the picture plane, layer units
//   uniform vec2 u_screen_scale  1 / the light target's size in pixels
//   out vec4 frag_color          rgb: half the light added here
precision highp float;

in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_normal;
uniform sampler2D u_light;
uniform sampler2D u_shadow;
uniform float u_shadow_row;
uniform float u_shadow_bins;
uniform vec2 u_light_size;
uniform float u_radius;
uniform float u_height;
uniform vec2 u_screen_scale;
out vec4 frag_color;

const float TAU = 6.28318530718;

void main() {
    vec3 falloff = texture(u_light, v_uv).rgb;
    vec4 nrm = texture(u_normal, gl_FragCoord.xy * u_screen_scale);
    float cover = max(nrm.a, 1e-3);
    vec2 nxy = (nrm.xy / cover) * 2.0 - 1.0;
    vec3 n = vec3(nxy, sqrt(max(0.0, 1.0 - dot(nxy, nxy))));

    vec2 local = (v_uv - 0.5) * u_light_size;   // from the light to this pixel, layer units
    vec3 to_light = normalize(vec3(-local, u_height));
    float shade = clamp(dot(n, to_light) / max(to_light.z, 0.05), 0.0, 2.0);

    float shadow = 1.0;
    if (u_shadow_row >= 0.0) {
        // One tap of the polar map; the distance ramp and the low-resolution target's
        // filtering soften the edge.
        float u = atan(local.y, local.x) / TAU + 0.5;
        int bin = int(u * u_shadow_bins) % int(u_shadow_bins);
        float occ = texelFetch(u_shadow, ivec2(bin, int(u_shadow_row)), 0).r;
        shadow = 1.0 - smoothstep(occ, occ + 0.02, length(local) / u_radius);
    }
    frag_color = vec4(v_color.rgb * falloff * (shade * shadow * 0.5), 0.0);
}
