#!/usr/bin/env python3
"""Synthesises every sound cue of Quiverfell and the music loop.

Writes mono 16-bit 22050 Hz WAV files named after the cues (the music as Ogg Vorbis,
through Debian's libvorbisenc by ctypes), plus cues.json, into content/audio/ (or
--out DIR). Every effect comes out at one loudness with headroom; every cue has its
own fixed random seed, so a run always gives the same bytes.

    python3 tools/sfxgen.py                 # everything
    python3 tools/sfxgen.py --only shoot hit
    python3 tools/sfxgen.py --list
"""

import argparse
import array
import ctypes
import ctypes.util
import json
import math
import os
import random
import sys
import wave
import zlib

SR = 22050
TWO_PI = 2.0 * math.pi
SEED = 20240611


def samples(sec):
    return max(1, int(round(sec * SR)))


def zeros(sec):
    return [0.0] * samples(sec)


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ---------------------------------------------------------------- building blocks


def osc(n, freq, partials=((1, 1.0),), vib_rate=0.0, vib_depth=0.0, vib_delay=0.0, phase=0.0):
    """Additive oscillator. freq is Hz or a function of the time in seconds."""
    out = [0.0] * n
    ph = phase
    fixed = not callable(freq)
    for i in range(n):
        t = i / SR
        f = freq if fixed else freq(t)
        if vib_depth and t > vib_delay:
            ramp = min(1.0, (t - vib_delay) / 0.15)
            f *= 1.0 + vib_depth * ramp * math.sin(TWO_PI * vib_rate * t)
        ph += f / SR
        v = 0.0
        for k, a in partials:
            v += a * math.sin(TWO_PI * k * ph)
        out[i] = v
    return out


def sweep(f0, f1, dur):
    """Exponential glide from f0 to f1 over dur seconds, then hold."""
    ratio = f1 / f0

    def f(t):
        return f0 * ratio ** min(1.0, t / dur)

    return f


def saw_partials(count, tilt=1.0):
    return tuple((k, ((-1) ** (k + 1)) / (k**tilt)) for k in range(1, count + 1))


def square_partials(count):
    return tuple((k, 1.0 / k) for k in range(1, 2 * count, 2))


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def env_exp(n, attack, tau, hold=0.0):
    """Linear attack, optional hold, then exponential decay with time constant tau."""
    a = max(1, samples(attack))
    h = samples(hold) if hold else 0
    out = [0.0] * n
    for i in range(n):
        if i < a:
            out[i] = i / a
        elif i < a + h:
            out[i] = 1.0
        else:
            out[i] = math.exp(-((i - a - h) / SR) / tau)
    return fade(out, 0.0, 0.01)


def env_adsr(n, a, d, s, r, gate):
    """Classic ADSR; gate is the note length in seconds before the release starts."""
    out = [0.0] * n
    ga = samples(gate)
    na, nd, nr = samples(a), samples(d), samples(r)
    for i in range(n):
        if i < na:
            v = i / na
        elif i < na + nd:
            v = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            v = s
        if i >= ga:
            v_gate = s if ga >= na + nd else v
            v = v_gate * max(0.0, 1.0 - (i - ga) / nr)
        out[i] = v
    return out


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def gain(x, g):
    return [a * g for a in x]


def mix_into(dst, src, at=0.0, g=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds; with wrap the tail continues at the start."""
    start = samples(at) if at else 0
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * g
    return dst


def lowpass(x, fc):
    """One-pole low-pass; fc is Hz or a function of the time in seconds."""
    out = [0.0] * len(x)
    y = 0.0
    fixed = not callable(fc)
    if fixed:
        k = 1.0 - math.exp(-TWO_PI * fc / SR)
    for i, v in enumerate(x):
        if not fixed and i % 16 == 0:
            k = 1.0 - math.exp(-TWO_PI * min(fc(i / SR), SR * 0.45) / SR)
        y += k * (v - y)
        out[i] = y
    return out


def highpass(x, fc):
    low = lowpass(x, fc)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, fc, q):
    """Biquad band-pass (0 dB peak); fc is Hz or a function of the time in seconds."""
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    fixed = not callable(fc)
    b0 = b2 = a1 = a2 = 0.0

    def coeffs(f):
        w = TWO_PI * min(max(f, 20.0), SR * 0.45) / SR
        alpha = math.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        return alpha / a0, -alpha / a0, -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0

    if fixed:
        b0, b2, a1, a2 = coeffs(fc)
    for i, v in enumerate(x):
        if not fixed and i % 16 == 0:
            b0, b2, a1, a2 = coeffs(fc(i / SR))
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out[i] = y
    return out


def formants(src, bands):
    """Sum of band-passes (fc, q, gain) over one source: a crude vocal tract."""
    out = [0.0] * len(src)
    for fc, q, g in bands:
        for i, v in enumerate(bandpass(src, fc, q)):
            out[i] += v * g
    return out


def pluck(freq, dur, rng, decay=0.996, bright=0.6):
    """Karplus-Strong string with an all-pass for exact tuning."""
    n = samples(dur)
    period = SR / freq
    size = max(2, int(period - 0.6))
    frac = period - 0.5 - size
    c = (1.0 - frac) / (1.0 + frac)
    buf = lowpass(noise(size, rng), 400.0 + bright * 9000.0)
    mean = sum(buf) / size
    buf = [b - mean for b in buf]
    out = [0.0] * n
    ptr = 0
    last = 0.0
    ax = ay = 0.0
    for i in range(n):
        v = buf[ptr]
        avg = decay * 0.5 * (v + last)
        last = v
        ap = c * avg + ax - c * ay
        ax, ay = avg, ap
        buf[ptr] = ap
        out[i] = v
        ptr += 1
        if ptr == size:
            ptr = 0
    return out


def bell(freq, dur, ratios=((1.0, 1.0, 1.0), (2.76, 0.45, 0.5), (5.4, 0.25, 0.3), (8.93, 0.12, 0.18))):
    """Struck metal: inharmonic partials (ratio, amplitude, relative decay)."""
    n = samples(dur)
    out = [0.0] * n
    for r, a, d in ratios:
        tau = dur * 0.35 * d
        f = freq * r
        if f > SR * 0.45:
            continue
        for i in range(n):
            t = i / SR
            out[i] += a * math.sin(TWO_PI * f * t) * math.exp(-t / tau)
    return fade(out, 0.002, 0.02)


def thud(f0, f1, dur, tau):
    """Pitch-dropping sine: drums, bodies, feet."""
    n = samples(dur)
    return mul(osc(n, sweep(f0, f1, dur * 0.5)), env_exp(n, 0.002, tau))


def clicks(n, rng, count, spread, fc, q=2.0, amp=(0.3, 1.0)):
    """Sparse short bursts: crackle, grit, rattle."""
    out = [0.0] * n
    width = samples(0.004)
    for _ in range(count):
        at = rng.randint(0, max(0, int(spread * n) - width))
        a = rng.uniform(*amp) * rng.choice((-1.0, 1.0))
        for k in range(width):
            if at + k < n:
                out[at + k] += a * rng.uniform(-1, 1) * (1.0 - k / width)
    return bandpass(out, fc, q)


def glottal(n, freq, rng, jitter=0.01):
    """Voice source: a bright saw with a little pitch jitter and breath."""
    out = [0.0] * n
    ph = 0.0
    wob = 0.0
    fixed = not callable(freq)
    for i in range(n):
        if i % 64 == 0:
            wob = rng.uniform(-jitter, jitter)
        f = (freq if fixed else freq(i / SR)) * (1.0 + wob)
        ph = (ph + f / SR) % 1.0
        out[i] = (1.0 - 2.0 * ph) + 0.15 * rng.uniform(-1, 1)
    return lowpass(out, 3500.0)


def fade(x, fin=0.002, fout=0.015):
    n = len(x)
    a = min(n, samples(fin)) if fin > 0 else 0
    b = min(n, samples(fout)) if fout > 0 else 0
    for i in range(a):
        x[i] *= i / a
    for i in range(b):
        x[n - 1 - i] *= i / b
    return x


def dc_block(x, loop=False):
    """Removes any offset below ~20 Hz; a loop is filtered as a circle so its seam stays smooth."""
    if loop:
        return highpass(x + x, 20.0)[len(x):]
    return highpass(x, 20.0)


def normalise(x, peak):
    top = max(abs(v) for v in x) or 1.0
    return [v * peak / top for v in x]


def soft_clip(x, drive):
    t = math.tanh(drive)
    return [math.tanh(v * drive) / t for v in x]


def echo(x, delay, fb, taps=4):
    out = list(x)
    d = samples(delay)
    for k in range(1, taps + 1):
        g = fb**k
        for i in range(len(x) - d * k):
            out[i + d * k] += x[i] * g
    return out


# ---------------------------------------------------------------- sound effects


def sfx_shoot(rng):
    # bow string snapping forward, then the arrow leaving with a whoosh
    n = samples(0.55)
    out = [0.0] * n
    string = mul(pluck(98.0, 0.55, rng, decay=0.985, bright=0.8), env_exp(n, 0.001, 0.09))
    mix_into(out, string, 0.0, 0.9)
    mix_into(out, thud(220.0, 80.0, 0.12, 0.03), 0.0, 0.6)
    whoosh = bandpass(noise(samples(0.4), rng), sweep(2600.0, 500.0, 0.35), 1.4)
    whoosh = mul(whoosh, env_exp(len(whoosh), 0.03, 0.1))
    mix_into(out, whoosh, 0.015, 1.6)
    return out


def sfx_hit(rng):
    # arrow thunking into wood or earth and quivering
    n = samples(0.6)
    out = [0.0] * n
    mix_into(out, thud(160.0, 60.0, 0.3, 0.06), 0.0, 1.0)
    knock = mul(bandpass(noise(n, rng), 900.0, 2.5), env_exp(n, 0.001, 0.018))
    mix_into(out, knock, 0.0, 2.2)
    wobble = mul(osc(n, 190.0), env_exp(n, 0.004, 0.09))
    wobble = [v * (0.6 + 0.4 * math.sin(TWO_PI * 32 * i / SR)) for i, v in enumerate(wobble)]
    mix_into(out, wobble, 0.01, 0.25)
    return soft_clip(out, 1.5)


def sfx_fire(rng):
    # a flame catching: a soft roaring swell with crackles
    n = samples(1.1)
    roar = lowpass(noise(n, rng), lambda t: 300.0 + 2200.0 * math.exp(-t / 0.18))
    roar = mul(roar, env_exp(n, 0.05, 0.22))
    out = gain(roar, 2.5)
    mix_into(out, thud(120.0, 55.0, 0.25, 0.07), 0.0, 0.7)
    crack = clicks(n, rng, 22, 0.85, 2600.0, 1.2, (0.3, 1.0))
    crack = mul(crack, env_exp(n, 0.01, 0.3))
    mix_into(out, crack, 0.0, 1.4)
    return out


def sfx_ice(rng):
    # ice crystals cracking and tinkling
    n = samples(0.8)
    out = [0.0] * n
    crack = mul(highpass(noise(n, rng), 2500.0), env_exp(n, 0.001, 0.03))
    mix_into(out, crack, 0.0, 1.0)
    for _ in range(9):
        f = rng.uniform(2000.0, 6200.0)
        at = rng.uniform(0.0, 0.28)
        tone = bell(f, 0.45, ((1.0, 1.0, 1.0), (2.4, 0.3, 0.5)))
        mix_into(out, tone, at, rng.uniform(0.15, 0.35))
    mix_into(out, thud(300.0, 150.0, 0.1, 0.02), 0.0, 0.4)
    return out


def sfx_poison(rng):
    # a bubbling, hissing gulp
    n = samples(1.1)
    hiss = mul(bandpass(noise(n, rng), 4500.0, 0.8), env_exp(n, 0.04, 0.25))
    out = gain(hiss, 0.5)
    for _ in range(11):
        at = rng.uniform(0.0, 0.55)
        d = rng.uniform(0.03, 0.07)
        f0 = rng.uniform(250.0, 500.0)
        m = samples(d)
        blip = mul(osc(m, sweep(f0, f0 * 2.6, d)), env_exp(m, 0.004, d * 0.45))
        mix_into(out, blip, at, rng.uniform(0.4, 0.8))
    return lowpass(out, 5000.0)


def sfx_knock(rng):
    # nocking: arrow tapping the bow, wood creaking as the string takes it
    n = samples(0.3)
    out = [0.0] * n
    tap = mul(bandpass(noise(n, rng), 2400.0, 3.0), env_exp(n, 0.0005, 0.008))
    mix_into(out, tap, 0.0, 2.0)
    mix_into(out, tap, 0.055, 1.1)
    m = samples(0.18)
    creak = glottal(m, lambda t: 70.0 + 25.0 * t / 0.18, rng, jitter=0.12)
    creak = mul(bandpass(creak, 1100.0, 4.0), env_adsr(m, 0.03, 0.05, 0.6, 0.08, 0.1))
    mix_into(out, creak, 0.07, 0.9)
    return out


def vocal(rng, dur, f0, f1, vowels, breath=0.2):
    """A wordless voice gliding f0 -> f1; vowels is a list of formant sets blended over time."""
    n = samples(dur)
    src = glottal(n, sweep(f0, f1, dur), rng, jitter=0.02)
    src = [v + breath * rng.uniform(-1, 1) for v in src]
    out = [0.0] * n
    parts = len(vowels) - 1
    for band in range(len(vowels[0])):

        def fc(t, band=band):
            pos = min(parts, t / dur * parts)
            a = int(min(parts - 1, pos)) if parts else 0
            w = pos - a if parts else 0.0
            fa, fb = vowels[a][band][0], vowels[min(a + 1, parts)][band][0]
            return fa + (fb - fa) * w

        q, g = vowels[0][band][1], vowels[0][band][2]
        for i, v in enumerate(bandpass(src, fc, q)):
            out[i] += v * g
    return out


UH = ((600.0, 5.0, 1.0), (1000.0, 6.0, 0.6), (2400.0, 8.0, 0.25))
AH = ((800.0, 5.0, 1.0), (1200.0, 6.0, 0.7), (2600.0, 8.0, 0.25))
OH = ((480.0, 5.0, 1.0), (800.0, 6.0, 0.55), (2500.0, 8.0, 0.15))
EH = ((550.0, 5.0, 1.0), (1800.0, 6.0, 0.6), (2600.0, 8.0, 0.3))


def sfx_hurt(rng):
    # a short pained grunt with a body hit
    n = samples(0.4)
    out = [0.0] * n
    v = vocal(rng, 0.26, 210.0, 130.0, [EH, UH])
    v = mul(v, env_adsr(len(v), 0.015, 0.06, 0.7, 0.1, 0.16))
    mix_into(out, v, 0.02, 1.0)
    mix_into(out, thud(140.0, 60.0, 0.2, 0.05), 0.0, 0.35)
    return soft_clip(out, 1.2)


def sfx_die(rng):
    # the hero's long falling groan, then the body hitting the ground
    n = samples(1.9)
    out = [0.0] * n
    v = vocal(rng, 1.05, 190.0, 75.0, [AH, UH, OH], breath=0.3)
    v = [s * (1.0 + 0.25 * math.sin(TWO_PI * 5.5 * i / SR)) for i, s in enumerate(v)]
    v = mul(v, env_adsr(len(v), 0.04, 0.2, 0.75, 0.35, 0.7))
    mix_into(out, v, 0.0, 1.0)
    body = thud(95.0, 40.0, 0.45, 0.12)
    mix_into(out, body, 0.95, 0.9)
    dust = mul(lowpass(noise(samples(0.3), rng), 900.0), env_exp(samples(0.3), 0.005, 0.07))
    mix_into(out, dust, 0.95, 0.6)
    return soft_clip(out, 1.3)


def sfx_dead(rng):
    # an enemy's cut-off cry, the collapse and the clatter of his gear
    n = samples(0.85)
    out = [0.0] * n
    v = vocal(rng, 0.32, 260.0, 150.0, [AH, OH])
    v = mul(v, env_adsr(len(v), 0.01, 0.08, 0.6, 0.1, 0.22))
    mix_into(out, v, 0.0, 0.9)
    mix_into(out, thud(110.0, 45.0, 0.35, 0.09), 0.3, 0.9)
    rattle = clicks(samples(0.4), rng, 9, 0.7, 3200.0, 6.0, (0.4, 1.0))
    mix_into(out, rattle, 0.32, 1.0)
    return soft_clip(out, 1.2)


def sfx_walk(rng):
    # one footstep on packed earth: heel, toe, a little grit
    n = samples(0.18)
    out = [0.0] * n
    step = mul(lowpass(noise(n, rng), 1100.0), env_exp(n, 0.003, 0.018))
    mix_into(out, step, 0.0, 2.0)
    mix_into(out, step, 0.03, 1.0)
    mix_into(out, thud(110.0, 60.0, 0.1, 0.02), 0.0, 0.4)
    grit = clicks(n, rng, 6, 0.6, 4000.0, 1.5, (0.1, 0.4))
    mix_into(out, grit, 0.0, 0.5)
    return out


def sfx_jump(rng):
    # take-off: a quick upward swoosh of cloth and air
    n = samples(0.32)
    air = bandpass(noise(n, rng), sweep(450.0, 2200.0, 0.25), 1.6)
    air = mul(air, env_adsr(n, 0.05, 0.1, 0.4, 0.12, 0.16))
    out = gain(air, 1.6)
    mix_into(out, thud(120.0, 70.0, 0.08, 0.02), 0.0, 0.4)
    flap = mul(bandpass(noise(n, rng), 700.0, 2.0), env_exp(n, 0.002, 0.02))
    mix_into(out, flap, 0.02, 0.7)
    return out


def sfx_land(rng):
    # landing: a heavy thud and a scuff of dirt
    n = samples(0.35)
    out = [0.0] * n
    mix_into(out, thud(120.0, 42.0, 0.3, 0.07), 0.0, 1.0)
    scuff = mul(lowpass(noise(n, rng), 1500.0), env_exp(n, 0.002, 0.05))
    mix_into(out, scuff, 0.0, 1.0)
    grit = clicks(n, rng, 8, 0.5, 3500.0, 1.5, (0.1, 0.5))
    mix_into(out, grit, 0.01, 0.5)
    return soft_clip(out, 1.5)


def sfx_gun(rng):
    # musket shot: crack, boom and a rolling tail
    n = samples(1.1)
    burst = lowpass(noise(n, rng), lambda t: 800.0 + 9000.0 * math.exp(-t / 0.02))
    e = [math.exp(-t / 0.03) * 1.0 + 0.25 * math.exp(-t / 0.2) for t in (i / SR for i in range(n))]
    out = mul(burst, e)
    mix_into(out, thud(150.0, 45.0, 0.3, 0.09), 0.0, 1.2)
    crack = mul(highpass(noise(n, rng), 3000.0), env_exp(n, 0.0003, 0.004))
    mix_into(out, crack, 0.0, 1.5)
    return soft_clip(out, 2.5)


def sfx_click(rng):
    # UI tap: a dry tick with a tiny pitched blip
    n = samples(0.09)
    tick = mul(bandpass(noise(n, rng), 3500.0, 2.0), env_exp(n, 0.0003, 0.003))
    blip = mul(osc(n, 1750.0, ((1, 1.0), (2, 0.2))), env_exp(n, 0.001, 0.018))
    return [a * 1.4 + b * 0.6 for a, b in zip(tick, blip)]


def sfx_buy(rng):
    # coin "ka-ching": two bright bell tones
    n = samples(1.2)
    out = [0.0] * n
    mix_into(out, bell(midi_hz(83), 0.5), 0.0, 0.7)
    mix_into(out, bell(midi_hz(88), 0.72), 0.08, 1.0)
    shimmer = mul(highpass(noise(n, rng), 6000.0), env_exp(n, 0.002, 0.05))
    mix_into(out, shimmer, 0.08, 0.15)
    return out


def sfx_power(rng):
    # power-up: a fast rising arpeggio over a charging sweep
    n = samples(1.3)
    out = [0.0] * n
    rise = osc(n, sweep(260.0, 1300.0, 0.55), square_partials(4), vib_rate=14.0, vib_depth=0.03)
    rise = mul(rise, env_adsr(n, 0.02, 0.2, 0.6, 0.25, 0.55))
    mix_into(out, lowpass(rise, 3500.0), 0.0, 0.35)
    for k, m in enumerate((72, 76, 79, 84, 88)):
        d = 0.3
        note = mul(osc(samples(d), midi_hz(m), ((1, 1.0), (2, 0.35), (3, 0.15))), env_exp(samples(d), 0.004, 0.09))
        mix_into(out, note, 0.06 * k, 0.5)
    return echo(out, 0.09, 0.35, 3)


def sfx_select(rng):
    # gentle two-note "pop" back to normal
    n = samples(0.45)
    out = [0.0] * n
    for at, m in ((0.0, 79), (0.11, 74)):
        d = 0.32
        tone = mul(osc(samples(d), midi_hz(m), ((1, 1.0), (4, 0.25), (2, 0.1))), env_exp(samples(d), 0.003, 0.08))
        mix_into(out, tone, at, 1.0)
    return out


def sfx_checkpoint(rng):
    # bright rising chime with a sparkle
    n = samples(1.1)
    out = [0.0] * n
    for k, m in enumerate((84, 88, 91, 96)):
        mix_into(out, bell(midi_hz(m), 0.8), 0.075 * k, 0.8 if k < 3 else 1.0)
    sparkle = [0.0] * n
    for _ in range(14):
        f = rng.uniform(3000.0, 7000.0)
        mix_into(sparkle, bell(f, 0.2, ((1.0, 1.0, 1.0),)), rng.uniform(0.2, 0.7), rng.uniform(0.05, 0.12))
    mix_into(out, sparkle)
    return out


def sfx_star(rng):
    # a star picked up: a quick upward twinkle of three bells and a shimmer
    n = samples(1.0)
    out = [0.0] * n
    for k, m in enumerate((88, 95, 100)):
        mix_into(out, bell(midi_hz(m), 0.55), 0.045 * k, 0.7 if k < 2 else 0.9)
    for _ in range(10):
        f = rng.uniform(5000.0, 9000.0)
        mix_into(out, bell(f, 0.15, ((1.0, 1.0, 1.0),)), rng.uniform(0.05, 0.4), rng.uniform(0.04, 0.1))
    return out


def brass(m, dur, rng, bright=1.0, vib=0.0):
    """Bright brass-like note: saw partials through an opening low-pass."""
    n = samples(dur + 0.15)
    f = midi_hz(m)
    count = max(2, min(14, int(7000.0 / f)))
    tone = osc(n, f, saw_partials(count), vib_rate=5.5, vib_depth=vib, vib_delay=0.15)
    tone = lowpass(tone, lambda t: 500.0 + bright * 3500.0 * min(1.0, t / 0.05))
    return mul(tone, env_adsr(n, 0.02, 0.08, 0.75, 0.12, dur))


def sfx_win(rng):
    # victory fanfare: rising arpeggio into a held major chord with a drum hit
    n = samples(1.5)
    out = [0.0] * n
    line = ((0.0, 67, 0.11), (0.13, 72, 0.11), (0.26, 76, 0.11), (0.39, 79, 0.2), (0.62, 76, 0.1), (0.74, 79, 0.62))
    for at, m, d in line:
        mix_into(out, brass(m, d, rng, vib=0.008 if d > 0.5 else 0.0), at, 0.5)
    for m in (60, 64, 67):
        mix_into(out, brass(m, 0.6, rng, bright=0.6), 0.74, 0.25)
    mix_into(out, thud(110.0, 70.0, 0.6, 0.18), 0.74, 0.6)
    roll = mul(bandpass(noise(samples(0.5), rng), 3500.0, 1.0), env_exp(samples(0.5), 0.002, 0.12))
    mix_into(out, roll, 0.74, 0.25)
    return out


def sfx_defeat(rng):
    # falling "wah wah wah waaah" of a muted horn
    n = samples(2.2)
    out = [0.0] * n
    for at, m, d in ((0.0, 67, 0.26), (0.32, 66, 0.26), (0.64, 65, 0.26), (0.96, 64, 0.45)):
        note = brass(m, d, rng, bright=0.35, vib=0.02 if d > 0.4 else 0.0)
        wah = lowpass(note, lambda t, d=d: 300.0 + 1400.0 * math.sin(math.pi * min(1.0, t / (d + 0.1))))
        mix_into(out, wah, at, 1.0)
    return out


# ---------------------------------------------------------------- music

BPM = 100.0
EIGHTH = 60.0 / BPM / 2.0
BAR = 8 * EIGHTH  # 2.4 s

DM, BB, C, A, F, GM = (
    (62, 65, 69, 74), (58, 62, 65, 70), (60, 64, 67, 72), (57, 61, 64, 69), (65, 69, 72, 77), (55, 58, 62, 67))
ROOT = {DM: 38, BB: 34, C: 36, A: 33, F: 41, GM: 31}

# Phrases of four bars: (start, length, note) in eighths from the phrase's start.
MEL_A = (
    (0, 1, 69), (1, 1, 74), (2, 1, 76), (3, 2, 77), (5, 1, 76), (6, 2, 74),
    (8, 1, 74), (9, 1, 77), (10, 1, 79), (11, 2, 81), (13, 1, 79), (14, 2, 77),
    (16, 1, 76), (17, 1, 79), (18, 2, 84), (20, 1, 82), (21, 1, 81), (22, 2, 79),
    (24, 2, 81), (26, 1, 79), (27, 1, 77), (28, 2, 76), (30, 2, 73),
)
MEL_A2 = (
    (0, 2, 74), (2, 1, 76), (3, 1, 77), (4, 2, 76), (6, 2, 74),
    (8, 1, 70), (9, 1, 74), (10, 2, 77), (12, 2, 74), (14, 2, 70),
    (16, 1, 72), (17, 1, 76), (18, 2, 79), (20, 2, 76), (22, 2, 72),
    (24, 3, 74), (27, 1, 72), (28, 4, 74),
)
MEL_B = (
    (0, 3, 72), (3, 1, 69), (4, 2, 72), (6, 2, 77),
    (8, 3, 76), (11, 1, 72), (12, 4, 67),
    (16, 2, 70), (18, 2, 74), (20, 2, 77), (22, 2, 74),
    (24, 3, 76), (27, 1, 74), (28, 4, 72),
)
MEL_B2 = (
    (0, 3, 72), (3, 1, 69), (4, 2, 72), (6, 2, 81),
    (8, 3, 79), (11, 1, 76), (12, 4, 72),
    (16, 2, 74), (18, 2, 77), (20, 2, 79), (22, 2, 77),
    (24, 2, 76), (26, 2, 73), (28, 4, 69),
)
MEL_C = ((0, 7, 69), (8, 7, 70), (16, 7, 74), (24, 7, 73))
MEL_T = (
    (0, 2, 74), (2, 2, 72), (4, 2, 70), (6, 2, 69),
    (8, 2, 70), (10, 2, 74), (12, 4, 77),
    (16, 2, 79), (18, 2, 77), (20, 2, 74), (22, 2, 70),
    (24, 4, 73), (28, 2, 76), (30, 2, 69),
)

# (chords, melody, harmony a third below, drum style, arpeggio pattern): 8 phrases, 32 bars, 76.8 s.
FORM = (
    ((DM, BB, C, A), MEL_A, False, "full", (0, 1, 2, 3, 2, 1, 2, 1)),
    ((DM, BB, C, DM), MEL_A2, False, "full", (0, 1, 2, 3, 2, 1, 2, 1)),
    ((F, C, BB, C), MEL_B, False, "drive", (0, 2, 1, 2, 3, 2, 1, 2)),
    ((F, C, BB, A), MEL_B2, False, "drive", (0, 2, 1, 2, 3, 2, 1, 2)),
    ((DM, GM, BB, A), MEL_C, False, "light", (0, 2, 3, 2, 1, 2, 3, 2)),
    ((DM, BB, C, A), MEL_A, True, "full", (0, 1, 2, 3, 2, 1, 2, 1)),
    ((DM, BB, C, DM), MEL_A2, True, "full", (0, 1, 2, 3, 2, 1, 2, 1)),
    ((DM, BB, GM, A), MEL_T, False, "fill", (0, 1, 2, 3, 2, 1, 2, 1)),
)
LOOP = len(FORM) * 4 * BAR

D_MINOR = (2, 4, 5, 7, 9, 10, 0)  # pitch classes D E F G A Bb C


def third_below(m):
    """The note two steps down the D minor scale (C# counts as C)."""
    pc = m % 12
    if pc == 1:
        pc, m = 0, m - 1
    steps = [k for k in D_MINOR]
    i = steps.index(pc)
    below = steps[(i - 2) % 7]
    return m - ((pc - below) % 12)


def flute(m, dur, rng):
    n = samples(dur + 0.12)
    tone = osc(n, midi_hz(m), ((1, 1.0), (2, 0.22), (3, 0.08)), vib_rate=5.2, vib_depth=0.006, vib_delay=0.12)
    breath = bandpass(noise(n, rng), midi_hz(m) * 2.0, 3.0)
    tone = [a + 0.12 * b for a, b in zip(tone, breath)]
    return mul(tone, env_adsr(n, 0.03, 0.1, 0.8, 0.1, dur))


def pad(m, dur):
    """Soft bowed string for the quiet section: slow attack, gentle vibrato."""
    n = samples(dur + 0.4)
    tone = osc(n, midi_hz(m), saw_partials(6, 1.6), vib_rate=4.6, vib_depth=0.004, vib_delay=0.3)
    tone = lowpass(tone, 1800.0)
    return mul(tone, env_adsr(n, 0.35, 0.3, 0.8, 0.4, dur))


def bass_note(m, dur):
    n = samples(dur + 0.1)
    f = midi_hz(m)
    out = [0.0] * n
    for k in range(1, 7):
        tau = 0.35 / k
        a = 1.0 / k
        for i in range(n):
            t = i / SR
            out[i] += a * math.sin(TWO_PI * f * k * t) * math.exp(-t / tau)
    return mul(out, env_adsr(n, 0.005, 0.1, 0.9, 0.08, dur))


def music_theme(rng):
    n = samples(LOOP)
    lead, harp, bass, drums = ([0.0] * n for _ in range(4))
    kick = thud(110.0, 48.0, 0.3, 0.09)
    tom = thud(230.0, 160.0, 0.15, 0.04)
    low_tom = thud(160.0, 100.0, 0.2, 0.06)
    bass_cache, pluck_cache = {}, {}
    for p, (chords, melody, harmony, style, arp) in enumerate(FORM):
        base = p * 4 * BAR
        for start, length, m in melody:
            at = base + start * EIGHTH
            if style == "light":
                mix_into(lead, pad(m, length * EIGHTH), at, 0.8, wrap=True)
                mix_into(lead, pad(m - 12, length * EIGHTH), at, 0.4, wrap=True)
                continue
            mix_into(lead, flute(m, length * EIGHTH * 0.92, rng), at, 1.0, wrap=True)
            if harmony:
                mix_into(lead, flute(third_below(m), length * EIGHTH * 0.92, rng), at, 0.45, wrap=True)
        for bar, chord in enumerate(chords):
            bar_at = base + bar * BAR
            for k, idx in enumerate(arp):
                m = chord[idx] - 12 if idx == 0 else chord[idx]
                if m not in pluck_cache:
                    note = pluck(midi_hz(m), 1.0, rng, decay=0.997, bright=0.45)
                    pluck_cache[m] = mul(note, env_exp(len(note), 0.002, 0.35))
                g = 0.55 if k % 2 else 0.75
                if style == "light":
                    g *= 0.8
                mix_into(harp, pluck_cache[m], bar_at + k * EIGHTH, g, wrap=True)
            root = ROOT[chord]
            line = ((0, root, 2.5), (3, root, 1), (4, root + 7, 1.5), (6, root + 7, 1), (7, root + 12, 1))
            if style == "light":
                line = ((0, root, 6.0),)
            elif style == "drive":
                line = tuple((e, root + (12 if e in (3, 7) else 0), 0.9) for e in range(8))
            for e, m, ln in line:
                key = (m, ln)
                if key not in bass_cache:
                    bass_cache[key] = bass_note(m, ln * EIGHTH)
                mix_into(bass, bass_cache[key], bar_at + e * EIGHTH, 0.8 if style == "drive" else 1.0, wrap=True)
            last_bar = bar == 3
            for e in range(8):
                at = bar_at + e * EIGHTH
                if style == "light":
                    if e == 0:
                        mix_into(drums, kick, at, 0.6, wrap=True)
                else:
                    if e in (0, 4) or (last_bar and e == 7) or (style == "drive" and e == 5):
                        mix_into(drums, kick, at, 1.0, wrap=True)
                    if e in (2, 6):
                        m = samples(0.25)
                        skin = mul(bandpass(noise(m, rng), 1800.0, 0.8), env_exp(m, 0.001, 0.05))
                        mix_into(drums, skin, at, 0.7, wrap=True)
                        mix_into(drums, tom, at, 0.4, wrap=True)
                    if style == "fill" and last_bar and e >= 4:
                        mix_into(drums, low_tom if e % 2 else tom, at + EIGHTH * 0.5, 0.6, wrap=True)
                m = samples(0.08)
                shaker = mul(highpass(noise(m, rng), 6000.0), env_exp(m, 0.01, 0.02))
                mix_into(drums, shaker, at + EIGHTH * 0.5, 0.35, wrap=True)
                mix_into(drums, shaker, at, 0.2, wrap=True)
    out = [0.0] * n
    for part, g in ((lead, 0.34), (harp, 0.3), (bass, 0.3), (drums, 0.38)):
        mix_into(out, part, 0.0, g)
    # a little room: circular taps keep the loop seamless
    wet = [0.0] * n
    for delay, g in ((0.083, 0.22), (0.127, 0.17), (0.191, 0.13), (EIGHTH * 3, 0.12)):
        d = samples(delay)
        for i in range(n):
            wet[i] += out[i - d] * g
    wet = lowpass(wet + wet, 3000.0)[n:]
    return [a + b for a, b in zip(out, wet)]


# The levels' piece: E minor, quicker, a horn over a lute, a marching bass and a backbeat, so that the
# menu's theme and the levels are told apart at once.

L_BPM = 120.0
L_EIGHTH = 60.0 / L_BPM / 2.0
L_BAR = 8 * L_EIGHTH  # 2 s

EM, LC, LG, LD, AM, LB = (
    (64, 67, 71, 76), (60, 64, 67, 72), (55, 59, 62, 67), (62, 66, 69, 74), (57, 60, 64, 69), (59, 63, 66, 71))
L_ROOT = {EM: 40, LC: 36, LG: 43, LD: 38, AM: 45, LB: 35}
E_MINOR = (4, 6, 7, 9, 11, 0, 2)  # E F# G A B C D

L_MEL_A = (
    (0, 2, 71), (2, 1, 74), (3, 1, 76), (4, 2, 79), (6, 2, 76),
    (8, 2, 76), (10, 1, 72), (11, 1, 74), (12, 4, 76),
    (16, 2, 74), (18, 1, 71), (19, 1, 74), (20, 2, 79), (22, 2, 78),
    (24, 3, 78), (27, 1, 76), (28, 4, 74),
)
L_MEL_A2 = (
    (0, 2, 71), (2, 1, 74), (3, 1, 76), (4, 2, 79), (6, 2, 83),
    (8, 3, 79), (11, 1, 76), (12, 4, 72),
    (16, 2, 72), (18, 2, 76), (20, 2, 81), (22, 2, 79),
    (24, 2, 78), (26, 2, 75), (28, 4, 71),
)
L_MEL_B = (
    (0, 1, 79), (1, 1, 79), (2, 2, 81), (4, 2, 79), (6, 2, 76),
    (8, 1, 74), (9, 1, 74), (10, 2, 76), (12, 4, 79),
    (16, 1, 78), (17, 1, 78), (18, 2, 79), (20, 2, 81), (22, 2, 83),
    (24, 4, 83), (28, 2, 81), (30, 2, 79),
)
L_MEL_B2 = (
    (0, 1, 79), (1, 1, 79), (2, 2, 81), (4, 2, 79), (6, 2, 76),
    (8, 1, 74), (9, 1, 74), (10, 2, 76), (12, 4, 79),
    (16, 2, 81), (18, 2, 79), (20, 2, 76), (22, 2, 72),
    (24, 4, 75), (28, 4, 71),
)
L_MEL_C = ((0, 7, 72), (8, 7, 71), (16, 7, 76), (24, 7, 75))
L_MEL_T = (
    (0, 2, 76), (2, 2, 74), (4, 2, 72), (6, 2, 71),
    (8, 2, 72), (10, 2, 76), (12, 4, 79),
    (16, 2, 78), (18, 2, 76), (20, 2, 74), (22, 2, 78),
    (24, 4, 75), (28, 2, 78), (30, 2, 71),
)

# (chords, melody, harmony below, style): 8 phrases, 32 bars, 64 s.
L_FORM = (
    ((EM, LC, LG, LD), L_MEL_A, False, "march"),
    ((EM, LC, AM, LB), L_MEL_A2, False, "march"),
    ((LC, LG, LD, EM), L_MEL_B, True, "gallop"),
    ((LC, LG, AM, LB), L_MEL_B2, True, "gallop"),
    ((AM, EM, LC, LB), L_MEL_C, False, "light"),
    ((EM, LC, LG, LD), L_MEL_A, True, "march"),
    ((EM, LC, AM, LB), L_MEL_A2, True, "march"),
    ((EM, LC, LD, LB), L_MEL_T, False, "fill"),
)
L_LOOP = len(L_FORM) * 4 * L_BAR


def third_below_in(m, scale):
    """The note two steps down `scale` (a note outside it counts as the one below)."""
    pc = m % 12
    while pc not in scale:
        pc, m = (pc - 1) % 12, m - 1
    below = scale[(scale.index(pc) - 2) % 7]
    return m - ((pc - below) % 12)


def snare(rng):
    m = samples(0.22)
    body = mul(bandpass(noise(m, rng), 2600.0, 0.7), env_exp(m, 0.001, 0.07))
    mix_into(body, thud(260.0, 180.0, 0.12, 0.03), 0.0, 0.5)
    return body


def music_levels(rng):
    n = samples(L_LOOP)
    lead, lute, bass, drums = ([0.0] * n for _ in range(4))
    kick = thud(100.0, 45.0, 0.28, 0.08)
    snap = snare(rng)
    low_tom = thud(150.0, 95.0, 0.2, 0.06)
    bass_cache, lute_cache, horn_cache = {}, {}, {}
    for p, (chords, melody, harmony, style) in enumerate(L_FORM):
        base = p * 4 * L_BAR
        for start, length, m in melody:
            at = base + start * L_EIGHTH
            if style == "light":
                mix_into(lead, pad(m, length * L_EIGHTH), at, 0.7, wrap=True)
                mix_into(lead, pad(m - 7, length * L_EIGHTH), at, 0.35, wrap=True)
                continue
            key = (m, length)
            if key not in horn_cache:
                horn_cache[key] = brass(m, length * L_EIGHTH * 0.85, rng, bright=0.45, vib=0.005)
            mix_into(lead, horn_cache[key], at, 1.0, wrap=True)
            if harmony:
                k2 = (third_below_in(m, E_MINOR), length)
                if k2 not in horn_cache:
                    horn_cache[k2] = brass(k2[0], length * L_EIGHTH * 0.85, rng, bright=0.35, vib=0.005)
                mix_into(lead, horn_cache[k2], at, 0.4, wrap=True)
        for bar, chord in enumerate(chords):
            bar_at = base + bar * L_BAR
            # The lute strums each chord up on the beat and picks its top note between.
            for e in range(8):
                notes = (chord[0], chord[1], chord[2]) if e % 2 == 0 else (chord[3],)
                for k, m in enumerate(notes):
                    if m not in lute_cache:
                        note = pluck(midi_hz(m), 0.7, rng, decay=0.995, bright=0.55)
                        lute_cache[m] = mul(note, env_exp(len(note), 0.002, 0.22))
                    g = (0.45 if e % 2 == 0 else 0.35) * (0.7 if style == "light" else 1.0)
                    mix_into(lute, lute_cache[m], bar_at + e * L_EIGHTH + k * 0.012, g, wrap=True)
            root = L_ROOT[chord]
            if style == "light":
                line = ((0, root, 7.5),)
            elif style == "gallop":
                line = tuple((e + d, root + (12 if e % 4 == 2 else 0), 0.45)
                             for e in range(0, 8, 2) for d in (0, 1, 1.5))
            else:
                line = tuple((e, root + (7 if e in (3, 7) else 0), 0.7) for e in range(8))
            for e, m, ln in line:
                key = (m, ln)
                if key not in bass_cache:
                    bass_cache[key] = bass_note(m, ln * L_EIGHTH)
                mix_into(bass, bass_cache[key], bar_at + e * L_EIGHTH, 0.85, wrap=True)
            last_bar = bar == 3
            for e in range(8):
                at = bar_at + e * L_EIGHTH
                if style == "light":
                    if e == 0:
                        mix_into(drums, kick, at, 0.5, wrap=True)
                    continue
                if e in (0, 4) or (style == "gallop" and e in (3, 7)):
                    mix_into(drums, kick, at, 1.0, wrap=True)
                if e in (2, 6):
                    mix_into(drums, snap, at, 0.8, wrap=True)
                if style == "fill" and last_bar and e >= 4:
                    mix_into(drums, snap if e % 2 else low_tom, at + L_EIGHTH * 0.5, 0.5, wrap=True)
                m = samples(0.06)
                hat = mul(highpass(noise(m, rng), 7000.0), env_exp(m, 0.002, 0.015))
                mix_into(drums, hat, at, 0.3 if e % 2 else 0.18, wrap=True)
                mix_into(drums, hat, at + L_EIGHTH * 0.5, 0.12, wrap=True)
    out = [0.0] * n
    for part, g in ((lead, 0.3), (lute, 0.3), (bass, 0.32), (drums, 0.4)):
        mix_into(out, part, 0.0, g)
    wet = [0.0] * n
    for delay, g in ((0.071, 0.2), (0.113, 0.15), (0.173, 0.11), (L_EIGHTH * 3, 0.1)):
        d = samples(delay)
        for i in range(n):
            wet[i] += out[i - d] * g
    wet = lowpass(wet + wet, 3200.0)[n:]
    return [a + b for a, b in zip(out, wet)]


# ---------------------------------------------------------------- the cue table

# Every effect is rendered at one loudness (LOUDNESS_FX, the RMS of its loudest 200 ms), with a trim in dB
# where a cue should sit back (steps repeat, UI ticks are close to the ear), and no peak above PEAK_FX.
# The music sits well under the effects. With the game's fixed master gain (engine/sdl/AudioSystem.h)
# this leaves room for the music, several shots and a hit at once without clipping; the offline mix test
# (tests/engine/audio) checks that sum on the committed files.
LOUDNESS_FX = -17.0
PEAK_FX = -5.0
LOUDNESS_MUSIC = -25.0
PEAK_MUSIC = -12.0

# name: (maker, trim dB, loop, file type)
CUES = {
    "theme": (music_theme, 0.0, True, "ogg"),
    "levels": (music_levels, 0.0, True, "ogg"),
    "click": (sfx_click, -6.0, False, "wav"),
    "buy": (sfx_buy, -2.0, False, "wav"),
    "power": (sfx_power, -2.0, False, "wav"),
    "select": (sfx_select, -3.0, False, "wav"),
    "win": (sfx_win, 0.0, False, "wav"),
    "defeat": (sfx_defeat, -1.0, False, "wav"),
    "checkpoint": (sfx_checkpoint, -2.0, False, "wav"),
    "star": (sfx_star, -3.0, False, "wav"),
    "shoot": (sfx_shoot, 0.0, False, "wav"),
    "hit": (sfx_hit, 0.0, False, "wav"),
    "fire": (sfx_fire, -1.0, False, "wav"),
    "ice": (sfx_ice, -1.0, False, "wav"),
    "poison": (sfx_poison, -1.0, False, "wav"),
    "knock": (sfx_knock, -4.0, False, "wav"),
    "hurt": (sfx_hurt, 0.0, False, "wav"),
    "die": (sfx_die, 0.0, False, "wav"),
    "dead": (sfx_dead, 0.0, False, "wav"),
    "walk": (sfx_walk, -9.0, False, "wav"),
    "jump": (sfx_jump, -6.0, False, "wav"),
    "land": (sfx_land, -5.0, False, "wav"),
    "gun": (sfx_gun, 0.0, False, "wav"),
}

TAIL_ROOM = 0.6  # seconds of room after each effect, so that no tail is cut off
SILENCE = 10.0 ** (-66.0 / 20.0)


def db(v):
    return 20.0 * math.log10(max(v, 1e-9))


def loudness(x):
    """RMS in dBFS of the loudest 200 ms (10 ms hops)."""
    win, hop = samples(0.2), samples(0.01)
    sq = [v * v for v in x] + [0.0] * win
    acc = sum(sq[:win])
    best = acc
    for i in range(hop, len(x), hop):
        acc = sum(sq[i:i + win])
        best = max(best, acc)
    return db(math.sqrt(best / win))


def trim_tail(x):
    """Drops the silence after the last audible sample, keeping a short decay."""
    end = len(x)
    while end > 1 and abs(x[end - 1]) < SILENCE:
        end -= 1
    return x[:min(len(x), end + samples(0.02))]


def level(x, target_db, peak_db):
    g = 10.0 ** ((target_db - loudness(x)) / 20.0)
    top = max(abs(v) for v in x) or 1.0
    g = min(g, 10.0 ** (peak_db / 20.0) / top)
    return [v * g for v in x]


def render(name):
    maker, trim, loop, _ = CUES[name]
    rng = random.Random(SEED + zlib.crc32(name.encode()))
    x = maker(rng)
    if loop:
        x = dc_block(x, True)
        return level(x, LOUDNESS_MUSIC + trim, PEAK_MUSIC)
    x = dc_block(x + [0.0] * samples(TAIL_ROOM))
    x = fade(trim_tail(x), 0.002, 0.01)
    return level(x, LOUDNESS_FX + trim, PEAK_FX)


def pcm16(x):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in x))
    if sys.byteorder == "big":
        data.byteswap()
    return data


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm16(x).tobytes())


class OggPage(ctypes.Structure):
    _fields_ = [("header", ctypes.POINTER(ctypes.c_ubyte)), ("header_len", ctypes.c_long),
                ("body", ctypes.POINTER(ctypes.c_ubyte)), ("body_len", ctypes.c_long)]


class OggPacket(ctypes.Structure):
    _fields_ = [("packet", ctypes.c_void_p), ("bytes", ctypes.c_long), ("b_o_s", ctypes.c_long),
                ("e_o_s", ctypes.c_long), ("granulepos", ctypes.c_int64), ("packetno", ctypes.c_int64)]


def load_vorbis():
    """libogg, libvorbis and libvorbisenc (Debian: libogg0, libvorbis0a, libvorbisenc2) through ctypes."""
    libs = []
    for name, so in (("ogg", "libogg.so.0"), ("vorbis", "libvorbis.so.0"), ("vorbisenc", "libvorbisenc.so.2")):
        try:
            libs.append(ctypes.CDLL(ctypes.util.find_library(name) or so))
        except OSError:
            raise SystemExit("sfxgen: the Ogg Vorbis encoder needs %s (apt-get install libvorbisenc2)" % so)
    ogg, vorbis, enc = libs
    enc.vorbis_encode_init_vbr.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_long, ctypes.c_float]
    vorbis.vorbis_analysis_buffer.restype = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))
    vorbis.vorbis_analysis_buffer.argtypes = [ctypes.c_void_p, ctypes.c_int]
    vorbis.vorbis_comment_add_tag.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
    return ogg, vorbis, enc


def write_ogg(path, x, quality=0.3):
    ogg, vorbis, enc = load_vorbis()
    # The encoder's own state is opaque here: room enough for each struct on any 64-bit build.
    vi, vc, vd, vb, os_ = (ctypes.create_string_buffer(4096) for _ in range(5))
    page, packet = OggPage(), OggPacket()
    out = bytearray()

    def pages(flush):
        fn = ogg.ogg_stream_flush if flush else ogg.ogg_stream_pageout
        while fn(os_, ctypes.byref(page)):
            out.extend(ctypes.string_at(page.header, page.header_len))
            out.extend(ctypes.string_at(page.body, page.body_len))

    vorbis.vorbis_info_init(vi)
    if enc.vorbis_encode_init_vbr(vi, 1, SR, quality) != 0:
        raise SystemExit("sfxgen: the Vorbis encoder refused %d Hz mono at quality %.2f" % (SR, quality))
    vorbis.vorbis_comment_init(vc)
    vorbis.vorbis_comment_add_tag(vc, b"ENCODER", b"Quiverfell sfxgen")
    vorbis.vorbis_analysis_init(vd, vi)
    vorbis.vorbis_block_init(vd, vb)
    ogg.ogg_stream_init(os_, 0x51465631)  # a fixed serial number: the same bytes on every run
    hdr = [OggPacket() for _ in range(3)]
    vorbis.vorbis_analysis_headerout(vd, vc, *(ctypes.byref(h) for h in hdr))
    for h in hdr:
        ogg.ogg_stream_packetin(os_, ctypes.byref(h))
    pages(True)
    block = 4096
    pos = 0
    while True:
        count = min(block, len(x) - pos)
        if count > 0:
            buf = vorbis.vorbis_analysis_buffer(vd, count)
            ch = buf[0]
            for i in range(count):
                ch[i] = x[pos + i]
            vorbis.vorbis_analysis_wrote(vd, count)
            pos += count
        else:
            vorbis.vorbis_analysis_wrote(vd, 0)
        while vorbis.vorbis_analysis_blockout(vd, vb) == 1:
            vorbis.vorbis_analysis(vb, None)
            vorbis.vorbis_bitrate_addblock(vb)
            while vorbis.vorbis_bitrate_flushpacket(vd, ctypes.byref(packet)):
                ogg.ogg_stream_packetin(os_, ctypes.byref(packet))
                pages(False)
        if count <= 0:
            break
    pages(True)
    ogg.ogg_stream_clear(os_)
    vorbis.vorbis_block_clear(vb)
    vorbis.vorbis_dsp_clear(vd)
    vorbis.vorbis_comment_clear(vc)
    vorbis.vorbis_info_clear(vi)
    with open(path, "wb") as f:
        f.write(bytes(out))


def file_of(name):
    return name + "." + CUES[name][3]


def write_cue_list(out_dir):
    cues = [{"name": k, "file": file_of(k), "volume": 1.0, "loop": CUES[k][2], "pitch": 1.0} for k in CUES]
    with open(os.path.join(out_dir, "cues.json"), "w") as f:
        f.write('{\n  "cues": [\n')
        f.write(",\n".join("    " + json.dumps(c) for c in cues))
        f.write("\n  ]\n}\n")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "content", "audio"))
    p = argparse.ArgumentParser(description="Synthesise the game's sound cues and music.")
    p.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    p.add_argument("--only", nargs="+", metavar="CUE", help="render only these cues")
    p.add_argument("--list", action="store_true", help="print the cue names and exit")
    args = p.parse_args(argv)
    if args.list:
        print("\n".join(CUES))
        return 0
    names = args.only or list(CUES)
    unknown = [n for n in names if n not in CUES]
    if unknown:
        p.error("unknown cue %s (known: %s)" % (", ".join(unknown), ", ".join(CUES)))
    try:
        os.makedirs(args.out, exist_ok=True)
    except OSError as e:
        print("sfxgen: cannot create output folder %s: %s" % (args.out, e.strerror), file=sys.stderr)
        return 1
    for name in names:
        x = render(name)
        path = os.path.join(args.out, file_of(name))
        if CUES[name][3] == "ogg":
            write_ogg(path, x)
        else:
            write_wav(path, x)
        print("%-11s %5.2f s  loudness %6.1f dBFS  peak %6.1f dBFS  %s"
              % (name, len(x) / SR, loudness(x), db(max(abs(v) for v in x)), path))
    write_cue_list(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
