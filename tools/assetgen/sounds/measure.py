#!/usr/bin/env python3
# How the game's sounds carry on a phone's small speaker, measured from the MP3 files of one or
# more asset folders side by side (today's and a new one, say). Each effect and the music are
# taken at the gain the game plays them at. Per file:
#   level      loudest 50 ms, dBFS, at the game's gain (the whole band)
#   >300 Hz    the same through a 300 Hz high-pass (24 dB an octave): what a phone speaker gives
#   300-4k %   share of the energy between 300 Hz and 4 kHz (where a small speaker is loud)
#   >4k %      share above 4 kHz (hiss there)
# and for the music: its level over the whole loop above 300 Hz at the run's gain (0.2), the step
# at the loop's seam against the 99th percentile of steps inside it, and the fade-in (level of
# the first 50 ms, and how long until it is within 6 dB of the loop's median level).
# Decodes with lame (lame --decode), needs nothing but Python's standard library.
#   python3 tools/assetgen/sounds/measure.py assets [OTHER_ASSET_DIR]...
import math
import os
import subprocess
import sys
import tempfile
import wave

EFFECTS = [("thump.mp3", 1.0), ("clap.mp3", 0.2), ("clap.mp3", 0.5), ("tsk.mp3", 0.6),
           ("bling1.mp3", 0.2), ("chiang.mp3", 0.75)]
MUSIC = ("bgm-1.mp3", 0.2)
RATE = 44100


def decode(path):
    with tempfile.TemporaryDirectory() as scratch:
        wav = os.path.join(scratch, "out.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
        with wave.open(wav) as w:
            channels = w.getnchannels()
            frames = w.readframes(w.getnframes())
    count = len(frames) // 2
    values = memoryview(frames).cast("h")
    # Both channels' mean, as a phone's one speaker plays them.
    return [sum(values[i + c] for c in range(channels)) / channels / 32768.0
            for i in range(0, count, channels)]


def biquad(signal, kind, frequency, q=math.sqrt(0.5)):
    w = 2 * math.pi * frequency / RATE
    alpha = math.sin(w) / (2 * q)
    cos = math.cos(w)
    if kind == "high":
        b0, b1, b2 = (1 + cos) / 2, -(1 + cos), (1 + cos) / 2
    else:
        b0, b1, b2 = (1 - cos) / 2, 1 - cos, (1 - cos) / 2
    a0, a1, a2 = 1 + alpha, -2 * cos, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for x in signal:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def steep(signal, kind, frequency):
    return biquad(biquad(signal, kind, frequency), kind, frequency)


def db(power):
    return 10 * math.log10(max(power, 1e-12))


def loudest(signal, gain):
    window = RATE // 20
    best = total = 0.0
    for i, v in enumerate(signal):
        total += v * v
        if i >= window:
            total -= signal[i - window] ** 2
        best = max(best, total)
    return db(best / window) + 20 * math.log10(gain)


def energy(signal):
    return sum(v * v for v in signal)


def effect_row(folder, name, gain):
    signal = decode(os.path.join(folder, name))
    high = steep(signal, "high", 300)
    band = steep(high, "low", 4000)
    top = steep(signal, "high", 4000)
    whole = energy(signal)
    return (f"  {name:11} x{gain:<4} level {loudest(signal, gain):6.1f}  >300 Hz "
            f"{loudest(high, gain):6.1f}  300-4k {100 * energy(band) / whole:5.1f} %  "
            f">4k {100 * energy(top) / whole:5.1f} %")


def music_rows(folder):
    name, gain = MUSIC
    signal = decode(os.path.join(folder, name))
    high = steep(signal, "high", 300)
    mean = db(energy(high) / len(high)) + 20 * math.log10(gain)
    steps = sorted(abs(signal[i] - signal[i - 1]) for i in range(1, len(signal)))
    seam = abs(signal[0] - signal[-1])
    frame = RATE // 20
    levels = [db(energy(signal[i:i + frame]) / frame) for i in range(0, len(signal) - frame, frame)]
    median = sorted(levels)[len(levels) // 2]
    rise = next((k for k, level in enumerate(levels) if level > median - 6), len(levels))
    whole = energy(signal)
    band = steep(high, "low", 4000)
    return [f"  {name:11} x{gain:<4} mean >300 Hz {mean:6.1f} dBFS over the loop; 300-4k "
            f"{100 * energy(band) / whole:5.1f} %",
            f"  {'':11}       seam step {seam:.4f} (99th percentile inside {steps[len(steps) * 99 // 100]:.4f}); "
            f"first 50 ms {levels[0] - median:+6.1f} dB against the median, within 6 dB after "
            f"{rise * 0.05:.2f} s"]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: measure.py ASSET_DIR [ASSET_DIR]...")
    for folder in sys.argv[1:]:
        print(folder)
        for name, gain in EFFECTS:
            print(effect_row(folder, name, gain))
        for row in music_rows(folder):
            print(row)


if __name__ == "__main__":
    main()
