#!/usr/bin/env python3
"""Writes the game's two sounds: ding.wav (a bell, for paddle contacts) and
plink.wav (a short pluck, for wall contacts). 16-bit mono, 22050 Hz.
Run it from this folder; the output is committed."""
import math
import struct
import wave

RATE = 22050


def write(name, seconds, partials, decay):
    frames = []
    n = int(RATE * seconds)
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        value = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        value *= attack * math.exp(-decay * t)
        frames.append(struct.pack("<h", int(max(-1.0, min(1.0, value)) * 30000)))
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(frames))


write("ding.wav", 0.8, [(880.0, 0.55), (1760.0, 0.25), (2640.0, 0.12)], 5.0)
write("plink.wav", 0.18, [(1568.0, 0.6), (3136.0, 0.25)], 28.0)
