#!/usr/bin/env python3
"""Generates every sound clip of the game: assets/audio/<clip>.wav (mono, 22050 Hz, 16-bit; the
music loops in 4-bit IMA ADPCM) and
assets/audio/clips.json (clip name -> length in seconds, read by the engine so that "is playing"
lasts as long as the clip).

Only missing clips are made unless --force is given; the output is the same on every run (fixed
seeds), so regenerating changes nothing. Python's standard library only.

usage: make_sounds.py [--force] [OUT_DIR]
"""
import argparse
import json
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi

# ---- building blocks: every voice renders into a list of floats


def buf(seconds):
    return [0.0] * int(round(seconds * RATE))


def note_freq(name):
    """'A4' -> 440 Hz; sharps as 'C#4'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


def osc(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(TAU * p)
    if kind == "tri":
        return 4.0 * abs(p - 0.5) - 1.0
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    raise ValueError(kind)


def envelope(t, length, attack, release, curve="exp", decay=None):
    if t < attack:
        return t / attack if attack > 0 else 1.0
    if decay is not None:
        return math.exp(-(t - attack) / decay)
    left = length - t
    if left < release:
        return max(left / release, 0.0)
    return 1.0


def tone(out, start, length, freq, kind="sine", gain=0.5, attack=0.005, release=0.03,
         decay=None, freq_end=None, vibrato=0.0, vib_rate=5.5, loop=False, lowpass=None):
    """Adds one tone. freq_end glides the pitch; decay (s) gives an exponential fade; loop wraps
    past the buffer's end to its start, so music tails carry over the loop point."""
    n = len(out)
    s0 = int(round(start * RATE))
    count = int(round(length * RATE))
    phase = 0.0
    lp = 0.0
    k = None if lowpass is None else 1.0 - math.exp(-TAU * lowpass / RATE)
    for i in range(count):
        t = i / RATE
        f = freq if freq_end is None else freq * (freq_end / freq) ** (t / length)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vib_rate * t)
        phase += f / RATE
        v = osc(kind, phase)
        if k is not None:
            lp += k * (v - lp)
            v = lp
        v *= gain * envelope(t, length, attack, release, decay=decay)
        j = s0 + i
        if loop:
            j %= n
        elif j >= n:
            break
        out[j] += v


def noise(out, start, length, gain=0.5, attack=0.002, decay=None, release=0.02, lowpass=None,
          highpass=None, seed=1, loop=False, shape=None):
    rnd = random.Random(seed)
    n = len(out)
    s0 = int(round(start * RATE))
    count = int(round(length * RATE))
    lp = hp_prev_in = hp_out = 0.0
    k = None if lowpass is None else 1.0 - math.exp(-TAU * lowpass / RATE)
    a = None if highpass is None else math.exp(-TAU * highpass / RATE)
    for i in range(count):
        t = i / RATE
        v = rnd.uniform(-1.0, 1.0)
        if k is not None:
            lp += k * (v - lp)
            v = lp
        if a is not None:
            hp_out = a * (hp_out + v - hp_prev_in)
            hp_prev_in = v
            v = hp_out
        env = envelope(t, length, attack, release, decay=decay)
        if shape is not None:
            env *= shape(t)
        v *= gain * env
        j = s0 + i
        if loop:
            j %= n
        elif j >= n:
            break
        out[j] += v


def normalize(out, peak=0.8):
    m = max((abs(v) for v in out), default=0.0)
    if m > 0:
        g = peak / m
        for i in range(len(out)):
            out[i] *= g
    return out


def fade_edges(out, seconds=0.004):
    n = min(len(out) // 2, int(seconds * RATE))
    for i in range(n):
        g = i / n
        out[i] *= g
        out[-1 - i] *= g
    return out


# ---- effects


def star():
    out = buf(0.55)
    for f, at, g in ((1568.0, 0.0, 0.5), (2093.0, 0.07, 0.45)):
        tone(out, at, 0.45, f, "sine", g, decay=0.14)
        tone(out, at, 0.3, f * 2.76, "sine", g * 0.25, decay=0.05)
    return out


def level_completed():
    out = buf(1.1)
    seq = ["C5", "E5", "G5", "C6"]
    for i, n in enumerate(seq):
        last = i == len(seq) - 1
        length = 0.6 if last else 0.13
        tone(out, i * 0.11, length, note_freq(n), "pulse", 0.22, decay=0.3 if last else 0.08,
             vibrato=0.006 if last else 0.0, lowpass=3500)
        tone(out, i * 0.11, length, note_freq(n) / 2, "tri", 0.3, decay=0.35 if last else 0.1)
    for n in ("E5", "G5"):
        tone(out, 0.33, 0.6, note_freq(n), "sine", 0.18, decay=0.3)
    return out


def btn_sound():
    out = buf(0.09)
    tone(out, 0.0, 0.08, 900.0, "sine", 0.7, freq_end=620.0, decay=0.025)
    tone(out, 0.0, 0.02, 2400.0, "sine", 0.15, decay=0.006)
    return out


def coin_increase():
    out = buf(0.36)
    for i in range(6):
        tone(out, i * 0.05, 0.05, 1200.0 + 120.0 * i, "square", 0.18, decay=0.02, lowpass=5000)
    return out


def click_sound():
    out = buf(0.045)
    noise(out, 0.0, 0.02, 0.6, decay=0.004, highpass=1500, seed=3)
    tone(out, 0.0, 0.03, 2000.0, "sine", 0.3, decay=0.008)
    return out


def not_compatible():
    out = buf(0.38)
    tone(out, 0.0, 0.15, 220.0, "square", 0.3, release=0.02, lowpass=1200)
    tone(out, 0.17, 0.2, 165.0, "square", 0.3, release=0.05, lowpass=1000)
    return out


def prompt_whoosh(up):
    out = buf(0.26)
    f0, f1 = (380.0, 900.0) if up else (900.0, 360.0)
    tone(out, 0.0, 0.24, f0, "tri", 0.35, attack=0.02, release=0.08, freq_end=f1)
    noise(out, 0.0, 0.24, 0.25, attack=0.06, release=0.1, lowpass=2500, highpass=300, seed=5 if up else 6)
    return out


def level_fail():
    out = buf(1.4)
    seq = [("G4", 0.0, 0.28), ("F#4", 0.3, 0.28), ("F4", 0.6, 0.28), ("E4", 0.9, 0.5)]
    for n, at, length in seq:
        last = n == "E4"
        tone(out, at, length, note_freq(n), "saw", 0.25, attack=0.02, release=0.12,
             vibrato=0.02 if last else 0.0, vib_rate=6.0, lowpass=1400)
        tone(out, at, length, note_freq(n) / 2, "tri", 0.2, attack=0.02, release=0.12)
    return out


def coin_collect():
    out = buf(0.36)
    tone(out, 0.0, 0.07, 988.0, "square", 0.25, release=0.005, lowpass=6000)
    tone(out, 0.07, 0.28, 1319.0, "square", 0.25, decay=0.09, lowpass=6000)
    return out


def death_gun():
    out = buf(0.42)
    noise(out, 0.0, 0.4, 0.9, decay=0.06, lowpass=4000, seed=11)
    tone(out, 0.0, 0.3, 110.0, "sine", 0.8, freq_end=45.0, decay=0.08)
    noise(out, 0.12, 0.25, 0.25, decay=0.05, lowpass=1500, seed=12)
    return out


def fire():
    # A turret's burst: three sharp cracks 0.15 s apart, as its bullets leave.
    out = buf(0.5)
    for i in range(3):
        at = 0.15 * i
        noise(out, at, 0.12, 0.8, decay=0.025, lowpass=6000, seed=21 + i)
        tone(out, at, 0.1, 180.0, "square", 0.35, freq_end=70.0, decay=0.03, lowpass=2500)
    return out


def press_slam():
    # Steel plates slamming shut: a low thud with a clang over it.
    out = buf(0.6)
    tone(out, 0.0, 0.4, 70.0, "sine", 0.9, freq_end=40.0, decay=0.12)
    noise(out, 0.0, 0.2, 0.6, decay=0.04, lowpass=2500, seed=31)
    tone(out, 0.0, 0.55, 620.0, "tri", 0.25, decay=0.18)
    tone(out, 0.0, 0.55, 931.0, "sine", 0.15, decay=0.12)
    return out


def death_laser():
    out = buf(0.5)
    tone(out, 0.0, 0.48, 1800.0, "saw", 0.35, freq_end=180.0, release=0.1, vibrato=0.08,
         vib_rate=35.0, lowpass=5000)
    tone(out, 0.0, 0.48, 2400.0, "sine", 0.2, freq_end=300.0, release=0.1)
    return out


def death_police():
    # A police whistle's trill, then a thud.
    out = buf(0.62)
    length = 0.45
    n = int(length * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 2800.0 + 260.0 * (1.0 if math.sin(TAU * 28.0 * t) > 0 else 0.0)
        phase += f / RATE
        env = min(t / 0.01, 1.0) * min((length - t) / 0.05, 1.0)
        out[i] += 0.35 * env * math.sin(TAU * phase)
    noise(out, 0.0, length, 0.05, highpass=2000, seed=13)
    tone(out, 0.46, 0.15, 90.0, "sine", 0.7, freq_end=50.0, decay=0.05)
    return out


def power_up():
    out = buf(0.5)
    for i, n in enumerate(("C5", "E5", "G5", "B5", "D6", "G6")):
        tone(out, i * 0.05, 0.22, note_freq(n), "tri", 0.3, decay=0.08)
        tone(out, i * 0.05, 0.18, note_freq(n) * 2, "sine", 0.08, decay=0.05)
    return out


def wheel_spin():
    out = buf(1.1)
    t, gap = 0.0, 0.035
    i = 0
    while t < 1.0:
        noise(out, t, 0.02, 0.5, decay=0.004, highpass=1200, seed=20 + i)
        tone(out, t, 0.02, 1500.0, "sine", 0.2, decay=0.005)
        t += gap
        gap *= 1.07
        i += 1
    return out


def wheel_open():
    out = buf(0.9)
    for i, n in enumerate(("G4", "C5", "E5", "G5", "C6")):
        tone(out, i * 0.06, 0.8 - i * 0.06, note_freq(n), "sine", 0.22, decay=0.25)
        tone(out, i * 0.06, 0.5, note_freq(n) * 3.01, "sine", 0.05, decay=0.1)
    return out


def key_jingle(base, hits, seed):
    out = buf(0.42)
    rnd = random.Random(seed)
    for h in range(hits):
        at = h * 0.09
        for ratio in (1.0, 1.47, 2.09, 2.56):
            tone(out, at, 0.3, base * ratio * (1.0 + rnd.uniform(-0.01, 0.01)), "sine",
                 0.18 / ratio, decay=0.06)
        noise(out, at, 0.03, 0.15, decay=0.006, highpass=4000, seed=seed + h)
    return out


def siren():
    # One wail that loops seamlessly: the pitch swings once a second, a whole number of cycles.
    out = buf(1.0)
    phase = 0.0
    for i in range(len(out)):
        t = i / RATE
        f = 850.0 + 250.0 * math.sin(TAU * t - math.pi / 2)
        phase += f / RATE
        out[i] = 0.4 * (0.7 * math.sin(TAU * phase) + 0.3 * osc("tri", phase * 2))
    return out


def talk(seed):
    # Police radio chatter: squelch, then syllables of band-limited noise with a voice-like buzz.
    rnd = random.Random(seed)
    out = buf(0.75)
    noise(out, 0.0, 0.03, 0.4, decay=0.01, highpass=2000, seed=seed)
    t = 0.05
    while t < 0.62:
        syl = rnd.uniform(0.06, 0.12)
        pitch = rnd.uniform(110.0, 170.0)
        noise(out, t, syl, 0.35, attack=0.01, release=0.03, lowpass=2600, highpass=500,
              seed=seed * 100 + int(t * 1000))
        tone(out, t, syl, pitch, "pulse", 0.12, attack=0.01, release=0.03, lowpass=1800,
             freq_end=pitch * rnd.uniform(0.85, 1.15))
        t += syl + rnd.uniform(0.01, 0.05)
    noise(out, 0.68, 0.05, 0.35, decay=0.015, highpass=1800, seed=seed + 7)
    tone(out, 0.68, 0.05, 1200.0, "sine", 0.12, decay=0.02)
    return out


def laser_open():
    out = buf(0.6)
    tone(out, 0.0, 0.58, 90.0, "saw", 0.35, attack=0.05, release=0.1, freq_end=320.0,
         vibrato=0.05, vib_rate=18.0, lowpass=2000)
    tone(out, 0.1, 0.48, 1200.0, "sine", 0.12, attack=0.1, release=0.1, freq_end=2400.0)
    return out


# ---- music: 24 bars at 128 beats a minute (45 s) in four sections, every tail wrapped over the
# loop point so the end runs into the start without a seam.
#
#   A  bars 0-7    the theme twice, the second time with its answer
#   B  bars 8-15   a contrasting progression with a tune built on its chords
#   C  bars 16-19  a breakdown: no snare, a soft arpeggio over held bass notes
#   A' bars 20-23  the theme again, ending on a snare fill that leads back to bar 0


BPM = 128.0
BEAT = 60.0 / BPM
BARS = 24
LOOP = BEAT * 4 * BARS

SECTION_A = range(0, 8)
SECTION_B = range(8, 16)
SECTION_C = range(16, 20)
SECTION_A2 = range(20, 24)

MINOR = (0, 3, 7, 12)
MAJOR = (0, 4, 7, 12)


def hz(n):
    return note_freq(n) if isinstance(n, str) else n


def drums(out, bars, hats_per_beat, swing, seed, snap=True, kick=True, fill_bar=None):
    for bar in bars:
        for i in range(4 * hats_per_beat):
            at = (bar * 4 + i / hats_per_beat) * BEAT
            if i % 2 == 1:
                at += swing * BEAT / hats_per_beat
            accent = 0.12 if i % hats_per_beat == 0 else 0.07
            noise(out, at, 0.05, accent, decay=0.012, highpass=6000, seed=seed + bar * 64 + i,
                  loop=True)
        for beat in range(4):
            at = (bar * 4 + beat) * BEAT
            if kick and beat % 2 == 0:
                tone(out, at, 0.25, 120.0, "sine", 0.45, freq_end=48.0, decay=0.07, loop=True)
            elif not kick and beat == 0:
                tone(out, at, 0.25, 120.0, "sine", 0.3, freq_end=48.0, decay=0.07, loop=True)
            if bar == fill_bar and beat >= 2:
                continue
            if snap and beat % 2 == 1:
                noise(out, at, 0.12, 0.22, decay=0.03, lowpass=5000, highpass=900,
                      seed=seed + 5000 + bar * 4 + beat, loop=True)
        if bar == fill_bar:
            # Eight snare hits over the last two beats, growing louder into the loop point.
            for k in range(8):
                noise(out, (bar * 4 + 2 + k / 4.0) * BEAT, 0.1, 0.1 + 0.02 * k, decay=0.025,
                      lowpass=5000, highpass=900, seed=seed + 9000 + k, loop=True)


def bass_hz(out, notes, gain=0.5):
    for beat, length, f in notes:
        tone(out, beat * BEAT, length * BEAT * 0.9, f, "saw", gain, attack=0.004, decay=0.2,
             lowpass=650, loop=True)
        tone(out, beat * BEAT, length * BEAT * 0.9, f / 2, "sine", gain * 0.6, attack=0.004,
             decay=0.28, loop=True)


def walking(first_bar, root_notes, pattern):
    """A bar per root from first_bar on: the pattern's steps (beat, length, semitones) above it."""
    notes = []
    for i, root in enumerate(root_notes):
        f = hz(root)
        for beat, length, semis in pattern:
            notes.append(((first_bar + i) * 4 + beat, length, f * 2 ** (semis / 12.0)))
    return notes


def melody(out, first_bar, notes, kind="tri", gain=0.22, vib=0.004):
    for beat, length, n in notes:
        tone(out, (first_bar * 4 + beat) * BEAT, length * BEAT, hz(n), kind, gain, attack=0.01,
             release=0.06, vibrato=vib, lowpass=3000, loop=True)


def chord_tune(first_bar, chords, seed, octave=2.0):
    """A tune for the B section: one phrase per bar on the chord's tones, a fixed rhythm per bar
    and a seeded walk over the tones, landing on the root at the end of every second bar."""
    rnd = random.Random(seed)
    rhythms = [[(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5)],
               [(0, 0.5), (0.5, 0.5), (1, 1), (2.5, 0.5), (3, 1)],
               [(0, 1.5), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5)],
               [(0, 0.5), (1, 0.5), (1.5, 1.5), (3, 1)]]
    notes = []
    at = 1
    for i, (root, quality) in enumerate(chords):
        f = hz(root) * octave
        steps = rhythms[(i + seed) % len(rhythms)]
        for k, (beat, length) in enumerate(steps):
            at = max(0, min(len(quality) - 1, at + rnd.choice((-1, 1, 1, 2, -2))))
            semis = quality[at]
            if k == len(steps) - 1 and i % 2 == 1:
                semis = 12
            notes.append((i * 4 + beat, length, f * 2 ** (semis / 12.0)))
    return [(first_bar * 4 + b, l, f) for b, l, f in notes]


def arpeggio(out, first_bar, chords, gain=0.09):
    """Soft sine sixteenths up and down each chord, an octave and a half over the root."""
    order = (0, 1, 2, 3, 2, 1, 2, 3)
    for i, (root, quality) in enumerate(chords):
        f = hz(root) * 3.0
        for k in range(16):
            semis = quality[order[k % len(order)]]
            tone(out, ((first_bar + i) * 4 + k / 4.0) * BEAT, BEAT * 0.3, f * 2 ** (semis / 12.0),
                 "sine", gain, attack=0.004, decay=0.12, loop=True)


def held_bass(out, first_bar, roots, gain=0.4):
    for i, root in enumerate(roots):
        f = hz(root)
        tone(out, (first_bar + i) * 4 * BEAT, 4 * BEAT * 0.95, f, "saw", gain * 0.6, attack=0.05,
             release=0.4, lowpass=400, loop=True)
        tone(out, (first_bar + i) * 4 * BEAT, 4 * BEAT * 0.95, f / 2, "sine", gain, attack=0.05,
             release=0.4, loop=True)


def song(drum_args, chords_a, bass_pattern, theme, answer, chords_b, bass_pattern_b, lead,
         seed, bass_gain=0.5):
    """The four sections from a track's material: `theme` is 16 beats over chords_a, `answer`
    replaces its last 8 beats the second time, the B tune grows from chords_b; chords are
    (root, quality) a bar each."""
    roots_a = [r for r, _ in chords_a]
    hats, swing = drum_args
    kind, gain, vib = lead
    out = buf(LOOP)
    drums(out, SECTION_A, hats, swing, seed)
    drums(out, SECTION_B, hats, swing, seed + 1)
    drums(out, SECTION_C, hats, swing, seed + 2, snap=False, kick=False)
    drums(out, SECTION_A2, hats, swing, seed + 3, fill_bar=SECTION_A2[-1])

    bass_hz(out, walking(0, roots_a * 2, bass_pattern), bass_gain)
    bass_hz(out, walking(8, [r for r, _ in chords_b], bass_pattern_b), bass_gain)
    held_bass(out, 16, roots_a)
    bass_hz(out, walking(20, roots_a, bass_pattern), bass_gain)

    melody(out, 0, theme, kind, gain, vib)
    melody(out, 4, [n for n in theme if n[0] < 8] + [(b + 8, l, n) for b, l, n in answer], kind,
           gain, vib)
    melody(out, 8, chord_tune(0, chords_b, seed), kind, gain * 0.9, vib)
    arpeggio(out, 16, chords_a)
    melody(out, 20, theme, kind, gain, vib)
    return out


def music_menu():
    return song((2, 0.3), [("C3", MINOR), ("Ab2", MAJOR), ("F2", MINOR), ("G2", MAJOR)],
                [(0, 1, 0), (1, 0.5, 7), (1.5, 0.5, 12), (2, 1, 10), (3, 1, 7)],
                [(0, 1.5, "G4"), (1.5, 0.5, "Eb5"), (2, 1, "D5"), (3, 1, "C5"),
                 (4, 1.5, "Eb5"), (5.5, 0.5, "C5"), (6, 2, "Ab4"),
                 (8, 1, "F4"), (9, 0.5, "Ab4"), (9.5, 0.5, "C5"), (10, 2, "Eb5"),
                 (12, 1, "D5"), (13, 1, "B4"), (14, 2, "G4")],
                [(0, 1, "Ab4"), (1, 1, "C5"), (2, 2, "F5"), (4, 1, "Eb5"), (5, 1, "D5"),
                 (6, 2, "C5")],
                [("Eb3", MAJOR), ("Bb2", MAJOR), ("C3", MINOR), ("Ab2", MAJOR),
                 ("F2", MINOR), ("C3", MINOR), ("Ab2", MAJOR), ("G2", MAJOR)],
                [(0, 1, 0), (1, 1, 7), (2, 1, 12), (3, 1, 7)],
                ("tri", 0.24, 0.004), 100)


def music_level(track):
    if track == 1:
        # Tiptoe: a creeping chromatic bass in D minor, a sparse pizzicato tune; B moves to F.
        return song((2, 0.25), [("D2", MINOR), ("D2", MINOR), ("Bb1", MAJOR), ("A1", MAJOR)],
                    [(0, 0.5, 0), (1, 0.5, 0), (1.5, 0.5, 1), (2, 0.5, 3), (3, 0.5, 2),
                     (3.5, 0.5, 1)],
                    [(0.5, 0.5, "A4"), (1.5, 0.5, "A4"), (2, 1, "F4"), (4.5, 0.5, "A4"),
                     (5.5, 0.5, "Bb4"), (6, 1.5, "A4"), (8.5, 0.5, "F4"), (9.5, 0.5, "G4"),
                     (10, 1, "D4"), (12, 0.5, "E4"), (12.5, 0.5, "F4"), (13, 0.5, "G4"),
                     (13.5, 0.5, "A4"), (14, 2, "C#5")],
                    [(0.5, 0.5, "D5"), (1.5, 0.5, "C5"), (2, 1, "A4"), (4, 0.5, "G4"),
                     (4.5, 0.5, "F4"), (5, 0.5, "E4"), (6, 2, "D4")],
                    [("F2", MAJOR), ("C2", MAJOR), ("G2", MINOR), ("A1", MAJOR),
                     ("Bb1", MAJOR), ("F2", MAJOR), ("G2", MINOR), ("A1", MAJOR)],
                    [(0, 0.5, 0), (1, 0.5, 7), (2, 0.5, 0), (2.5, 0.5, 12), (3, 0.5, 7)],
                    ("pulse", 0.16, 0.004), 200)
    if track == 2:
        # Heist: E minor, a bouncing octave bass and a lurking tune, shuffled hats; B climbs.
        return song((3, 0.0), [("E2", MINOR), ("G2", MAJOR), ("A2", MINOR), ("B1", MAJOR)],
                    [(0, 0.5, 0), (0.5, 0.5, 12), (1.5, 0.5, 0), (2, 0.5, 12), (3, 0.5, 10),
                     (3.5, 0.5, 7)],
                    [(0, 1, "B4"), (1, 0.5, "G4"), (1.5, 0.5, "A4"), (2, 1, "B4"),
                     (4, 1, "D5"), (5, 1, "B4"), (6, 2, "G4"), (8, 1, "C5"), (9, 0.5, "B4"),
                     (9.5, 0.5, "A4"), (10, 2, "E4"), (12, 1, "F#4"), (13, 1, "A4"),
                     (14, 2, "D#5")],
                    [(0, 1, "C5"), (1, 1, "B4"), (2, 1, "A4"), (3, 1, "F#4"), (4, 2, "G4"),
                     (6, 2, "E4")],
                    [("C2", MAJOR), ("D2", MAJOR), ("B1", MINOR), ("E2", MINOR),
                     ("A1", MINOR), ("C2", MAJOR), ("F#2", MINOR), ("B1", MAJOR)],
                    [(0, 0.5, 0), (0.5, 0.5, 12), (2, 0.5, 7), (2.5, 0.5, 12)],
                    ("tri", 0.24, 0.004), 300)
    # Getaway: A minor, driving eighths and a tense high line; B rides on F, G and C.
    return song((4, 0.0), [("A1", MINOR), ("F2", MAJOR), ("D2", MINOR), ("E2", MAJOR)],
                [(b / 2.0, 0.5, 0 if b % 2 == 0 else 12) for b in range(8)],
                [(0, 0.5, "E5"), (0.5, 0.5, "A5"), (1, 1, "G5"), (2, 0.5, "E5"),
                 (2.5, 1.5, "C5"), (4, 0.5, "F5"), (4.5, 0.5, "A5"), (5, 1, "G5"),
                 (6, 2, "F5"), (8, 0.5, "D5"), (8.5, 0.5, "F5"), (9, 1, "E5"), (10, 2, "A4"),
                 (12, 0.5, "B4"), (12.5, 0.5, "C5"), (13, 0.5, "D5"), (13.5, 0.5, "E5"),
                 (14, 2, "G#5")],
                [(0, 0.5, "F5"), (0.5, 0.5, "E5"), (1, 1, "D5"), (2, 1, "C5"), (3, 1, "B4"),
                 (4, 2, "C5"), (6, 2, "A4")],
                [("F2", MAJOR), ("G2", MAJOR), ("C2", MAJOR), ("A1", MINOR),
                 ("D2", MINOR), ("G2", MAJOR), ("C2", MAJOR), ("E2", MAJOR)],
                [(b / 2.0, 0.5, 0 if b % 4 < 2 else 7) for b in range(8)],
                ("pulse", 0.14, 0.006), 400, bass_gain=0.45)


CLIPS = {
    "star": star,
    "levelCompleted": level_completed,
    "btn_sound": btn_sound,
    "coinIncrease": coin_increase,
    "ClickSound": click_sound,
    "notCompatible": not_compatible,
    "promptCome": lambda: prompt_whoosh(True),
    "promptExit": lambda: prompt_whoosh(False),
    "levelFail": level_fail,
    "coinCollect": coin_collect,
    "deathGun": death_gun,
    "deathLaser": death_laser,
    "deathPolice": death_police,
    "powerUpCollect": power_up,
    "wheelSpin": wheel_spin,
    "wheelOpen": wheel_open,
    "key1": lambda: key_jingle(2200.0, 2, 31),
    "key2": lambda: key_jingle(1760.0, 3, 47),
    "siren": siren,
    "talk1": lambda: talk(1),
    "talk2": lambda: talk(2),
    "talk3": lambda: talk(3),
    "laserOpen": laser_open,
    "fire": fire,
    "pressSlam": press_slam,
    "music_menu": music_menu,
    "music_level1": lambda: music_level(1),
    "music_level2": lambda: music_level(2),
    "music_level3": lambda: music_level(3),
}

# Loops must keep their first and last samples: fading them would click at the loop point.
LOOPS = {"siren", "music_menu", "music_level1", "music_level2", "music_level3"}


# The music is stored as IMA ADPCM (4 bits a sample, a quarter of the size), which the game's WAV
# loader reads. Each block starts with a sample and a step index, then two samples a byte. A loop
# is a whole number of blocks, so no padding ever plays at the loop point.
IMA_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
    449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
    2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
    32767]
IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]
ADPCM_BLOCK = 1016  # bytes: a 4-byte header and 1012 bytes of nibbles
ADPCM_SAMPLES = 2025  # samples a block: the header's one and two per byte


def to_pcm(samples):
    return [int(max(-1.0, min(1.0, v)) * 32767) for v in samples]



def ima_encode(pcm):
    out = bytearray()
    index = 0
    for b in range(0, len(pcm), ADPCM_SAMPLES):
        block = pcm[b:b + ADPCM_SAMPLES]
        predicted = block[0]
        out += struct.pack("<hBB", predicted, index, 0)
        nibbles = []
        for target in block[1:]:
            step = IMA_STEPS[index]
            diff = target - predicted
            code = 0
            if diff < 0:
                code = 8
                diff = -diff
            delta = step >> 3
            if diff >= step:
                code |= 4
                diff -= step
                delta += step
            if diff >= step >> 1:
                code |= 2
                diff -= step >> 1
                delta += step >> 1
            if diff >= step >> 2:
                code |= 1
                delta += step >> 2
            predicted += -delta if code & 8 else delta
            predicted = max(-32768, min(32767, predicted))
            index = max(0, min(88, index + IMA_INDEX[code & 7]))
            nibbles.append(code)
        for k in range(0, len(nibbles), 2):
            out.append(nibbles[k] | (nibbles[k + 1] << 4))
    return bytes(out)


def write_adpcm_wav(path, samples):
    if len(samples) % ADPCM_SAMPLES:
        raise ValueError(f"{path}: {len(samples)} samples is not a whole number of blocks")
    data = ima_encode(to_pcm(samples))
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, RATE, RATE * ADPCM_BLOCK // ADPCM_SAMPLES,
                      ADPCM_BLOCK, 4, 2, ADPCM_SAMPLES)
    fact = struct.pack("<I", len(samples))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" +
            struct.pack("<I", 4) + fact + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", v) for v in to_pcm(samples)))


def wav_seconds(path):
    """Length of a PCM or IMA ADPCM file, from its header (the fact chunk for ADPCM)."""
    with open(path, "rb") as f:
        raw = f.read()
    pos, rate, pcm_bytes, samples = 12, RATE, None, None
    while pos + 8 <= len(raw):
        tag, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            rate = struct.unpack("<I", raw[pos + 12:pos + 16])[0]
        elif tag == b"fact":
            samples = struct.unpack("<I", raw[pos + 8:pos + 12])[0]
        elif tag == b"data":
            pcm_bytes = size
        pos += 8 + size + (size & 1)
    return (samples if samples is not None else pcm_bytes // 2) / float(rate)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0].replace("\n", " "))
    parser.add_argument("--force", action="store_true", help="make every clip again, not only missing ones")
    parser.add_argument("out_dir", metavar="OUT_DIR", nargs="?",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "audio"),
                        help="where the clips go (default: assets/audio)")
    args = parser.parse_args(argv)
    force, out_dir = args.force, args.out_dir
    os.makedirs(out_dir, exist_ok=True)
    made = 0
    for name, make in CLIPS.items():
        path = os.path.join(out_dir, name + ".wav")
        if os.path.exists(path) and not force:
            continue
        samples = make()
        normalize(samples, 0.7 if name in LOOPS else 0.8)
        if name not in LOOPS:
            fade_edges(samples)
        if name.startswith("music_"):
            write_adpcm_wav(path, samples)
        else:
            write_wav(path, samples)
        made += 1
    lengths = {name: round(wav_seconds(os.path.join(out_dir, name + ".wav")), 4) for name in CLIPS}
    manifest = os.path.join(out_dir, "clips.json")
    text = json.dumps(lengths, indent=2, sort_keys=True) + "\n"
    old = open(manifest, encoding="utf-8").read() if os.path.exists(manifest) else None
    if text != old:
        with open(manifest, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"make_sounds: {made} clip(s) made, {len(CLIPS) - made} already there, in {os.path.normpath(out_dir)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
