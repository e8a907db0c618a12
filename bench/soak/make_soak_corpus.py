#!/usr/bin/env python3
"""Writes FILES small files for the soak run: PNG pictures of varying sizes
and shades, one in fifty a short clip (made by ffmpeg once, then copied).
Usage: make_soak_corpus.py FOLDER FILES"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

out, files = sys.argv[1], int(sys.argv[2])
os.makedirs(out, exist_ok=True)


def png(width, height, shade):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    row = b'\0' + bytes([shade % 256, (shade * 7) % 256, (shade * 13) % 256]) * width
    ihdr = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(row * height)) + chunk(b'IEND', b'')


clips = []
for i, size in enumerate(['160x120', '120x160']):
    path = os.path.join(out, f'clip-source-{i}.mp4')
    subprocess.run(['ffmpeg', '-loglevel', 'error', '-nostdin', '-y', '-f', 'lavfi', '-i',
                    f'testsrc=size={size}:rate=25:duration=0.4', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', path],
                   check=True)
    clips.append(path)
for n in range(files - len(clips)):
    name = os.path.join(out, f'{n:05d}')
    if n % 50 == 49:
        shutil.copyfile(clips[n % 2], name + '.mp4')
    else:
        with open(name + '.png', 'wb') as f:
            f.write(png(64 + (n * 37) % 577, 48 + (n * 53) % 433, n))
