"""The torch-light image and the splash mark."""

import math

import numpy as np

from raster import (Sprite, Circle, Stroke, Polygon, Cut, Noise, blur, bake_light,
                    to_u8)

# ---------------------------------------------------------------- torch light

TORCH_SIZE = 256

BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0 - 0.5 + 1 / 32


def torch_light(size=TORCH_SIZE):
    """A soft radial falloff, grey in RGB (all three equal), opaque alpha.

    1 at the centre, 0 from the inscribed circle outward, with a flat slope at
    the rim so the edge of the pool never shows. Ordered dithering keeps the
    dim tail free of rings."""
    c = (np.arange(size) + 0.5) / size * 2.0 - 1.0
    x, y = np.meshgrid(c, c)
    d = np.clip(np.hypot(x, y), 0.0, 1.0)
    f = (1.0 - d * d) ** 2 * (0.55 + 0.45 * np.exp(-6.0 * d * d))
    v = np.floor(f * 255.0 + 0.5 + np.tile(BAYER4, (size // 4, size // 4)) * (f > 0) * (f < 1))
    v = np.clip(v, 0, 255).astype(np.uint8)
    return np.stack([v, v, v, np.full_like(v, 255)], axis=-1)


# ---------------------------------------------------------------- splash mark

MARK_SIZE = 512

# Elder Futhark glyphs as strokes in a box 0..1 high (y down), about 0.6 wide.
RUNES = {
    'M': [[(0, 1), (0, 0), (0.6, 0.45)], [(0.6, 1), (0.6, 0), (0, 0.45)]],
    'I': [[(0.3, 0), (0.3, 1)]],
    'R': [[(0.05, 1), (0.05, 0), (0.5, 0.22), (0.05, 0.45)], [(0.15, 0.45), (0.55, 1)]],
    'K': [[(0.5, 0), (0.08, 0.3), (0.5, 0.6)]],
    'H': [[(0.05, 0), (0.05, 1)], [(0.55, 0), (0.55, 1)], [(0.05, 0.32), (0.55, 0.68)]],
    'A': [[(0.1, 1), (0.1, 0)], [(0.1, 0.0), (0.55, 0.25)], [(0.1, 0.3), (0.55, 0.55)]],
    'W': [[(0.1, 1), (0.1, 0), (0.55, 0.22), (0.1, 0.45)]],
    'E': [[(0.05, 1), (0.05, 0), (0.3, 0.3), (0.55, 0), (0.55, 1)]],
    'N': [[(0.3, 0), (0.3, 1)], [(0.05, 0.35), (0.55, 0.6)]],
    ':': [],
}
WORD = 'MIRKHAWEN:'  # MIRKHAVEN, the V written with wunjo

STONE = (0.17, 0.155, 0.15)
STONE_DEEP = (0.102, 0.093, 0.09)
CARVE_FILL = (0.62, 0.55, 0.44)
BLOOD = (0.83, 0.12, 0.17)


def _glyph_strokes(ch, centre, ang, height):
    """Strokes of a rune standing on the ring: its top points away from the centre."""
    out = []
    ux, uy = math.cos(ang), math.sin(ang)  # outward
    tx, ty = -uy, ux  # along the ring
    for line in RUNES[ch]:
        pts = []
        for gx, gy in line:
            a = (gx - 0.3) * height  # across
            b = (0.5 - gy) * height  # up = outward
            pts.append((centre[0] + tx * a + ux * b, centre[1] + ty * a + uy * b))
        out.append(pts)
    return out


def splash_mark(seed=41):
    size = MARK_SIZE
    sp = Sprite(size, size, ss=2)
    noise = Noise(seed)
    c = size / 2.0
    # the plate: a rounded square of dark stone with a broad bevel
    plate = Polygon([(28, 28), (size - 28, 28), (size - 28, size - 28), (28, size - 28)], round_r=20)
    sp.paint(plate, STONE, bevel=22, bulge=16, tex=(noise, 40, 0.35))
    sp.height_field(lambda x, y: 3.0 * (noise.fbm(x, y, 24.0) - 0.5))
    # carved frame: a square groove and the ring that carries the runes
    sp.emboss(Cut(Polygon([(70, 70), (size - 70, 70), (size - 70, size - 70), (70, size - 70)], round_r=6),
                  Polygon([(76, 76), (size - 76, 76), (size - 76, size - 76), (76, size - 76)], round_r=6)),
              -4.0, 3.0)
    for r in (212, 148):
        sp.emboss(Cut(Circle((c, c), r + 3), Circle((c, c), r - 3)), -4.0, 3.0)
        sp.shade(Cut(Circle((c, c), r + 2), Circle((c, c), r - 2)), (0.05, 0.04, 0.04), 0.6)
    # runes round the ring: MIRKHAVEN twice, carved and filled with old gold
    slots = len(WORD) * 2
    for i in range(slots):
        ch = WORD[i % len(WORD)]
        ang = -math.pi / 2 + (i + 0.5) * 2 * math.pi / slots
        pos = (c + 180 * math.cos(ang), c + 180 * math.sin(ang))
        if ch == ':':
            for off in (-8, 8):
                tx, ty = -math.sin(ang), math.cos(ang)
                dot = Circle((pos[0] + tx * off, pos[1] + ty * off), 4)
                sp.paint(dot, CARVE_FILL, bevel=3, bulge=-2.5, tex=(noise, 3, 0.2))
            continue
        for line in _glyph_strokes(ch, pos, ang, 40):
            sp.paint(Stroke(line, 3.6), CARVE_FILL, bevel=3, bulge=-3, tex=(noise, 3, 0.2))
    # corner knots: small carved triangles pointing inward
    for sx, sy in [(1, 1), (-1, 1), (1, -1), (-1, -1)]:
        ox, oy = (c - sx * (c - 100), c - sy * (c - 100))
        tri = Polygon([(ox - sx * 22, oy - sy * 22), (ox + sx * 6, oy - sy * 22), (ox - sx * 22, oy + sy * 6)],
                      round_r=2)
        sp.paint(tri, STONE_DEEP, bevel=3, bulge=-3)
        sp.paint(Circle((ox - sx * 8, oy - sy * 8), 3.5), CARVE_FILL, bevel=2, bulge=-1.5)
    # the Morvath's bind-rune in the middle: a stave through an hourglass, an eye at the crossing
    red_lines = [
        [(c, 136), (c, size - 136)],
        [(c - 62, 178), (c + 62, 178)],
        [(c - 62, size - 178), (c + 62, size - 178)],
        [(c - 62, 178), (c + 62, size - 178)],
        [(c + 62, 178), (c - 62, size - 178)],
        [(c - 26, 136), (c, 156), (c + 26, 136)],
        [(c - 26, size - 136), (c, size - 156), (c + 26, size - 136)],
    ]
    for line in red_lines:
        sp.paint(Stroke(line, 11), (0.05, 0.02, 0.02), bevel=5, bulge=-5)  # the cut
    for line in red_lines:
        sp.paint(Stroke(line, 6.5), BLOOD, bevel=4, bulge=2, glow=1.0)
    sp.paint(Circle((c, c), 20), (0.05, 0.02, 0.02), bevel=5, bulge=-5)
    sp.paint(Circle((c, c), 13), (1.0, 0.45, 0.4), bevel=6, bulge=3, glow=1.0)
    sp.paint(Circle((c, c), 5), (1.0, 0.9, 0.8), bevel=3, bulge=1, glow=1.0)

    rgba, normal = sp.finish(ao=0.5, ao_sigma=4.0)
    glow = sp.glow_final
    lit = bake_light(rgba, normal, glow=glow).astype(np.float64) / 255.0
    # red halo from the rune over the stone
    halo = blur(glow, 10.0) * 1.3 + blur(glow, 3.0) * 0.6
    lit[..., 0] = np.clip(lit[..., 0] + halo * 0.55 * lit[..., 3], 0, 1)
    lit[..., 1] = np.clip(lit[..., 1] + halo * 0.06 * lit[..., 3], 0, 1)
    lit[..., 2] = np.clip(lit[..., 2] + halo * 0.08 * lit[..., 3], 0, 1)
    return to_u8(lit)
