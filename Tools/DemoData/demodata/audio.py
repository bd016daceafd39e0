"""Sound effects (WAV) and music (OGG Vorbis through oggenc), synthesised with
seeded generators so every run writes the same bytes."""
import io
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 22050


def _t(seconds):
    return np.arange(int(RATE * seconds)) / RATE


def env(n, attack=0.005, release=0.1, total=None):
    total = total or n / RATE
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    r = np.clip((total - t) / max(release, 1e-4), 0, 1)
    return a * r


def tone(freq, seconds, shape="sine", vol=0.5, attack=0.005, release=None, sweep=0.0):
    t = _t(seconds)
    f = freq * (1 + sweep * t / max(seconds, 1e-3))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    if shape == "sine":
        w = np.sin(phase)
    elif shape == "square":
        w = np.sign(np.sin(phase)) * 0.6
    elif shape == "saw":
        w = 2 * ((phase / (2 * np.pi)) % 1.0) - 1
    elif shape == "tri":
        w = 2 * np.abs(2 * ((phase / (2 * np.pi)) % 1.0) - 1) - 1
    else:
        raise ValueError(shape)
    return w * vol * env(len(t), attack, release if release is not None else seconds * 0.8, seconds)


def noise(seconds, seed, vol=0.5, lowpass=1.0, attack=0.002, release=None):
    rng = np.random.default_rng(seed)
    n = int(RATE * seconds)
    w = rng.uniform(-1, 1, n)
    if lowpass < 1.0:
        out = np.zeros(n)
        acc = 0.0
        for i in range(n):
            acc += (w[i] - acc) * lowpass
            out[i] = acc
        w = out / max(1e-6, np.max(np.abs(out)))
    return w * vol * env(n, attack, release if release is not None else seconds * 0.9, seconds)


def mix(*parts, at=None):
    at = at or [0.0] * len(parts)
    n = max(int(a * RATE) + len(p) for p, a in zip(parts, at))
    out = np.zeros(n)
    for p, a in zip(parts, at):
        s = int(a * RATE)
        out[s:s + len(p)] += p
    return out


def normalized(samples, peak):
    """The samples scaled so that their loudest point is `peak`: every effect about as loud."""
    top = float(np.max(np.abs(samples))) if len(samples) else 0.0
    return samples * (peak / top) if top > 0 else samples


def wav_bytes(samples):
    peak = np.max(np.abs(samples)) if len(samples) else 1
    if peak > 0.95:
        samples = samples * (0.95 / peak)
    data = (np.clip(samples, -1, 1) * 32000).astype("<i2").tobytes()
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    return buf.getvalue()


# --- effects --------------------------------------------------------------------


def sfx_library():
    """name -> samples, for every sound file of the sound sheet."""
    s = {}
    s["click"] = mix(tone(1800, 0.03, "sine", 0.5, 0.001, 0.025), noise(0.02, 1, 0.15, 0.5))
    s["build"] = mix(noise(0.08, 2, 0.6, 0.3), noise(0.08, 3, 0.6, 0.3), tone(660, 0.25, "tri", 0.35),
                     tone(990, 0.3, "tri", 0.3), at=[0, 0.14, 0.26, 0.34])
    s["upgrade"] = mix(*[tone(f, 0.22, "tri", 0.35) for f in (523, 659, 784, 1046)],
                       at=[0, 0.08, 0.16, 0.24])
    s["sell"] = mix(tone(1318, 0.12, "sine", 0.4), tone(1760, 0.2, "sine", 0.35), noise(0.05, 4, 0.1),
                    at=[0, 0.07, 0])
    s["buy_spot"] = mix(tone(880, 0.12, "square", 0.2), tone(1320, 0.25, "tri", 0.35), at=[0, 0.09])
    s["win"] = mix(*[tone(f, d, "square", 0.18, 0.01, d * 0.6) + tone(f * 2, d, "sine", 0.12)
                     for f, d in ((523, 0.18), (659, 0.18), (784, 0.18), (1046, 0.6))],
                   at=[0, 0.18, 0.36, 0.54])
    s["lose"] = mix(*[tone(f, d, "saw", 0.15, 0.01, d * 0.7) for f, d in ((392, 0.3), (349, 0.3), (311, 0.3),
                                                                            (262, 0.8))],
                    at=[0, 0.3, 0.6, 0.9])
    s["menu_in"] = tone(500, 0.12, "sine", 0.35, 0.01, 0.08, sweep=1.2)
    s["menu_out"] = tone(900, 0.12, "sine", 0.3, 0.01, 0.08, sweep=-0.55)
    s["teleport"] = mix(tone(300, 0.5, "sine", 0.3, 0.02, 0.2, sweep=4.0), tone(307, 0.5, "sine", 0.3, 0.02,
                                                                                 0.2, sweep=4.1))
    s["spell_meteor"] = mix(tone(1200, 0.5, "sine", 0.25, 0.01, 0.1, sweep=-0.8), noise(0.7, 5, 0.8, 0.08),
                            at=[0, 0.45])
    s["spell_frost"] = mix(*[tone(f, 0.6, "sine", 0.18, 0.01, 0.5) for f in (1568, 2093, 2637, 3136)],
                           at=[0, 0.05, 0.1, 0.15])
    s["spell_roots"] = mix(noise(0.8, 6, 0.6, 0.03), tone(80, 0.8, "saw", 0.2))
    s["spell_plague"] = mix(*[tone(200 + 60 * i, 0.12, "sine", 0.3, 0.005, 0.1, sweep=1.5) for i in range(6)],
                            at=[0.0, 0.1, 0.18, 0.3, 0.37, 0.5])
    s["spell_warcry"] = mix(tone(220, 0.9, "saw", 0.25, 0.08, 0.3), tone(330, 0.9, "saw", 0.18, 0.1, 0.3),
                            tone(440, 0.7, "square", 0.08, 0.2, 0.3))
    s["shot_dart"] = mix(tone(900, 0.08, "tri", 0.35, 0.001, 0.07, sweep=-0.6), noise(0.05, 7, 0.2, 0.6))
    s["shot_cannon"] = mix(noise(0.35, 8, 0.9, 0.12), tone(90, 0.3, "sine", 0.5, 0.002, 0.25, sweep=-0.5))
    s["shot_catapult"] = mix(noise(0.15, 9, 0.5, 0.1), tone(140, 0.2, "tri", 0.4, 0.002, 0.18))
    s["shot_crystal"] = tone(1500, 0.18, "sine", 0.3, 0.002, 0.15, sweep=-0.7)
    s["shot_drum"] = mix(noise(0.1, 10, 0.7, 0.08), tone(70, 0.25, "sine", 0.6))
    s["shot_rift"] = mix(tone(200, 0.4, "saw", 0.2, 0.01, 0.3, sweep=2.0), tone(203, 0.4, "sine", 0.2))
    s["hit_arrow"] = mix(noise(0.05, 11, 0.5, 0.4), tone(300, 0.05, "sine", 0.3))
    s["hit_boom"] = mix(noise(0.5, 12, 1.0, 0.06), tone(60, 0.4, "sine", 0.6, 0.002, 0.35))
    s["hit_frost"] = mix(noise(0.12, 13, 0.4, 0.9), tone(2400, 0.15, "sine", 0.2))
    s["hit_fire"] = mix(noise(0.5, 14, 0.8, 0.15), noise(0.3, 15, 0.3, 0.7), at=[0, 0.05])
    s["enemy_hit"] = noise(0.05, 16, 0.35, 0.25)
    s["enemy_hit_metal"] = mix(tone(1400, 0.08, "square", 0.12), tone(2100, 0.08, "sine", 0.1),
                               noise(0.04, 17, 0.2, 0.6))
    s["die_small"] = mix(tone(700, 0.18, "square", 0.15, 0.002, 0.15, sweep=-0.6), noise(0.1, 18, 0.2, 0.3))
    s["die_big"] = mix(tone(200, 0.45, "saw", 0.22, 0.005, 0.35, sweep=-0.6), noise(0.3, 19, 0.4, 0.1))
    s["die_beast"] = mix(tone(420, 0.35, "saw", 0.2, 0.01, 0.3, sweep=-0.5), noise(0.2, 20, 0.3, 0.2))
    s["die_ghost"] = tone(900, 0.6, "sine", 0.25, 0.05, 0.4, sweep=-0.7)
    s["die_bones"] = mix(*[noise(0.04, 21 + i, 0.4, 0.7) for i in range(5)], at=[0, 0.06, 0.11, 0.17, 0.22])
    s["die_dragon"] = mix(tone(150, 1.2, "saw", 0.3, 0.02, 0.8, sweep=-0.6), noise(1.0, 26, 0.5, 0.06))
    s["special_magic"] = mix(tone(660, 0.3, "sine", 0.2, 0.02, 0.2, sweep=0.5), tone(990, 0.3, "sine", 0.15,
                                                                                     0.05, 0.2, sweep=0.5))
    s["special_roar"] = mix(tone(180, 0.5, "saw", 0.25, 0.03, 0.3, sweep=0.3), noise(0.5, 27, 0.3, 0.1))
    return s


# --- music ------------------------------------------------------------------------

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def music_track(seed, root, minor, bpm, bars, lead_shape="square"):
    """A looping tune: chords, bass, a seeded melody and light drums; the last
    bar leads back into the first, so the loop has no seam."""
    rng = np.random.default_rng(seed)
    scale = [0, 2, 3, 5, 7, 8, 10] if minor else [0, 2, 4, 5, 7, 9, 11]
    progression = [0, 5, 3, 4] if minor else [0, 4, 5, 3]
    beat = 60.0 / bpm
    total = bars * 4 * beat
    n = int(total * RATE)
    out = np.zeros(n + RATE)

    def add(samples, at):
        s = int(at * RATE)
        e = min(len(out), s + len(samples))
        out[s:e] += samples[:e - s]

    for bar in range(bars):
        degree = progression[bar % len(progression)]
        chord = [scale[(degree + k) % 7] + 12 * ((degree + k) // 7) for k in (0, 2, 4)]
        t0 = bar * 4 * beat
        for k, c in enumerate(chord):
            add(tone(midi(root + 12 + c), 4 * beat, "tri", 0.06, 0.05, 0.6), t0)
        for b in range(4):
            add(tone(midi(root - 12 + chord[0]), beat * 0.9, "sine", 0.22, 0.005, 0.3), t0 + b * beat)
            add(noise(0.04, seed * 100 + bar * 4 + b, 0.06, 0.9), t0 + b * beat + beat / 2)
            if b % 2 == 0:
                add(tone(60, 0.15, "sine", 0.3, 0.001, 0.12, sweep=-0.5), t0 + b * beat)
        # Melody: eighth notes walking the scale, resting now and then.
        pos = chord[0] + 12
        for e in range(8):
            if rng.random() < 0.25:
                continue
            step = rng.choice([-2, -1, 1, 2, 0, 3, -3])
            pos = int(np.clip(pos + step, 7, 26))
            deg = pos % 7
            pitch = root + 24 + scale[deg] + 12 * (pos // 7) - 12
            dur = beat / 2 * (2 if rng.random() < 0.2 else 1)
            add(tone(midi(pitch), dur * 0.95, lead_shape, 0.07, 0.005, dur * 0.5), t0 + e * beat / 2)
    out = out[:n]
    # A short crossfade of the tail into the head keeps the loop point quiet.
    fade = int(0.05 * RATE)
    out[:fade] *= np.linspace(0, 1, fade)
    out[-fade:] *= np.linspace(1, 0, fade)
    return out


MUSIC = [
    ("main_menu", dict(seed=1, root=NOTE["D"] + 48, minor=False, bpm=96, bars=16, lead_shape="tri")),
    ("ingame1", dict(seed=2, root=NOTE["G"] + 48, minor=False, bpm=112, bars=16)),
    ("ingame2", dict(seed=3, root=NOTE["E"] + 48, minor=True, bpm=104, bars=16, lead_shape="tri")),
    ("ingame3", dict(seed=4, root=NOTE["A"] + 48, minor=True, bpm=120, bars=16)),
    ("ingame4", dict(seed=5, root=NOTE["C"] + 48, minor=False, bpm=100, bars=16)),
    ("ingame5", dict(seed=6, root=NOTE["F"] + 48, minor=True, bpm=108, bars=16)),
    ("ingame6", dict(seed=7, root=NOTE["B"] + 36, minor=True, bpm=116, bars=16)),
    ("ingame7", dict(seed=8, root=NOTE["D"] + 48, minor=True, bpm=124, bars=16)),
]


def ogg_bytes(samples, serial):
    """Encodes with oggenc at a fixed stream serial, so the file is the same on every run."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        dst = os.path.join(tmp, "out.ogg")
        with open(src, "wb") as f:
            f.write(wav_bytes(samples))
        subprocess.run(["oggenc", "--quiet", "-q", "2", "--serial", str(serial), "-o", dst, src], check=True)
        with open(dst, "rb") as f:
            return f.read()


def write(out, tags):
    """Writes the sound files and "td/sounds_sheet.csv" for the tags (name -> sound file)."""
    lib = sfx_library()
    used = sorted(set(tags.values()))
    for name in used:
        quiet = name in ("click", "enemy_hit", "enemy_hit_metal")  # heard all the time
        out.bytes("td/data/sound/%s.wav" % name, wav_bytes(normalized(lib[name], 0.5 if quiet else 0.8)))
    lines = ["#name;file;volume;group;unused"]
    for tag, name in tags.items():
        lines.append("%s;%s.wav;1;0;0" % (tag, name))
    out.text("td/sounds_sheet.csv", "\n".join(lines) + "\n")
    for i, (name, args) in enumerate(MUSIC):
        out.bytes("td/data/music/%s.ogg" % name, ogg_bytes(normalized(music_track(**args), 0.7), 1000 + i))
