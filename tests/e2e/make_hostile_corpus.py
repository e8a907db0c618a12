#!/usr/bin/env python3
"""Writes a folder of hostile files for the program to meet on a run:
truncated, empty, mislabelled, huge-header, bomb and many-frame pictures, a
FIFO, a socket, a link to a device, dangling and looping links, names with a
line feed, of 255 bytes and not UTF-8, a path over 4096 bytes, and a few
good pictures among them. Usage: make_hostile_corpus.py FOLDER"""
import os
import socket
import stat
import struct
import subprocess
import sys
import zlib

out = os.fsencode(sys.argv[1])
os.makedirs(out, exist_ok=True)


def put(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)


def png(width, height, rows, depth=8, colour=2):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    ihdr = struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', rows) + chunk(b'IEND', b'')


def good_png(width=64, height=48, shade=90):
    row = b'\0' + bytes([shade, 120, 200]) * width
    return png(width, height, zlib.compress(row * height))


def ffmpeg(args, name):
    path = os.path.join(out, name)
    subprocess.run(['ffmpeg', '-loglevel', 'error', '-nostdin', '-y'] + args + [path], check=True)
    with open(path, 'rb') as f:
        return f.read()


put(b'good1.png', good_png(64, 48, 40))
put(b'good2.png', good_png(48, 64, 160))
jpeg = ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=160x120:rate=1', '-frames:v', '1'], b'good3.jpg')
ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=64x64:rate=25', '-frames:v', '300'], b'many-frames.gif')
put(b'empty.jpg', b'')
put(b'empty.png', b'')
put(b'truncated.jpg', jpeg[:len(jpeg) // 2])
put(b'truncated.png', good_png()[:60])
put(b'jpeg-named.png', jpeg)
put(b'text-named.jpg', b'not a picture at all\n' * 10)
put(b'png-named.mp4', good_png())
put(b'garbage.mp4', os.urandom(4096))
# A header that claims a picture of 100000 x 100000 and holds nothing.
put(b'huge-header.png', png(100000, 100000, zlib.compress(b'\0' * 100)))
# Twenty thousand squared one-bit rows of zeros: a few tens of kilobytes.
put(b'bomb.png', png(20000, 20000, zlib.compress(b'\0' * (20000 * 2501), 9), depth=1, colour=0))
os.mkfifo(os.path.join(out, b'fifo.jpg'))
sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
sock.bind(os.path.join(out, b'socket.png'))
os.symlink(b'/dev/zero', os.path.join(out, b'zero-device.jpg'))
os.symlink(b'/dev/urandom', os.path.join(out, b'random-device.png'))
os.symlink(b'nowhere.jpg', os.path.join(out, b'dangling.jpg'))
os.symlink(b'loop-b.jpg', os.path.join(out, b'loop-a.jpg'))
os.symlink(b'loop-a.jpg', os.path.join(out, b'loop-b.jpg'))
unreadable = os.path.join(out, b'unreadable.png')
put(b'unreadable.png', good_png())
os.chmod(unreadable, 0)
put(b'line\nfeed.png', good_png(32, 32, 200))
put(b'n' * 251 + b'.png', good_png(40, 30, 10))
put(b'\xff\xfe-not-utf8-\x80.png', good_png(30, 40, 250))
# A picture at the end of a path longer than 4096 bytes, made a folder at a time.
here = os.open(out, os.O_RDONLY | os.O_DIRECTORY)
length = len(out)
for level in range(22):
    os.mkdir(b'd' * 200, dir_fd=here)
    below = os.open(b'd' * 200, os.O_RDONLY | os.O_DIRECTORY, dir_fd=here)
    os.close(here)
    here = below
    length += 201
fd = os.open(b'deep.png', os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=here)
os.write(fd, good_png())
os.close(fd)
os.close(here)
assert length > 4096
# The socket's file stays after the process ends.
print(out.decode('utf-8', 'replace'))
