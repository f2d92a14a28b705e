#!/usr/bin/python3
"""Lit previews of the sprites: each sprite over a dark wall, shaded through its
normal map by a warm light from the left, next to its plain colour and its
normal map, enlarged for inspection.

    preview_lit.py SPRITE_DIR OUT_DIR [zoom]
"""

import os
import sys

import numpy as np
from PIL import Image


def lit(rgba, nrm, light_dir=(-1.0, 0.35, 0.75), ambient=0.22):
    n = nrm.astype(np.float64) / 255.0 * 2.0 - 1.0
    ld = np.asarray(light_dir) / np.linalg.norm(light_dir)
    diff = np.clip((n * ld).sum(-1), 0.0, 1.0)
    light = ambient + 1.1 * diff[..., None] * np.array([1.0, 0.72, 0.48])
    col = rgba[..., :3].astype(np.float64) / 255.0 * light
    a = rgba[..., 3:4].astype(np.float64) / 255.0
    bg = np.array([0.06, 0.058, 0.085])
    return np.clip(col * a + bg * (1 - a), 0, 1)


def main(argv):
    if len(argv) < 3:
        print('usage: preview_lit.py SPRITE_DIR OUT_DIR [zoom]', file=sys.stderr)
        return 2
    src, out = argv[1], argv[2]
    zoom = int(argv[3]) if len(argv) > 3 else 3
    os.makedirs(out, exist_ok=True)
    names = sorted(f[:-4] for f in os.listdir(src) if f.endswith('.png') and not f.endswith('_n.png'))
    for name in names:
        npath = os.path.join(src, name + '_n.png')
        if not os.path.exists(npath):
            continue
        rgba = np.asarray(Image.open(os.path.join(src, name + '.png')).convert('RGBA'))
        nrm = np.asarray(Image.open(npath).convert('RGB'))
        a = rgba[..., 3:4] / 255.0
        plain = np.clip(rgba[..., :3] / 255.0 * a + np.array([0.5, 0.5, 0.5]) * (1 - a), 0, 1)
        tiles = [lit(rgba, nrm), lit(rgba, nrm, (1.0, 0.35, 0.75)), plain, nrm / 255.0]
        wide = rgba.shape[1] > 2 * rgba.shape[0]
        row = np.concatenate(tiles, axis=0 if wide else 1)
        img = Image.fromarray((row * 255 + 0.5).astype(np.uint8))
        img = img.resize((img.width * zoom, img.height * zoom), Image.NEAREST)
        img.save(os.path.join(out, name + '-lit.png'))
        print(os.path.join(out, name + '-lit.png'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
