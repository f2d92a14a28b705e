"""The runner, the Morvath and the raven, drawn from shapes with height.

Poses are written in a frame whose origin is the figure's anchor on the
ground (or the raven's centre), x to the right and y UP; `Frame` maps them
onto the canvas.
"""

import math

import numpy as np

from raster import (Sprite, Circle, Ellipse, Capsule, Stroke, Polygon, Union, Cut,
                    Intersect, blob, spline, Noise)


class Frame:
    """Maps figure coordinates (x right, y up from the anchor) to canvas pixels."""

    def __init__(self, ax, ay):
        self.ax, self.ay = ax, ay

    def __call__(self, x, y):
        return (self.ax + x, self.ay - y)

    def pts(self, seq):
        return [self(x, y) for x, y in seq]


def mul(c, k):
    return tuple(min(1.0, v * k) for v in c)


def lerp2(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def add2(a, b):
    return (a[0] + b[0], a[1] + b[1])


def rot2(v, ang):
    c, s = math.cos(ang), math.sin(ang)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


def along(a, b, t, off=0.0):
    """Point at parameter t on a-b, pushed `off` px to the left of its direction."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    ln = math.hypot(dx, dy) or 1.0
    return (a[0] + dx * t - dy / ln * off, a[1] + dy * t + dx / ln * off)


# ======================================================================
# The runner: a hooded Norse runner in a dark cloak with a pale face and axe.

CLOAK = (0.16, 0.15, 0.19)
CLOAK_IN = (0.30, 0.07, 0.08)
TUNIC = (0.30, 0.21, 0.15)
TROUSER = (0.20, 0.18, 0.18)
WRAP = (0.42, 0.37, 0.31)
BOOT = (0.20, 0.14, 0.11)
SKIN = (0.88, 0.82, 0.73)
BEARD = (0.34, 0.31, 0.30)
IRON = (0.80, 0.81, 0.83)
WOOD = (0.44, 0.29, 0.17)
BELT = (0.23, 0.15, 0.10)
BRASS = (0.80, 0.66, 0.36)
RUNE_RED = (0.66, 0.10, 0.12)

FAR = 0.62  # colour factor of the far limbs


def _leg(sp, F, hip, knee, ankle, toe, heel, shade, noise):
    k = shade
    thigh = Capsule(F(*hip), F(*knee), 10.5, 8.0)
    shin = Capsule(F(*knee), F(*ankle), 8.0, 6.0)
    sp.paint(thigh, mul(TROUSER, k), bevel=10, bulge=7, tex=(noise, 5, 0.18))
    # leg wraps: bands of cloth wound round the shin
    sp.paint(shin, mul(WRAP, k), bevel=8, bulge=6, tex=(noise, 3, 0.2))
    for i in range(1, 6):
        t = i / 6.0
        a = along(knee, ankle, t - 0.05, 9)
        b = along(knee, ankle, t + 0.05, -9)
        sp.emboss(Capsule(F(*a), F(*b), 1.0), -1.6, 1.2)
        sp.shade(Capsule(F(*a), F(*b), 1.0), mul(WRAP, 0.45 * k), 0.8)
    # knee: a crease across the joint
    sp.emboss(Capsule(F(*along(hip, knee, 0.92, 7)), F(*along(hip, knee, 0.92, -7)), 1.0), -1.2, 1.5)
    foot = Union([Capsule(F(*heel), F(*toe), 6.5, 5.0), Circle(F(*ankle), 7.0)], k=3)
    sp.paint(foot, mul(BOOT, k), bevel=6, bulge=5, tex=(noise, 3, 0.15))
    # sole
    sp.paint(Capsule(F(*along(heel, toe, 0.0, -5.5)), F(*along(heel, toe, 1.0, -4.5)), 1.6),
             mul(BOOT, 0.55 * k), bevel=1.5, bulge=1)


def _arm(sp, F, shoulder, elbow, hand, shade, noise, sleeve=CLOAK):
    k = shade
    sp.paint(Capsule(F(*shoulder), F(*elbow), 8.5, 7.0), mul(sleeve, k), bevel=8, bulge=6,
             tex=(noise, 4, 0.2))
    sp.paint(Capsule(F(*elbow), F(*hand), 7.0, 5.5), mul(sleeve, k), bevel=7, bulge=5,
             tex=(noise, 4, 0.2))
    # leather bracer and the pale hand
    sp.paint(Capsule(F(*along(elbow, hand, 0.45)), F(*along(elbow, hand, 0.85)), 6.0),
             mul(BELT, k * 1.2), bevel=5, bulge=3)
    sp.paint(Capsule(F(*along(elbow, hand, 0.9)), F(*along(elbow, hand, 1.08)), 5.0, 4.6),
             mul(SKIN, k * 0.92), bevel=4.5, bulge=3.5)


def _axe(sp, F, hand, direction, length, shade, noise, blade_side=1.0):
    """A bearded axe held at `hand`, the haft pointing along `direction`."""
    dx, dy = direction
    ln = math.hypot(dx, dy)
    dx, dy = dx / ln, dy / ln
    butt = (hand[0] - dx * 10, hand[1] - dy * 10)
    top = (hand[0] + dx * length, hand[1] + dy * length)
    sp.paint(Capsule(F(*butt), F(*top), 2.8, 3.2), mul(WOOD, shade), bevel=3, bulge=2.5,
             tex=(noise, 2, 0.25))
    # the head: a bearded blade on one side of the haft, a short poll on the other
    nx, ny = -dy * blade_side, dx * blade_side  # blade side normal
    base = (top[0] - dx * 4, top[1] - dy * 4)

    def p(u, v):  # u along the haft, v out to the blade side
        return F(base[0] + dx * u + nx * v, base[1] + dy * u + ny * v)

    blade = Polygon([p(4, 2), p(6, 10), p(13, 19), p(6, 22), p(-10, 23), p(-20, 20),
                     p(-14, 12), p(-6, 4), p(-7, 1)], round_r=0.8)
    sp.paint(blade, mul(IRON, shade), bevel=3.5, bulge=2.2, tex=(noise, 2, 0.12))
    # bright ground edge
    edge = Stroke([p(12, 19.5), p(5, 22.2), p(-10, 23.1), p(-19, 20.2)], 1.1)
    sp.paint(edge, mul((0.97, 0.97, 0.98), shade), bevel=1, bulge=0.6)
    # a blood rune etched in the blade
    sp.paint(Stroke([p(-2, 8), p(-6, 15), p(-2, 18)], 0.8), mul(RUNE_RED, shade), bevel=1,
             bulge=-0.6)
    sp.paint(Polygon([p(5, -1), p(5, -6), p(-4, -6), p(-4, -1)], round_r=0.8),
             mul(IRON, shade * 0.8), bevel=2, bulge=1.5)


def _cloak_folds(F, origin, count, amp, noise):
    """Folds radiating from the neck down the cloak, as a height function."""
    ox, oy = F(*origin)

    def fn(x, y):
        ang = np.arctan2(y - oy, x - ox)
        r = np.hypot(x - ox, y - oy)
        wob = noise.at(x, y, 9.0) * 4.2
        return amp * np.sin(ang * count + wob) * np.clip(r / 40.0, 0, 1)
    return fn


def draw_runner(pose, w, h, ax, ay, seed):
    """pose: joint positions and cloak outline for one frame."""
    sp = Sprite(w, h)
    F = Frame(ax, ay)
    noise = Noise(seed)

    # 1. cloak, the back panel streaming behind
    cloak = blob(F.pts(pose['cloak']), round_r=0.5)
    sp.paint(cloak, mul(CLOAK_IN, 0.75), bevel=5, bulge=3, tex=(noise, 6, 0.25))
    # the outer face of the cloak covers most of it, the red lining shows at the hem
    outer = blob(F.pts(pose['cloak_outer']), round_r=0.5)
    sp.paint(outer, CLOAK, bevel=7, bulge=6, tex=(noise, 5, 0.3))
    sp.height_field(_cloak_folds(F, pose['neck'], pose.get('folds', 9), 2.2, noise), outer)
    # a woven band of red runes near the hem
    hem = pose.get('hem')
    if hem:
        sp.paint(Stroke(F.pts(hem), 1.6), mul(RUNE_RED, 0.9), bevel=1.5, bulge=0.8)

    # 2. far arm and far leg
    _arm(sp, F, *pose['far_arm'], FAR, noise)
    _leg(sp, F, *pose['far_leg'], FAR, noise)

    # 3. torso: padded tunic leaning into the run
    hip, chest, neck = pose['hip'], pose['chest'], pose['neck']
    torso = Union([Capsule(F(*hip), F(*chest), 15, 17), Capsule(F(*chest), F(*neck), 17, 10)], k=4)
    sp.paint(torso, TUNIC, bevel=12, bulge=9, tex=(noise, 4, 0.2))
    # tunic skirt over the hips
    sp.paint(blob(F.pts(pose['skirt'])), mul(TUNIC, 0.9), bevel=6, bulge=3, tex=(noise, 4, 0.2))
    # belt with a brass buckle
    b0, b1 = along(hip, chest, 0.12, -16), along(hip, chest, 0.22, 16)
    sp.paint(Capsule(F(*b0), F(*b1), 3.6), BELT, bevel=3, bulge=2.5)
    sp.paint(Circle(F(*lerp2(b0, b1, 0.8)), 3.2), BRASS, bevel=2, bulge=2)

    # 4. near leg
    _leg(sp, F, *pose['near_leg'], 1.0, noise)

    # 5. head in its hood
    hc = pose['head']
    face_dir = pose.get('face_dir', 0.0)
    hood = Union([Ellipse(F(*hc), 17.5, 19.5, face_dir),
                  Polygon(F.pts(pose['hood_tip'])),
                  Capsule(F(*neck), F(*add2(hc, (-4, -10))), 13)], k=5)
    sp.paint(hood, CLOAK, bevel=9, bulge=8, tex=(noise, 4, 0.25))
    fc = add2(hc, rot2((7.5, -1.5), face_dir))
    face = Ellipse(F(*fc), 9.0, 11.5, face_dir)
    opening = Ellipse(F(*add2(hc, rot2((10, -2), face_dir))), 11.5, 14.5, face_dir)
    sp.paint(Union([Cut(opening, Ellipse(F(*add2(hc, rot2((-4, 0), face_dir))), 13, 22)), face], k=1),
             (0.05, 0.04, 0.05), bevel=2, bulge=-2.5)  # the hood's dark hollow
    sp.paint(face, SKIN, bevel=7, bulge=5, tex=(noise, 3, 0.08))
    # brow shadow, the eye and a faint cold glint in it
    eye = add2(hc, rot2((11, 1.5), face_dir))
    sp.paint(Ellipse(F(*eye), 3.6, 2.4, face_dir), (0.16, 0.12, 0.12), bevel=1.5, bulge=-1.2)
    sp.paint(Circle(F(*add2(eye, (0.8, 0.2))), 1.0), (0.78, 0.88, 0.95), bevel=1, bulge=0.3, glow=0.6)
    sp.emboss(Capsule(F(*add2(eye, (-4, 3))), F(*add2(eye, (3.5, 3.2))), 1.3), 1.4, 1.4)
    # nose
    sp.paint(Polygon(F.pts([add2(hc, rot2(v, face_dir)) for v in [(14, 3), (19.5, -3.5), (15, -5)]]),
                     round_r=0.8), mul(SKIN, 0.95), bevel=2.5, bulge=2)
    # ash-grey beard, braided to a point
    bt = add2(hc, rot2((10, -21), face_dir))
    beard = Union([Polygon(F.pts([add2(hc, rot2(v, face_dir)) for v in
                                  [(6, -10), (16, -9), (14, -14), (10, -15)]]), round_r=1.5),
                   Capsule(F(*add2(hc, rot2((11, -13), face_dir))), F(*bt), 3.4, 1.4)], k=2)
    sp.paint(beard, BEARD, bevel=2.5, bulge=2.5, tex=(noise, 1.5, 0.3))
    sp.emboss(Capsule(F(*add2(hc, rot2((11, -14), face_dir))), F(*add2(bt, (0, 2))), 0.7), -0.8, 1)
    # hood rim around the face opening
    rim = Cut(Ellipse(F(*add2(hc, rot2((9, -2), face_dir))), 14, 17, face_dir), opening)
    sp.paint(Intersect(rim, Ellipse(F(*hc), 19, 21, face_dir)), mul(CLOAK, 1.15), bevel=3, bulge=3)

    # 6. mantle over the shoulders with a brooch
    sp.paint(blob(F.pts(pose['mantle'])), mul(CLOAK, 1.05), bevel=6, bulge=5, tex=(noise, 5, 0.25))
    sp.paint(Circle(F(*pose['brooch']), 3.6), BRASS, bevel=3, bulge=2.5)
    sp.paint(Circle(F(*pose['brooch']), 1.4), RUNE_RED, bevel=1, bulge=0.5)

    # 7. near arm with the axe
    sh, el, hd = pose['near_arm']
    if pose.get('axe_behind_arm'):
        _axe(sp, F, hd, pose['axe_dir'], pose.get('axe_len', 50), 1.0, noise, pose.get('blade_side', 1.0))
        _arm(sp, F, sh, el, hd, 1.0, noise)
    else:
        _arm(sp, F, sh, el, hd, 1.0, noise)
        _axe(sp, F, hd, pose['axe_dir'], pose.get('axe_len', 50), 1.0, noise, pose.get('blade_side', 1.0))
        sp.paint(Capsule(F(*along(el, hd, 0.95)), F(*along(el, hd, 1.06)), 4.4), SKIN, bevel=4,
                 bulge=3.5)  # fingers over the haft
    return sp


# Running frames: canvas 176 x 190, anchor (88, 190).
RUN_W, RUN_H = 176, 190

RUN_A = dict(
    hip=(0, 94), chest=(6, 122), neck=(12, 144), head=(17, 158),
    hood_tip=[(8, 172), (-14, 182), (-6, 160)],
    face_dir=0.05,
    near_leg=[(3, 92), (22, 56), (30, 14), (46, 4), (22, 3)],
    far_leg=[(-3, 92), (-18, 58), (-44, 44), (-54, 32), (-42, 48)],
    near_arm=[(14, 136), (-6, 112), (-22, 122)],
    axe_dir=(-0.8, 0.6), axe_len=44, blade_side=-1.0,
    far_arm=[(8, 138), (30, 120), (44, 132)],
    skirt=[(-14, 98), (12, 100), (18, 78), (4, 74), (-18, 78)],
    cloak=[(4, 148), (-14, 146), (-44, 128), (-70, 104), (-84, 76), (-74, 72), (-70, 60),
           (-56, 62), (-40, 70), (-14, 80), (0, 110)],
    cloak_outer=[(6, 150), (-14, 148), (-42, 132), (-66, 110), (-80, 84), (-68, 80), (-62, 70),
                 (-48, 74), (-32, 80), (-12, 86), (2, 112)],
    hem=[(-76, 86), (-62, 78), (-46, 80), (-30, 84)],
    mantle=[(20, 146), (4, 152), (-14, 146), (-22, 130), (-8, 122), (12, 128), (22, 136)],
    brooch=(18, 138),
    folds=9,
)

RUN_B = dict(
    hip=(0, 96), chest=(6, 124), neck=(12, 146), head=(17, 160),
    hood_tip=[(8, 174), (-16, 182), (-6, 162)],
    face_dir=0.02,
    near_leg=[(3, 94), (-8, 54), (-24, 16), (-10, 3), (-30, 10)],
    far_leg=[(-2, 94), (24, 72), (20, 36), (34, 28), (12, 38)],
    near_arm=[(14, 138), (30, 120), (42, 134)],
    axe_dir=(0.28, 0.96), axe_len=40, blade_side=-1.0, axe_behind_arm=False,
    far_arm=[(8, 140), (-10, 118), (-24, 128)],
    skirt=[(-14, 100), (12, 102), (18, 80), (4, 76), (-18, 80)],
    cloak=[(4, 150), (-14, 148), (-46, 134), (-72, 116), (-86, 96), (-78, 86), (-74, 72),
           (-60, 70), (-42, 74), (-14, 82), (0, 112)],
    cloak_outer=[(6, 152), (-14, 150), (-44, 138), (-68, 120), (-82, 102), (-72, 96), (-66, 84),
                 (-52, 84), (-34, 86), (-12, 88), (2, 114)],
    hem=[(-78, 102), (-64, 92), (-50, 88), (-34, 90)],
    mantle=[(20, 148), (4, 154), (-14, 148), (-22, 132), (-8, 124), (12, 130), (22, 138)],
    brooch=(18, 140),
    folds=8,
)

# Slide pose: canvas 512 x 170, anchor (449, 170); the cloak streams far behind.
SLIDE_W, SLIDE_H = 512, 170

SLIDE = dict(
    hip=(-14, 22), chest=(-36, 44), neck=(-50, 64), head=(-56, 80),
    hood_tip=[(-64, 90), (-90, 90), (-66, 74)],
    face_dir=0.28,
    near_leg=[(-10, 20), (16, 16), (42, 9), (50, 22), (40, 3)],
    far_leg=[(-16, 22), (4, 38), (24, 14), (34, 24), (18, 6)],
    near_arm=[(-40, 58), (-18, 66), (0, 80)],
    axe_dir=(0.35, 0.94), axe_len=40, blade_side=-1.0,
    far_arm=[(-46, 58), (-66, 36), (-74, 8)],
    skirt=[(-30, 28), (-2, 30), (0, 10), (-20, 6), (-36, 14)],
    cloak=[(-46, 70), (-70, 68), (-120, 56), (-180, 42), (-240, 30), (-230, 20), (-246, 12),
           (-200, 8), (-150, 6), (-90, 4), (-40, 10)],
    cloak_outer=[(-44, 72), (-70, 70), (-118, 60), (-176, 48), (-232, 36), (-220, 28), (-232, 20),
                 (-190, 16), (-140, 12), (-86, 10), (-38, 14)],
    hem=[(-226, 30), (-206, 22), (-180, 20), (-150, 18)],
    mantle=[(-36, 70), (-50, 76), (-66, 68), (-70, 52), (-54, 46), (-38, 52), (-32, 60)],
    brooch=(-38, 62),
    folds=7,
)


# ======================================================================
# The Morvath: a gaunt antlered draugr in a tattered shroud, reaching forward.
# Canvas 384 x 460, anchor (192, 460): the centre lies 230 px above the feet.
# Its eye sits at (26, 364) in figure coordinates.

MORVATH_W, MORVATH_H = 384, 460
MORVATH_EYE = (26, 364)

SHROUD = (0.15, 0.15, 0.17)
SHROUD_IN = (0.08, 0.08, 0.09)
DEAD = (0.47, 0.51, 0.47)
BONE = (0.72, 0.68, 0.60)
EYE = (0.68, 0.90, 1.00)


def _claw(sp, F, wrist, direction, spread, length, shade, noise):
    base_ang = math.atan2(direction[1], direction[0])
    knuckles = add2(wrist, rot2((10, 0), base_ang))
    sp.paint(Capsule(F(*wrist), F(*knuckles), 6.0, 7.0), mul(DEAD, shade), bevel=5, bulge=4,
             tex=(noise, 3, 0.2))
    for i in range(4):
        a = base_ang + (i - 1.5) * spread
        p1 = add2(knuckles, rot2((length * 0.45, 0), a))
        p2 = add2(p1, rot2((length * 0.4, 0), a - 0.35))
        p3 = add2(p2, rot2((length * 0.25, 0), a - 0.8))
        sp.paint(Stroke([F(*knuckles), F(*p1), F(*p2), F(*p3)], [3.2, 2.6, 1.8, 0.6]),
                 mul(DEAD, shade * 0.95), bevel=2.5, bulge=2)
        sp.paint(Stroke([F(*p2), F(*p3)], [1.5, 0.5]), mul(BONE, shade * 0.8), bevel=1.2, bulge=1)
    thumb = add2(knuckles, rot2((length * 0.5, 0), base_ang + 2.0 * spread + 0.4))
    sp.paint(Stroke([F(*wrist), F(*thumb)], [3.0, 1.0]), mul(DEAD, shade), bevel=2.5, bulge=2)


def _bone_arm(sp, F, shoulder, elbow, wrist, shade, noise):
    sp.paint(Stroke([F(*shoulder), F(*elbow)], [9.0, 6.5]), mul(DEAD, shade), bevel=7, bulge=5,
             tex=(noise, 5, 0.25))
    sp.paint(Circle(F(*elbow), 7.5), mul(BONE, shade * 0.9), bevel=6, bulge=4)
    sp.paint(Stroke([F(*elbow), F(*wrist)], [6.5, 5.0]), mul(DEAD, shade), bevel=6, bulge=4,
             tex=(noise, 5, 0.25))
    # two forearm bones showing through the skin
    sp.emboss(Capsule(F(*along(elbow, wrist, 0.1, 2.5)), F(*along(elbow, wrist, 0.9, 2.5)), 1.2), 1.2, 1.5)
    sp.emboss(Capsule(F(*along(elbow, wrist, 0.1, -2.5)), F(*along(elbow, wrist, 0.9, -2.5)), 1.0), 1.0, 1.5)


def _tatters(sp, F, top_pts, lengths, width, color, noise, sway=0.0):
    """Ragged strips of shroud hanging from a row of points."""
    for i, (p, ln) in enumerate(zip(top_pts, lengths)):
        w0 = width * (0.8 + 0.4 * ((i * 37) % 7) / 7.0)
        mid = add2(p, (sway * 0.4 + ((i * 13) % 5 - 2), -ln * 0.5))
        end = add2(p, (sway + ((i * 29) % 7 - 3), -ln))
        sp.paint(Stroke([F(*p), F(*mid), F(*end)], [w0, w0 * 0.7, 0.8]), color, bevel=3, bulge=2.5,
                 tex=(noise, 4, 0.3))


def draw_morvath(seed=21):
    sp = Sprite(MORVATH_W, MORVATH_H)
    F = Frame(192, 460)
    noise = Noise(seed)
    ex, ey = MORVATH_EYE

    # far arm, reaching highest, behind everything
    far_sh, far_el, far_wr = (-8, 300), (44, 214), (112, 216)
    _bone_arm(sp, F, far_sh, far_el, far_wr, 0.55, noise)
    _claw(sp, F, far_wr, (1.0, 0.15), 0.28, 40, 0.55, noise)

    # antlers behind the head, branching back and up
    def antler(base, pts, shade, r0=6.0):
        radii = [r0 * (1.0 - 0.8 * i / len(pts)) for i in range(len(pts) + 1)]
        sp.paint(Stroke([F(*base)] + [F(*p) for p in pts], radii), mul(BONE, shade), bevel=4, bulge=3.5,
                 tex=(noise, 3, 0.2))
        for i in range(len(pts)):  # growth rings
            sp.emboss(Circle(F(*pts[i]), radii[i + 1] * 0.9), 0.6, 1.0)
    antler((-2, 390), [(-20, 412), (-44, 426), (-72, 432), (-96, 428)], 0.55)
    antler((-24, 414), [(-36, 436), (-34, 448)], 0.55, 3.6)
    antler((-56, 430), [(-66, 446)], 0.55, 3.0)
    antler((-80, 432), [(-96, 442)], 0.55, 2.6)
    antler((12, 398), [(4, 420), (-10, 436), (-30, 446)], 0.9)
    antler((4, 420), [(22, 434), (30, 448)], 0.9, 3.6)
    antler((-12, 436), [(-14, 450)], 0.9, 2.8)

    # the shroud: a long robe from the hunched shoulders to the ground, its
    # trailing edge and hem torn into rags
    rng = np.random.default_rng(seed)
    back = spline([(-6, 338), (-36, 330), (-64, 300), (-92, 240), (-126, 160), (-156, 80), (-174, 30)],
                  closed=False, per_seg=3)
    outline = [back[0], back[1]]
    for i in range(2, len(back) - 1, 2):
        p, q = back[i], back[i + 1]
        nx, ny = q[1] - p[1], -(q[0] - p[0])  # outward (left) normal
        ln = math.hypot(nx, ny) or 1.0
        amp = rng.uniform(4, 16) * min(1.0, i / 6.0)
        drop = rng.uniform(4, 14)  # rags hang down as well as out
        tip = (p[0] - nx / ln * amp - 2, p[1] - ny / ln * amp - drop)
        outline += [p, tip, q]
    for i in range(13):  # hem: rags of uneven length
        x = -170 + i * 17
        outline += [(x, 16 + rng.uniform(0, 10)), (x + 7 + rng.uniform(-2, 2), rng.uniform(0, 5)),
                    (x + 13, 14 + rng.uniform(0, 10))]
    outline += [(52, 4), (56, 60), (46, 150), (40, 230), (34, 290), (20, 320)]
    robe = Polygon(F.pts(outline), round_r=1.5)
    sp.paint(robe, SHROUD, bevel=12, bulge=10, tex=(noise, 8, 0.25))

    # folds running down the robe from the shoulders
    ox, oy = F(-10, 320)

    def folds(x, y):
        ang = np.arctan2(y - oy, x - ox)
        r = np.hypot(x - ox, y - oy)
        wob = noise.at(x, y, 30.0) * 1.6
        return 3.2 * np.sin(ang * 22 + wob) * np.clip(r / 80.0, 0, 1.4)
    sp.height_field(folds, robe)
    # bony feet at the hem
    sp.paint(Stroke([F(30, 12), F(52, 4), F(66, 2)], [7, 5, 3]), DEAD, bevel=4, bulge=3, tex=(noise, 3, 0.2))
    sp.paint(Stroke([F(-62, 10), F(-44, 3), F(-30, 2)], [6, 4.5, 2.5]), mul(DEAD, 0.6), bevel=4, bulge=3)

    # the open chest: sunken grey skin over ribs, a blood rune cut into it
    chest = blob(F.pts([(14, 318), (-12, 314), (-20, 270), (-14, 214), (4, 190), (26, 200), (34, 250),
                        (30, 300)]))
    sp.paint(chest, DEAD, bevel=10, bulge=7, tex=(noise, 5, 0.25))
    for i in range(6):
        y = 292 - i * 15
        sp.emboss(Stroke([F(-14, y - 4), F(6, y + 2), F(30, y - 6)], [2.2, 2.6, 1.6]), 2.2, 2.5)
        sp.shade(Stroke([F(-14, y - 11), F(6, y - 6), F(30, y - 14)], [2.0, 2.4, 1.4]), (0.16, 0.18, 0.17), 0.45)
    sp.paint(Stroke(F.pts([(6, 276), (6, 226)]), 1.4), (0.55, 0.07, 0.09), bevel=1.2, bulge=-0.8)
    sp.paint(Stroke(F.pts([(-6, 264), (6, 250), (18, 264)]), 1.2), (0.55, 0.07, 0.09), bevel=1.2, bulge=-0.8)
    sp.paint(Stroke(F.pts([(-6, 236), (6, 250), (18, 236)]), 1.2), (0.55, 0.07, 0.09), bevel=1.2, bulge=-0.8)
    # shroud edges hanging open over the chest
    sp.paint(blob(F.pts([(20, 326), (40, 300), (48, 230), (40, 170), (30, 120), (24, 170), (28, 250),
                         (18, 300)])), mul(SHROUD, 1.1), bevel=6, bulge=6, tex=(noise, 6, 0.3))
    sp.paint(blob(F.pts([(-6, 336), (-28, 320), (-26, 250), (-18, 180), (-10, 150), (-8, 210), (-10, 280)])),
             mul(SHROUD, 1.05), bevel=6, bulge=6, tex=(noise, 6, 0.3))

    # neck: a forward-thrust column of vertebrae
    sp.paint(Stroke(F.pts([(-4, 316), (4, 332), (12, 346)]), [9, 8, 7]), mul(DEAD, 0.85), bevel=6, bulge=4)
    for i in range(3):
        p = lerp2((-4, 318), (12, 346), (i + 0.5) / 3)
        sp.emboss(Circle(F(*add2(p, (-5, 1))), 2.4), 1.6, 2)

    # the skull: long cranium, deep socket, a jaw hanging open
    cran = Ellipse(F(12, 372), 24, 30, -0.35)
    snout = Polygon(F.pts([(20, 388), (40, 370), (46, 352), (34, 340), (14, 344)]), round_r=5)
    skull = Union([cran, snout], k=6)
    sp.paint(skull, BONE, bevel=10, bulge=9, tex=(noise, 3, 0.18))
    jaw = Polygon(F.pts([(10, 344), (36, 338), (42, 322), (30, 316), (14, 326)]), round_r=3)
    sp.paint(jaw, mul(BONE, 0.85), bevel=5, bulge=4, tex=(noise, 3, 0.18))
    # teeth
    for i in range(5):
        tx = 20 + i * 4.6
        sp.paint(Capsule(F(tx, 343), F(tx + 0.5, 338.5), 1.3), (0.82, 0.79, 0.7), bevel=1, bulge=0.8)
        sp.paint(Capsule(F(tx + 1, 331 + i * 0.6), F(tx + 1.2, 335.5 + i * 0.4), 1.1), (0.8, 0.77, 0.68),
                 bevel=1, bulge=0.6)
    sp.paint(Ellipse(F(28, 336), 8, 3, -0.3), (0.04, 0.04, 0.05), bevel=2, bulge=-2)
    # nasal pit and cheek hollow
    sp.paint(Polygon(F.pts([(40, 358), (44, 352), (38, 350)]), round_r=1), (0.08, 0.07, 0.07), bevel=1.5,
             bulge=-1.5)
    sp.emboss(Ellipse(F(22, 350), 9, 4, -0.2), -2.0, 3)
    # the eye socket and its cold fire
    socket = Polygon(F.pts([(ex - 11, ey + 4), (ex + 2, ey + 8), (ex + 11, ey + 4), (ex + 8, ey - 6),
                            (ex - 2, ey - 8), (ex - 9, ey - 4)]), round_r=2)
    sp.paint(socket, (0.02, 0.02, 0.03), bevel=5, bulge=-5)
    cx, cy = F(ex + 1, ey)

    def eye_fire(x, y, d):
        r2 = (x - cx) ** 2 + ((y - cy) * 1.4) ** 2
        g = np.exp(-r2 / 12.0)[..., None]
        core = 0.7 * np.exp(-r2 / 1.2)[..., None]
        c = np.asarray((0.02, 0.02, 0.03)) * (1 - g) + np.asarray(EYE) * g
        return c * (1 - core) + np.asarray((0.9, 0.97, 1.0)) * core
    sp.paint(Circle((cx, cy), 7.0), eye_fire, bevel=2, bulge=0.5, glow=1.0)
    sp.emboss(Stroke(F.pts([(ex - 12, ey + 10), (ex, ey + 12), (ex + 10, ey + 8)]), 2.2), 2.5, 2.5)  # brow
    # hood of the shroud over the back of the skull
    hood = blob(F.pts([(18, 404), (0, 404), (-16, 390), (-24, 360), (-22, 330), (-8, 322), (-2, 346),
                       (4, 370), (14, 392)]))
    sp.paint(hood, mul(SHROUD, 1.1), bevel=8, bulge=8, tex=(noise, 6, 0.3))

    # near arm: the long reach towards the runner
    near_sh, near_el, near_wr = (16, 302), (80, 240), (128, 264)
    sp.paint(Ellipse(F(*near_sh), 16, 14, 0.6), mul(SHROUD, 1.15), bevel=8, bulge=8, tex=(noise, 6, 0.3))
    _bone_arm(sp, F, near_sh, near_el, near_wr, 1.0, noise)
    _claw(sp, F, near_wr, (1.0, -0.05), 0.3, 40, 1.0, noise)
    # shroud sleeve hanging from the upper arm
    sleeve_top = [lerp2(near_sh, near_el, t) for t in (0.15, 0.32, 0.5, 0.68, 0.85)]
    sp.paint(blob(F.pts([near_sh, near_el, (70, 230), (40, 240), (16, 270)])), mul(SHROUD, 1.05),
             bevel=6, bulge=5, tex=(noise, 6, 0.3))
    _tatters(sp, F, sleeve_top, [46, 58, 50, 36, 24], 5.5, mul(SHROUD, 1.0), noise, -8)
    return sp


# ======================================================================
# The raven: black with a blue sheen, two wing poses. Canvas 160 x 128,
# anchor at its centre.

RAVEN_W, RAVEN_H = 160, 128
FEATHER = (0.11, 0.11, 0.13)
SHEEN = (0.22, 0.25, 0.38)


def _sheen(y_top, y_bot):
    def col(x, y, d):
        t = np.clip((y - y_top) / max(y_bot - y_top, 1e-6), 0, 1)[..., None]
        return np.asarray(SHEEN) * (1 - t) + np.asarray(FEATHER) * t
    return col


def _wing(sp, F, shoulder, tip, chord, shade, noise):
    """A spread wing from the shoulder to the tip, its trailing edge towards the tail."""
    span = math.hypot(tip[0] - shoulder[0], tip[1] - shoulder[1])
    eu = ((tip[0] - shoulder[0]) / span, (tip[1] - shoulder[1]) / span)
    ev = (eu[1], -eu[0]) if eu[1] > 0 else (-eu[1], eu[0])  # the side facing the tail
    if ev[0] > 0:
        ev = (-ev[0], -ev[1])

    def P(u, v):  # u along the leading edge (0..1 of the span), v back across it (px)
        return F(shoulder[0] + eu[0] * u * span + ev[0] * v, shoulder[1] + eu[1] * u * span + ev[1] * v)

    col = mul(FEATHER, shade)
    # primaries: fingered feathers fanning out from the wrist
    for i in range(7):
        t = i / 6.0
        root_u = 0.46 - 0.06 * t
        ang = 0.08 + 1.1 * t  # from along the edge to well back
        ln = span * (0.56 - 0.2 * t)
        du, dv = math.cos(ang) * ln / span, math.sin(ang) * ln
        pts = [P(root_u, 2 + 3 * t), P(root_u + du * 0.6, dv * 0.6 + 2), P(root_u + du, dv + 1)]
        sp.paint(Stroke(pts, [4.4 - t, 3.8 - t * 0.8, 1.2]), col, bevel=2.2, bulge=2, tex=(noise, 2, 0.35))
        sp.emboss(Stroke([pts[0], pts[1]], 0.5), 0.9, 0.8)
    # secondaries: a row of broad feathers along the arm
    for i in range(6):
        t = i / 5.0
        u = 0.38 - 0.33 * t
        pts = [P(u, chord * 0.25), P(u + 0.02, chord * 0.75), P(u + 0.03, chord * 1.0)]
        sp.paint(Stroke(pts, [5.5, 5.0, 3.0]), mul(col, 1.05), bevel=2.5, bulge=2, tex=(noise, 2, 0.35))
        sp.emboss(Stroke([pts[0], pts[1]], 0.5), 0.8, 0.8)
    # coverts: the padded front of the wing, with the blue sheen
    coverts = Polygon([P(0.0, -2), P(0.22, -4), P(0.47, -2), P(0.5, 3), P(0.42, chord * 0.35),
                       P(0.2, chord * 0.45), P(0.0, chord * 0.4)], round_r=3)
    sp.paint(coverts, lambda x, y, d: np.asarray(_sheen(0, 128)(x, y, d)) * shade, bevel=5, bulge=4,
             tex=(noise, 3, 0.3))
    for i in range(4):  # rows of small feathers on the coverts
        u = 0.08 + i * 0.1
        sp.emboss(Stroke([P(u, chord * 0.05), P(u + 0.02, chord * 0.3)], [1.6, 0.6]), 0.9, 1.2)


def draw_raven(pose, seed):
    sp = Sprite(RAVEN_W, RAVEN_H)
    F = Frame(80, 64)
    noise = Noise(seed)
    up = 1 if pose == 'up' else -1
    if up > 0:
        far = ((12, 8), (28, 54), 22)
        near = ((4, 8), (-20, 55), 26)
    else:
        far = ((12, 2), (30, -48), 20)
        near = ((4, 2), (-10, -56), 24)
    _wing(sp, F, far[0], far[1], far[2], 0.55, noise)
    # tail: a wedge of long feathers
    for i, a in enumerate((-0.22, -0.1, 0.02, 0.14)):
        root = (-18, 0)
        end = add2(root, rot2((-40 + abs(a) * 20, 0), a))
        sp.paint(Stroke([F(*root), F(*end)], [6.0, 4.2]), FEATHER, bevel=2.5, bulge=2, tex=(noise, 2, 0.3))
        sp.emboss(Capsule(F(*lerp2(root, end, 0.2)), F(*lerp2(root, end, 0.95)), 0.5), 0.8, 0.8)
    # body and head
    body = Union([Ellipse(F(2, 0), 28, 13, 0.08), Circle(F(30, 6), 11.5),
                  Ellipse(F(22, 2), 12, 11, 0.3)], k=6)
    sp.paint(body, _sheen(36, 80), bevel=9, bulge=8, tex=(noise, 3, 0.3))
    # throat hackles
    for i in range(4):
        p = (26 + i * 2.5, -2 - i * 0.5)
        sp.emboss(Stroke([F(*p), F(*add2(p, (-3, -6)))], [1.2, 0.4]), 1.2, 1.2)
    # heavy beak
    beak = Polygon(F.pts([(36, 12), (47, 9.5), (58, 4), (50, 3.5), (38, 1.5)]), round_r=1.2)
    sp.paint(beak, (0.11, 0.11, 0.12), bevel=3, bulge=2.5)
    sp.emboss(Stroke([F(38, 5.5), F(53, 4.5)], 0.5), -0.8, 0.8)
    # eye
    sp.paint(Circle(F(33, 9.5), 2.4), (0.55, 0.52, 0.45), bevel=1.5, bulge=1)
    sp.paint(Circle(F(33.4, 9.6), 1.3), (0.02, 0.02, 0.02), bevel=1, bulge=0.5)
    sp.paint(Circle(F(33.9, 10.2), 0.5), (0.9, 0.9, 0.9), bevel=0.5, bulge=0.2, glow=0.5)
    # legs tucked under
    sp.paint(Stroke([F(0, -10), F(-8, -16)], [2.2, 1.6]), (0.12, 0.11, 0.11), bevel=1.5, bulge=1)
    _wing(sp, F, near[0], near[1], near[2], 1.0, noise)
    return sp
