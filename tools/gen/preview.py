#!/usr/bin/python3
"""Previews of the generated art, for looking at it (nothing here is packaged).

    preview.py lit ASSETS_DIR OUT_DIR     each sprite shaded through its normal map by
                                          a warm light from the left and from the right,
                                          beside its plain colour and its normal map
    preview.py scene ASSETS_DIR OUT.png   a 960 x 540 run frame: the runner, the Morvath
                                          and the raven at their in-game scales and
                                          anchors, lit by two torches through the light
                                          image and the normal maps
"""

import os
import sys

import numpy as np
from PIL import Image

SPRITES = 'sprites/out'


def load(path, mode):
    return np.asarray(Image.open(path).convert(mode)).astype(np.float64) / 255.0


def unpack(nrm):
    n = nrm * 2.0 - 1.0
    return n / np.maximum(np.linalg.norm(n, axis=-1, keepdims=True), 1e-6)


def shade(rgba, nrm, light_dir, ambient=0.22):
    ld = np.asarray(light_dir) / np.linalg.norm(light_dir)
    diff = np.clip((unpack(nrm) * ld).sum(-1), 0.0, 1.0)
    col = rgba[..., :3] * (ambient + 1.1 * diff[..., None] * np.array([1.0, 0.72, 0.48]))
    a = rgba[..., 3:4]
    return np.clip(col * a + np.array([0.06, 0.058, 0.085]) * (1 - a), 0, 1)


def save(arr, path, zoom=1):
    img = Image.fromarray((np.clip(arr, 0, 1) * 255 + 0.5).astype(np.uint8))
    if zoom > 1:
        img = img.resize((img.width * zoom, img.height * zoom), Image.NEAREST)
    img.save(path)
    print(path)


def lit(assets, out, zoom=3):
    os.makedirs(out, exist_ok=True)
    src = os.path.join(assets, SPRITES)
    for f in sorted(os.listdir(src)):
        name = f[:-4]
        npath = os.path.join(src, name + '_n.png')
        if not f.endswith('.png') or f.endswith('_n.png') or not os.path.exists(npath):
            continue
        rgba = load(os.path.join(src, f), 'RGBA')
        nrm = load(npath, 'RGB')
        a = rgba[..., 3:4]
        plain = rgba[..., :3] * a + 0.5 * (1 - a)
        tiles = [shade(rgba, nrm, (-1.0, 0.35, 0.75)), shade(rgba, nrm, (1.0, 0.35, 0.75)), plain, nrm]
        wide = rgba.shape[1] > 2 * rgba.shape[0]
        save(np.concatenate(tiles, axis=0 if wide else 1), os.path.join(out, name + '-lit.png'), zoom)


# In-game placement: (sprite, node x, node y, scale, centre offset in sprite px)
GROUND_Y, PLAYER_X = 462.0, 230.0
K = 0.5  # chase meter at half
PLACES = [
    ('morvath', 52 + (PLAYER_X - 40 - 52) * K, GROUND_Y, 0.5 * (1 + 0.85 * K), (0, -230)),
    ('viking-run-a', PLAYER_X, GROUND_Y, 0.62, (0, -95)),
    ('viking-slide', PLAYER_X + 330, GROUND_Y, 0.62, (-193, -85)),
    ('viking-run-b', PLAYER_X + 420, GROUND_Y, 0.62, (0, -95)),
    ('raven-up', PLAYER_X + 86, GROUND_Y - 196, 0.55, (0, 0)),
    ('raven-down', PLAYER_X + 560, GROUND_Y - 196, 0.55, (0, 0)),
]
TORCHES = [(280.0, 294.0), (840.0, 294.0)]
TORCH_SCALE, TORCH_ENERGY, TORCH_COLOUR = 3.4, 1.15, np.array([1.0, 0.62, 0.3])


def scene(assets, out_path):
    w, h = 960, 540
    col = np.zeros((h, w, 3))
    col[:] = (0.062, 0.058, 0.085)
    col[int(GROUND_Y):] = (0.165, 0.15, 0.175)
    nrm = np.zeros((h, w, 3))
    nrm[..., 2] = 1.0
    lit_mask = np.zeros((h, w))
    light_img = load(os.path.join(assets, SPRITES, 'torch_light.png'), 'RGB')[..., 0]
    for name, nx, ny, sc, off in PLACES:
        rgba = Image.open(os.path.join(assets, SPRITES, name + '.png')).convert('RGBA')
        nm = Image.open(os.path.join(assets, SPRITES, name + '_n.png')).convert('RGB')
        sw, sh = max(1, round(rgba.width * sc)), max(1, round(rgba.height * sc))
        a = np.asarray(rgba.resize((sw, sh), Image.BILINEAR)).astype(np.float64) / 255.0
        n = unpack(np.asarray(nm.resize((sw, sh), Image.BILINEAR)).astype(np.float64) / 255.0)
        x0 = int(round(nx + sc * (off[0] - rgba.width / 2)))
        y0 = int(round(ny + sc * (off[1] - rgba.height / 2)))
        xs0, ys0, xs1, ys1 = max(0, x0), max(0, y0), min(w, x0 + sw), min(h, y0 + sh)
        sub = a[ys0 - y0:ys1 - y0, xs0 - x0:xs1 - x0]
        al = sub[..., 3:4]
        col[ys0:ys1, xs0:xs1] = col[ys0:ys1, xs0:xs1] * (1 - al) + sub[..., :3] * al
        nrm[ys0:ys1, xs0:xs1] = nrm[ys0:ys1, xs0:xs1] * (1 - al) + n[ys0 - y0:ys1 - y0, xs0 - x0:xs1 - x0] * al
        lit_mask[ys0:ys1, xs0:xs1] = np.maximum(lit_mask[ys0:ys1, xs0:xs1], al[..., 0])
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    light = np.zeros((h, w, 3)) + 0.28
    size = light_img.shape[0]
    for tx, ty in TORCHES:
        # the light image spans size * scale pixels around the torch
        u = ((xs - tx) / (size * TORCH_SCALE) + 0.5) * size
        v = ((ys - ty) / (size * TORCH_SCALE) + 0.5) * size
        inside = (u >= 0) & (u < size) & (v >= 0) & (v < size)
        f = np.where(inside, light_img[np.clip(v.astype(int), 0, size - 1), np.clip(u.astype(int), 0, size - 1)], 0)
        # towards the light, with the map's +Y up (the frame's y grows downward)
        ld = np.stack([tx - xs, ys - ty, np.full_like(xs, 90.0)], axis=-1)
        ld /= np.linalg.norm(ld, axis=-1, keepdims=True)
        diff = np.clip((nrm * ld).sum(-1), 0, 1)
        diff = lit_mask * diff + (1 - lit_mask) * 0.6  # the flat wall takes light evenly
        light += (f * TORCH_ENERGY * diff)[..., None] * TORCH_COLOUR
    frame = np.clip(col * light, 0, 1)
    for tx, ty in TORCHES:  # mark the torches
        frame[int(ty) - 3:int(ty) + 3, int(tx) - 3:int(tx) + 3] = (1.0, 0.8, 0.4)
    frame[int(GROUND_Y)] = (0.3, 0.25, 0.22)
    save(frame, out_path)


def main(argv):
    if len(argv) >= 4 and argv[1] == 'lit':
        lit(argv[2], argv[3], int(argv[4]) if len(argv) > 4 else 3)
        return 0
    if len(argv) == 4 and argv[1] == 'scene':
        scene(argv[2], argv[3])
        return 0
    print(__doc__.strip().split('\n\n')[1], file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
