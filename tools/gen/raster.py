"""Small signed-distance rasteriser for the packaged sprites.

Every shape is a signed distance field in final-pixel units (negative inside).
A Sprite paints shapes back to front into a supersampled colour, coverage and
height buffer; the height of each shape is a rounded bevel of its inside
distance, so limbs read as cylinders and cloth as padded panels. finish()
box-filters down to the final size and derives the normal map from the height.

Normal maps: RGB = n * 0.5 + 0.5 with +X to the right of the image, +Y towards
the top of the image (a surface facing up has G > 128) and +Z out of the
screen towards the viewer.

Everything is deterministic: no clocks, fixed noise seeds, PNGs written
without metadata.
"""

import math

import numpy as np

SS = 4  # supersampling factor per axis


# ---------------------------------------------------------------- shapes

class Shape:
    def bbox(self):
        raise NotImplementedError

    def sdf(self, x, y):
        raise NotImplementedError


class Circle(Shape):
    def __init__(self, c, r):
        self.c, self.r = c, r

    def bbox(self):
        return (self.c[0] - self.r, self.c[1] - self.r, self.c[0] + self.r, self.c[1] + self.r)

    def sdf(self, x, y):
        return np.hypot(x - self.c[0], y - self.c[1]) - self.r


class Ellipse(Shape):
    """Axis radii rx, ry, rotated by rot radians (approximate distance)."""

    def __init__(self, c, rx, ry, rot=0.0):
        self.c, self.rx, self.ry, self.rot = c, rx, ry, rot

    def bbox(self):
        r = max(self.rx, self.ry)
        return (self.c[0] - r, self.c[1] - r, self.c[0] + r, self.c[1] + r)

    def sdf(self, x, y):
        cs, sn = math.cos(self.rot), math.sin(self.rot)
        dx, dy = x - self.c[0], y - self.c[1]
        u = dx * cs + dy * sn
        v = -dx * sn + dy * cs
        k0 = np.hypot(u / self.rx, v / self.ry)
        k1 = np.hypot(u / (self.rx * self.rx), v / (self.ry * self.ry))
        return k0 * (k0 - 1.0) / np.maximum(k1, 1e-9)


def _seg_dist(x, y, a, b):
    """Distance to segment a-b and the parameter t of the nearest point."""
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    if ll < 1e-12:
        return np.hypot(x - ax, y - ay), np.zeros_like(x)
    t = np.clip(((x - ax) * dx + (y - ay) * dy) / ll, 0.0, 1.0)
    return np.hypot(x - (ax + t * dx), y - (ay + t * dy)), t


class Capsule(Shape):
    """A segment from a to b with radius ra at a and rb at b."""

    def __init__(self, a, b, ra, rb=None):
        self.a, self.b, self.ra = a, b, ra
        self.rb = ra if rb is None else rb

    def bbox(self):
        r = max(self.ra, self.rb)
        return (min(self.a[0], self.b[0]) - r, min(self.a[1], self.b[1]) - r,
                max(self.a[0], self.b[0]) + r, max(self.a[1], self.b[1]) + r)

    def sdf(self, x, y):
        d, t = _seg_dist(x, y, self.a, self.b)
        return d - (self.ra + (self.rb - self.ra) * t)


class Stroke(Shape):
    """A polyline through points with a radius per point (tapered limb, tail)."""

    def __init__(self, pts, radii):
        self.pts = pts
        self.radii = radii if hasattr(radii, '__len__') else [radii] * len(pts)

    def bbox(self):
        r = max(self.radii)
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        return (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r)

    def sdf(self, x, y):
        out = None
        for i in range(len(self.pts) - 1):
            d, t = _seg_dist(x, y, self.pts[i], self.pts[i + 1])
            d = d - (self.radii[i] + (self.radii[i + 1] - self.radii[i]) * t)
            out = d if out is None else np.minimum(out, d)
        return out


class Polygon(Shape):
    """A closed polygon, optionally grown by a rounding radius."""

    def __init__(self, pts, round_r=0.0):
        self.pts = [tuple(p) for p in pts]
        self.round_r = round_r

    def bbox(self):
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        r = self.round_r
        return (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r)

    def sdf(self, x, y):
        pts = self.pts
        n = len(pts)
        d = np.full(x.shape, np.inf)
        inside = np.zeros(x.shape, dtype=bool)
        for i in range(n):
            a = pts[i]
            b = pts[(i + 1) % n]
            di, _ = _seg_dist(x, y, a, b)
            d = np.minimum(d, di)
            # even-odd crossing test
            cond = (a[1] > y) != (b[1] > y)
            if a[1] != b[1]:
                xc = a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
                inside ^= cond & (x < xc)
        return np.where(inside, -d, d) - self.round_r


class Union(Shape):
    """Union of shapes; k > 0 blends them smoothly over k pixels."""

    def __init__(self, shapes, k=0.0):
        self.shapes, self.k = shapes, k

    def bbox(self):
        bs = [s.bbox() for s in self.shapes]
        return (min(b[0] for b in bs), min(b[1] for b in bs),
                max(b[2] for b in bs), max(b[3] for b in bs))

    def sdf(self, x, y):
        out = self.shapes[0].sdf(x, y)
        for s in self.shapes[1:]:
            d = s.sdf(x, y)
            if self.k > 0:
                h = np.clip(0.5 + 0.5 * (d - out) / self.k, 0.0, 1.0)
                out = d * (1 - h) + out * h - self.k * h * (1 - h)
            else:
                out = np.minimum(out, d)
        return out


class Cut(Shape):
    """shape minus cutter."""

    def __init__(self, shape, cutter):
        self.shape, self.cutter = shape, cutter

    def bbox(self):
        return self.shape.bbox()

    def sdf(self, x, y):
        return np.maximum(self.shape.sdf(x, y), -self.cutter.sdf(x, y))


class Intersect(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def bbox(self):
        a, b = self.a.bbox(), self.b.bbox()
        return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))

    def sdf(self, x, y):
        return np.maximum(self.a.sdf(x, y), self.b.sdf(x, y))


def spline(ctrl, closed=True, per_seg=8):
    """Catmull-Rom curve through the control points, as a dense point list."""
    n = len(ctrl)
    pts = []
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = ctrl[(i - 1) % n] if closed else ctrl[max(i - 1, 0)]
        p1 = ctrl[i % n]
        p2 = ctrl[(i + 1) % n] if closed else ctrl[min(i + 1, n - 1)]
        p3 = ctrl[(i + 2) % n] if closed else ctrl[min(i + 2, n - 1)]
        for s in range(per_seg):
            t = s / per_seg
            t2, t3 = t * t, t * t * t
            pts.append(tuple(
                0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                       + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in (0, 1)))
    if not closed:
        pts.append(tuple(ctrl[-1]))
    return pts


def blob(ctrl, round_r=0.0, per_seg=8):
    """A smooth closed shape through control points."""
    return Polygon(spline(ctrl, True, per_seg), round_r)


# ---------------------------------------------------------------- noise

class Noise:
    """Value noise from a fixed seed: smooth fields in 0..1 at any scale."""

    def __init__(self, seed, size=64):
        self.grid = np.random.default_rng(seed).random((size, size))
        self.size = size

    def at(self, x, y, scale):
        n = self.size
        gx, gy = x / scale, y / scale
        x0, y0 = np.floor(gx), np.floor(gy)
        fx, fy = gx - x0, gy - y0
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        i0, j0 = x0.astype(np.int64) % n, y0.astype(np.int64) % n
        i1, j1 = (i0 + 1) % n, (j0 + 1) % n
        g = self.grid
        a = g[j0, i0] * (1 - fx) + g[j0, i1] * fx
        b = g[j1, i0] * (1 - fx) + g[j1, i1] * fx
        return a * (1 - fy) + b * fy

    def fbm(self, x, y, scale, octaves=3):
        total, amp, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            total = total + amp * self.at(x + 17.3 * o, y - 9.1 * o, scale / (2 ** o))
            norm += amp
            amp *= 0.5
        return total / norm


# ---------------------------------------------------------------- blur

def blur(a, sigma):
    """Separable gaussian blur with edge clamping."""
    if sigma <= 0:
        return a
    r = max(1, int(math.ceil(sigma * 3)))
    k = np.exp(-0.5 * (np.arange(-r, r + 1) / sigma) ** 2)
    k /= k.sum()
    for axis in (0, 1):
        pad = [(0, 0), (0, 0)]
        pad[axis] = (r, r)
        p = np.pad(a, pad, mode='edge')
        out = np.zeros_like(a)
        n = a.shape[axis]
        for i, w in enumerate(k):
            sl = [slice(None), slice(None)]
            sl[axis] = slice(i, i + n)
            out += w * p[tuple(sl)]
        a = out
    return a


# ---------------------------------------------------------------- sprite

def _rgb(c):
    return np.asarray(c, dtype=np.float64)


class Sprite:
    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        hs, ws = h * ss, w * ss
        self.col = np.zeros((hs, ws, 3))
        self.cov = np.zeros((hs, ws))
        self.height = np.zeros((hs, ws))
        self.glow = np.zeros((hs, ws))  # emissive areas (not darkened when light is baked in)

    def _window(self, shape, pad=2.0):
        x0, y0, x1, y1 = shape.bbox()
        s = self.ss
        i0 = max(0, int(math.floor((x0 - pad) * s)))
        j0 = max(0, int(math.floor((y0 - pad) * s)))
        i1 = min(self.w * s, int(math.ceil((x1 + pad) * s)))
        j1 = min(self.h * s, int(math.ceil((y1 + pad) * s)))
        if i1 <= i0 or j1 <= j0:
            return None
        xs = (np.arange(i0, i1) + 0.5) / s
        ys = (np.arange(j0, j1) + 0.5) / s
        x, y = np.meshgrid(xs, ys)
        return (slice(j0, j1), slice(i0, i1)), x, y

    def _sdf(self, shape, x, y, band):
        """The shape's distance on the window; exact within `band` px of its
        edge, elsewhere taken from one sample per final pixel (the distance is
        only read there to know that it lies beyond the band)."""
        s = self.ss
        o = s // 2
        dc = shape.sdf(x[o::s, o::s], y[o::s, o::s])
        d = np.repeat(np.repeat(dc, s, axis=0), s, axis=1)
        ph, pw = max(0, x.shape[0] - d.shape[0]), max(0, x.shape[1] - d.shape[1])
        d = np.pad(d, ((0, ph), (0, pw)), mode='edge')[:x.shape[0], :x.shape[1]]
        near = np.abs(d) < band + 1.5
        if near.any():
            d[near] = shape.sdf(x[near], y[near])
        return d

    def paint(self, shape, color, bevel=4.0, bulge=None, alpha=1.0, tex=None, glow=0.0):
        """Paints a shape.

        color: an RGB triple or a function (x, y, d) -> (..., 3) array.
        Height: the surface rises from the edge over `bevel` px by `bulge` px
        (a quarter-circle profile; a negative bulge sinks it) on top of what
        lies beneath. tex: (Noise, scale, amount) modulates the colour.
        glow marks the shape as emissive.
        """
        win = self._window(shape)
        if win is None:
            return
        sl, x, y = win
        d = self._sdf(shape, x, y, max(bevel, 1.0))
        cov = np.clip(0.5 - d * self.ss, 0.0, 1.0) * alpha
        if not cov.any():
            return
        if callable(color):
            c = np.asarray(color(x, y, d), dtype=np.float64)
        else:
            c = np.broadcast_to(_rgb(color), x.shape + (3,))
        if tex is not None:
            noise, scale, amount = tex
            c = c * (1.0 + amount * (noise.fbm(x, y, scale) - 0.5) * 2.0)[..., None]
        c = np.clip(c, 0.0, 1.0)
        col = self.col[sl]
        col[...] = col * (1 - cov[..., None]) + c * cov[..., None]
        self.cov[sl] = self.cov[sl] + cov * (1 - self.cov[sl])
        if glow:
            self.glow[sl] = np.maximum(self.glow[sl], cov * glow)
        if bulge is None:
            bulge = bevel * 0.8
        u = np.clip(-d / max(bevel, 1e-6), 0.0, 1.0)
        prof = np.sqrt(np.clip(1.0 - (1.0 - u) ** 2, 0.0, 1.0))
        h = self.height[sl] + bulge * prof
        self.height[sl] = self.height[sl] * (1 - cov) + h * cov

    def erase(self, shape):
        """Cuts a shape out of everything painted so far (torn cloth, holes)."""
        win = self._window(shape)
        if win is None:
            return
        sl, x, y = win
        keep = 1.0 - np.clip(0.5 - self._sdf(shape, x, y, 1.0) * self.ss, 0.0, 1.0)
        self.cov[sl] *= keep
        self.height[sl] *= keep

    def emboss(self, shape, amount, width=2.0):
        """Raises (amount > 0) or grooves (amount < 0) the surface along a shape."""
        win = self._window(shape)
        if win is None:
            return
        sl, x, y = win
        d = self._sdf(shape, x, y, max(width, 1.0))
        u = np.clip(-d / max(width, 1e-6), 0.0, 1.0)
        prof = np.sqrt(np.clip(1.0 - (1.0 - u) ** 2, 0.0, 1.0))
        self.height[sl] += amount * prof * (self.cov[sl] > 0)

    def shade(self, shape, color, amount):
        """Tints the colour already painted inside a shape (no height, no coverage)."""
        win = self._window(shape)
        if win is None:
            return
        sl, x, y = win
        d = self._sdf(shape, x, y, 1.0)
        cov = np.clip(0.5 - d * self.ss, 0.0, 1.0) * amount
        col = self.col[sl]
        col[...] = col * (1 - cov[..., None]) + _rgb(color) * cov[..., None]

    def height_field(self, fn, mask_shape=None):
        """Adds fn(x, y) to the height wherever something has been painted."""
        hs, ws = self.height.shape
        xs = (np.arange(ws) + 0.5) / self.ss
        ys = (np.arange(hs) + 0.5) / self.ss
        x, y = np.meshgrid(xs, ys)
        m = self.cov
        if mask_shape is not None:
            m = m * np.clip(0.5 - self._sdf(mask_shape, x, y, 1.0) * self.ss, 0, 1)
        self.height += fn(x, y) * m

    def finish(self, ao=0.35, ao_sigma=3.0, normal_sigma=0.7):
        """Returns (rgba uint8 [h, w, 4], normal uint8 [h, w, 3]) at the final size;
        `glow_final` then holds the emissive coverage (0..1) per final pixel."""
        s = self.ss
        h, w = self.h, self.w

        def down(a):
            return a.reshape(h, s, w, s, *a.shape[2:]).mean(axis=(1, 3))

        cov = down(self.cov)
        pm = down(self.col * self.cov[..., None])
        col = pm / np.maximum(cov, 1e-6)[..., None]
        # transparent pixels take the colour of the figure next to them, so that
        # filtering the straight-alpha image never pulls a dark fringe in
        spread = np.maximum(blur(cov, 2.0), 1e-6)[..., None]
        bleed = np.stack([blur(pm[..., i], 2.0) for i in range(3)], axis=-1) / spread
        col = np.where((cov < 0.5 / 255)[..., None], bleed, col)
        height = down(self.height * self.cov)
        self.glow_final = down(self.glow)
        # crevices (the surface lower than its surroundings) darken the albedo
        if ao > 0:
            cavity = np.clip((blur(height, ao_sigma) - height) / 6.0, 0.0, 1.0)
            col = col * (1.0 - ao * cavity)[..., None]
        rgba = np.zeros((h, w, 4))
        rgba[..., :3] = col
        rgba[..., 3] = cov
        hb = blur(height, normal_sigma)
        gy, gx = np.gradient(hb)
        # image y grows downward; the map's +Y points up the image
        nx, ny, nz = -gx, gy, np.ones_like(gx)
        ln = np.sqrt(nx * nx + ny * ny + nz * nz)
        n = np.stack([nx / ln, ny / ln, nz / ln], axis=-1)
        return to_u8(rgba), to_u8(n * 0.5 + 0.5)


def bake_light(rgba, normal, light_dir=(-0.55, 0.6, 0.6), ambient=0.35, strength=0.9, glow=None):
    """Bakes a fixed light into the colour through the normals (for images that
    are not lit at run time). rgba and normal are uint8 arrays; returns uint8."""
    n = normal.astype(np.float64) / 255.0 * 2.0 - 1.0
    ld = np.asarray(light_dir) / np.linalg.norm(light_dir)
    diff = np.clip((n * ld).sum(-1), 0.0, 1.0)
    col = rgba[..., :3] / 255.0 * (ambient + strength * diff)[..., None]
    if glow is not None:
        col = col * (1 - glow[..., None]) + rgba[..., :3] / 255.0 * glow[..., None]
    out = rgba.astype(np.float64) / 255.0
    out[..., :3] = col
    return to_u8(out)


def to_u8(a):
    return np.clip(np.floor(a * 255.0 + 0.5), 0, 255).astype(np.uint8)


# ---------------------------------------------------------------- PNG

def write_png(path, arr):
    """Writes an 8-bit grey, RGB or RGBA array as PNG (no text or time chunks)."""
    from PIL import Image
    Image.fromarray(np.ascontiguousarray(arr, dtype=np.uint8)).save(path, format='PNG', optimize=True)
