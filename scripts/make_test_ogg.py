#!/usr/bin/env python3
"""Writes tests/engine/audio/data/tones.ogg, the decoder test's fixture: 0.25 s of stereo at 22050 Hz,
a 441 Hz sine on the left and a 1102.5 Hz sine on the right. Uses the system's libsndfile (Debian
libsndfile1) through ctypes; the fixture is committed, so this only needs to run again to change it."""
import ctypes, ctypes.util, math, os, sys

class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]

SF_FORMAT_OGG, SF_FORMAT_VORBIS, SFM_WRITE = 0x200000, 0x0060, 0x20
rate, seconds = 22050, 0.25
frames = int(rate * seconds)

lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
lib.sf_open.restype = ctypes.c_void_p
lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
lib.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_int64]
lib.sf_close.argtypes = [ctypes.c_void_p]

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "engine", "audio", "data", "tones.ogg")
info = SfInfo(0, rate, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
handle = lib.sf_open(out.encode(), SFM_WRITE, ctypes.byref(info))
if not handle:
    sys.exit("cannot open " + out)
pcm = (ctypes.c_short * (frames * 2))()
for i in range(frames):
    t = i / rate
    pcm[2 * i] = int(12000 * math.sin(2 * math.pi * 441 * t))
    pcm[2 * i + 1] = int(12000 * math.sin(2 * math.pi * 1102.5 * t))
lib.sf_writef_short(handle, pcm, frames)
lib.sf_close(handle)
print("wrote", os.path.normpath(out), os.path.getsize(out), "bytes")
