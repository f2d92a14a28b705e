"""The voice clips (written by generate_all.py): espeak-ng speaks each line, sox turns it into the deep,
reverberant voice of the mound and writes mono Ogg Vorbis.

Each clip is made in three sox passes: the dry voice pitched down with a
growl an octave below mixed in, then chorus and reverb, then trimming,
peak normalising and encoding. `sox -R` pins the random seeds (dither, the
Ogg stream serial), so the same inputs give byte-identical files.
"""

import os
import shutil
import subprocess
import sys

# id -> what the voice says. Ids are the names the game plays them by.
LINES = [
    ('run_start', 'He nears. Do not look back.'),
    ('intro', 'Run. The Morvath wakes.'),
    ('blood_moon', 'The blood moon rises. Run.'),
    ('daily', "The mound sets today's trial."),
    ('near_miss', 'He falters.'),
    ('shard_greed', 'Greed feeds him.'),
    ('mark_found', 'A mark of the dead.'),
    ('slowmo', 'Time bends. Run!'),
    ('catch_warning', 'Behind you!'),
    ('caught', 'The Morvath has you.'),
    ('new_best', 'The stone will remember this run.'),
    ('revive', 'Death cheated. Run!'),
    ('hunt_win', 'The hunt is yours.'),
]

RATE = 22050
MAX_SPEECH_S = 2.25  # longer lines are tightened with sox tempo
TAIL_S = 0.5  # reverb tail after the last word
LIMIT_S = 2.9  # hard cap of a clip

ESPEAK = ['espeak-ng', '-v', 'en-gb+m3', '-s', '140', '-p', '22', '-a', '160', '-g', '3']


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError('%s failed: %s' % (cmd[0], r.stderr.strip().splitlines()[-1:] or r.returncode))
    return r.stdout


def duration(path):
    return float(run(['soxi', '-D', path]).strip())


def make_clip(text, out_path, tmp):
    dry = os.path.join(tmp, 'dry.wav')
    main = os.path.join(tmp, 'main.wav')
    sub = os.path.join(tmp, 'sub.wav')
    wet = os.path.join(tmp, 'wet.wav')
    run(ESPEAK + ['-w', dry, text])
    # trim the synthesiser's silences at both ends
    trimmed = os.path.join(tmp, 'trim.wav')
    run(['sox', '-R', dry, '-r', str(RATE), trimmed, 'silence', '1', '0.01', '-45d',
         'reverse', 'silence', '1', '0.01', '-45d', 'reverse'])
    d = duration(trimmed)
    tempo = ['tempo', '-s', '%.4f' % (d / MAX_SPEECH_S)] if d > MAX_SPEECH_S else []
    # the voice a few semitones down, and a growl an octave and a half below
    run(['sox', '-R', trimmed, main, 'highpass', '70'] + tempo + ['pitch', '-380', 'lowpass', '3400',
                                                                  'bass', '+5', '140'])
    run(['sox', '-R', trimmed, sub] + tempo + ['pitch', '-1500', 'lowpass', '700', 'gain', '-7'])
    run(['sox', '-R', '-m', main, sub, wet, 'chorus', '0.7', '0.8', '38', '0.35', '0.3', '2', '-t',
         'pad', '0', '%.2f' % TAIL_S, 'reverb', '58', '45', '90', '100', '14'])
    run(['sox', '-R', wet, '-r', str(RATE), '-c', '1', '-C', '4', out_path, 'trim', '0', '%.2f' % LIMIT_S,
         'fade', 'q', '0.005', '-0', '0.25', 'gain', '-n', '-1'])


def tools_present():
    """True when espeak-ng and sox are installed; else one line on stderr."""
    for tool in ('espeak-ng', 'sox', 'soxi'):
        if shutil.which(tool) is None:
            print('voices: %s not found (Debian packages espeak-ng, sox, libsox-fmt-all)' % tool,
                  file=sys.stderr)
            return False
    return True
