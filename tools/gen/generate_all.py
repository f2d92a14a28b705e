#!/usr/bin/python3
"""Regenerates every packaged image and voice clip.

    tools/gen/generate_all.py [--out ASSETS_DIR] [--only images|voices] [--list]

Writes into ASSETS_DIR (default: the repository's assets/ folder):
    sprites/out/<sprite>.png and <sprite>_n.png   the lit sprites and their normal maps
    sprites/out/torch_light.png                   the light image
    splash-mark.png                               the splash and title emblem
    voice/<id>.ogg                                the voice clips

The same inputs give the same bytes; the outputs are committed so that a
build never needs these tools. Runs on Debian's own python3 (python3-numpy,
python3-pil) with espeak-ng and sox (libsox-fmt-all) for the voices.
"""

import argparse
import os
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, HERE)

try:
    import numpy  # noqa: F401
    import PIL  # noqa: F401
except ImportError as e:
    print('generate_all: %s is missing: install the Debian packages python3-numpy and python3-pil '
          'and run this with /usr/bin/python3' % e.name, file=sys.stderr)
    sys.exit(1)

import figures  # noqa: E402
import marks  # noqa: E402
import voices  # noqa: E402
from raster import write_png  # noqa: E402

SPRITES = 'sprites/out'

# name -> how to draw it; the seed fixes its cloth and stone noise
SPRITE_JOBS = {
    'viking-run-a': lambda: figures.draw_runner(figures.RUN_A, figures.RUN_W, figures.RUN_H, 88, 190, 11),
    'viking-run-b': lambda: figures.draw_runner(figures.RUN_B, figures.RUN_W, figures.RUN_H, 88, 190, 12),
    'viking-slide': lambda: figures.draw_runner(figures.SLIDE, figures.SLIDE_W, figures.SLIDE_H, 449, 170, 13),
    'morvath': lambda: figures.draw_morvath(21),
    'raven-up': lambda: figures.draw_raven('up', 31),
    'raven-down': lambda: figures.draw_raven('down', 31),
}


def _sprite(out, name):
    rgba, normal = SPRITE_JOBS[name]().finish()
    a = os.path.join(out, SPRITES, name + '.png')
    n = os.path.join(out, SPRITES, name + '_n.png')
    write_png(a, rgba)
    write_png(n, normal)
    return [a, n]


def _torch(out):
    p = os.path.join(out, SPRITES, 'torch_light.png')
    write_png(p, marks.torch_light())
    return [p]


def _mark(out):
    p = os.path.join(out, 'splash-mark.png')
    write_png(p, marks.splash_mark())
    return [p]


def _voice(out, clip_id, text):
    p = os.path.join(out, 'voice', clip_id + '.ogg')
    with tempfile.TemporaryDirectory(prefix='mk-voice-') as tmp:
        voices.make_clip(text, p, tmp)
    return [p]


def outputs():
    """Every file this program writes, relative to the assets folder."""
    rel = []
    for name in SPRITE_JOBS:
        rel += [SPRITES + '/' + name + '.png', SPRITES + '/' + name + '_n.png']
    rel += [SPRITES + '/torch_light.png', 'splash-mark.png']
    rel += ['voice/' + cid + '.ogg' for cid, _ in voices.LINES]
    return rel


def main(argv):
    ap = argparse.ArgumentParser(description='Regenerates the packaged art and voices.')
    ap.add_argument('--out', default=os.path.normpath(os.path.join(HERE, '..', '..', 'assets')))
    ap.add_argument('--only', choices=['images', 'voices'])
    ap.add_argument('--list', action='store_true', help='print the files written, relative to --out')
    args = ap.parse_args(argv[1:])
    if args.list:
        print('\n'.join(outputs()))
        return 0

    os.makedirs(os.path.join(args.out, SPRITES), exist_ok=True)
    os.makedirs(os.path.join(args.out, 'voice'), exist_ok=True)
    jobs = []
    if args.only in (None, 'images'):
        jobs += [(_sprite, (args.out, name)) for name in SPRITE_JOBS]
        jobs += [(_torch, (args.out,)), (_mark, (args.out,))]
    if args.only in (None, 'voices'):
        if not voices.tools_present():
            return 1
        jobs += [(_voice, (args.out, cid, text)) for cid, text in voices.LINES]

    ok = True
    with ProcessPoolExecutor(max_workers=min(len(jobs), os.cpu_count() or 2)) as pool:
        futures = [pool.submit(fn, *a) for fn, a in jobs]
        for (fn, a), fut in zip(jobs, futures):
            try:
                for path in fut.result():
                    print(os.path.relpath(path, args.out))
            except Exception as e:  # one clear line per failed file, the others still land
                print('generate_all: %s %s failed: %s' % (fn.__name__.lstrip('_'), a[1:] or '', e),
                      file=sys.stderr)
                ok = False
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
