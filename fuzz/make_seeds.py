#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets: small valid files of every
kind a reader takes, in each encoding and line-end style it accepts.
Usage: make_seeds.py OUTDIR"""
import os
import sys

out = sys.argv[1]


def put(target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('utf-8')
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# Settings files.
put('fuzz_settings_file', 'profile.ini',
    '; ソラミネの設定 (UTF-8)\n[Main]\nSetting=既定\n[Setting_既定]\ntxtMinutes=10\nchkLoop=1\n'
    '[List]\nFolder1=/home/user/写真\\sです\nMask1=*.jpg;*.png\n; end\n')
put('fuzz_settings_file', 'escapes.ini',
    '[a\\]b\\[c]\nk\\=ey=\\s value\\t\\\\\\n\\u0001\\s\n\ufeff=x\n; end\n')
put('fuzz_settings_file', 'crlf.ini', '[S]\r\nK=V\r\n; end\r\n')
put('fuzz_settings_file', 'bom.ini', '\ufeff[S]\nK=V\n; end\n')
put('fuzz_settings_file', 'cut.ini', '[S]\nK=V\n')
put('fuzz_settings_file', 'pieces', b'sec\0key\0value\0\xe5\x86\x99\0 a \0\\n\0')

# Bookmarks.
book = 'Page=3\r\nSettingName=旅行\r\n\r\n[Files]\r\n/写真/a.jpg\r\n/写真/b c.png\r\n/movie.mp4\r\n'
put('fuzz_bookmark', 'utf8.smb', book)
put('fuzz_bookmark', 'lf.smb', book.replace('\r\n', '\n'))
put('fuzz_bookmark', 'sjis.smb', book.encode('cp932'))
put('fuzz_bookmark', 'bom.smb', '\ufeff' + book)
put('fuzz_bookmark', 'noprofile.smb', 'Page=1.5\r\n[Files]\r\n/a\r\n/b')

# File lists.
lst = '; コメント\r\n/写真/a.jpg\r\n\r\n/写真/b c.png\r\n#not a comment\r\n  blanks kept  \r\n'
put('fuzz_file_list', 'utf8.txt', lst)
put('fuzz_file_list', 'lf.txt', lst.replace('\r\n', '\n'))
put('fuzz_file_list', 'sjis.txt', lst.encode('cp932'))
put('fuzz_file_list', 'bom.txt', '\ufeff' + lst)
put('fuzz_file_list', 'bomline.txt', '\ufeff\r\n\ufeff/a.jpg\r\n')

# Short texts.
for i, t in enumerate(['01/4/13 8:45:00', '2001/12/31 23:59:59', '1999-1-1', '12:30', ' 29/2/29 0:0 ',
                       'FFFFFF', '00ff80', '&H8000000F', '12', '-3', '+2.5', ' 7 ', '1e3']):
    put('fuzz_text_formats', f't{i}', t)

# Masks: pattern NUL name.
for i, (p, n) in enumerate([('*.jpg', 'IMG_0001.JPG'), ('*.*', 'README'), ('?a*b?', 'xaqqby'),
                            ('写真*.png', '写真の夏.PNG'), ('*', ''), ('a**b', 'ab'), ('*.ＪＰＧ', 'x.ｊｐｇ')]):
    put('fuzz_mask', f'm{i}', p.encode() + b'\0' + n.encode())

# Sorting: order byte, then NUL-separated names.
names = ['b.jpg', 'A.jpg', 'a.jpg', '写真10.jpg', '写真2.jpg', 'ｱﾙﾊﾞﾑ', 'アルバム', '', 'z', 'Z', '1', '01']
put('fuzz_sorting', 'asc', b'\0' + b'\0'.join(n.encode() for n in names))
put('fuzz_sorting', 'desc', b'\1' + b'\0'.join(n.encode() for n in names))
put('fuzz_sorting', 'same', b'\0' + b'\0'.join([b'x'] * 50))

# Command lines: folders, files, a bookmark, profile names, quotes.
for i, t in enumerate(['pics', 'pics/', '"my pictures"', 'my pictures/写真 1.png', 'pics/a.jpg', 'pics/b.jpg x',
                       'pics/run.smb', 'pics/pipe.jpg', 'lone.jpg', '旅行', '/uninstall', '"pics', './pics/../pics',
                       '  "pics/sub"  trailing']):
    put('fuzz_command_line', f'c{i}', t)


# Pictures: small files of every format Qt reads here, made by ffmpeg, and
# JPEGs with each EXIF orientation.
def exif_app1(orientation):
    import struct
    tiff = b'MM\0\x2a' + struct.pack('>I', 8) + struct.pack('>H', 1)
    tiff += struct.pack('>HHIHH', 0x0112, 3, 1, orientation, 0) + struct.pack('>I', 0)
    body = b'Exif\0\0' + tiff
    return b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body


def ffmpeg_picture(name, pix_fmt=None, extra=()):
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        target = os.path.join(tmp, name)
        cmd = ['ffmpeg', '-loglevel', 'error', '-nostdin', '-f', 'lavfi', '-i', 'testsrc=size=6x4:rate=1',
               '-frames:v', '1']
        if pix_fmt:
            cmd += ['-pix_fmt', pix_fmt]
        cmd += list(extra) + ['-y', target]
        try:
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (OSError, subprocess.CalledProcessError):
            return None
        with open(target, 'rb') as f:
            return f.read()


for name, pix_fmt in [('p.jpg', 'yuvj420p'), ('grey.jpg', 'gray'), ('p.png', 'rgb24'), ('alpha.png', 'rgba'),
                      ('deep.png', 'rgb48be'), ('grey.png', 'gray'), ('p.bmp', 'bgr24'), ('p.gif', 'rgb8'),
                      ('p.tiff', 'rgb24'), ('p.webp', None), ('p.ppm', 'rgb24'), ('p.pgm', 'gray'),
                      ('p.pbm', 'monob'), ('p.tga', 'bgr24'), ('p.xbm', 'monow')]:
    picture = ffmpeg_picture(name, pix_fmt)
    if picture:
        put('fuzz_picture_decoder', name, picture)
        if name == 'p.jpg':
            for orientation in range(1, 9):
                put('fuzz_picture_decoder', f'exif{orientation}.jpg', picture[:2] + exif_app1(orientation) + picture[2:])
put('fuzz_picture_decoder', 'p.xpm',
    '/* XPM */\nstatic char *p[] = {\n"3 2 2 1",\n"a c #ff0000",\n"b c None",\n"aba",\n"bab"};\n')

# Plug-in pictures: two bytes of the header block's length, BITMAPINFO, rows.
import struct as _struct


# Moving pictures: three frames of a GIF (one looped without end, one played
# once) and of a WebP.
for name, extra in [('moving.gif', ['-loop', '0']), ('once.gif', ['-loop', '-1']),
                    ('moving.webp', ['-c:v', 'libwebp_anim', '-lossless', '1', '-loop', '0'])]:
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        target = os.path.join(tmp, name)
        try:
            subprocess.run(['ffmpeg', '-loglevel', 'error', '-nostdin', '-f', 'lavfi', '-i', 'testsrc=size=8x6:rate=5',
                            '-frames:v', '3'] + extra + ['-y', target], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            with open(target, 'rb') as f:
                put('fuzz_animation', name, f.read())
        except (OSError, subprocess.CalledProcessError):
            pass


def dib(width, height, bits, palette=b'', masks=b'', compression=0, rows=None):
    header = _struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, 0, 2835, 2835,
                          len(palette) // 4, 0)
    info = header + masks + palette
    stride = (width * bits + 31) // 32 * 4
    body = rows if rows is not None else bytes((i * 37) % 256 for i in range(stride * abs(height)))
    return _struct.pack('<H', len(info)) + info + body


put('fuzz_dib', 'rgb24', dib(3, 2, 24))
put('fuzz_dib', 'topdown32', dib(2, -3, 32))
put('fuzz_dib', 'bitfields16', dib(4, 2, 16, masks=_struct.pack('<III', 0xF800, 0x07E0, 0x001F), compression=3))
put('fuzz_dib', 'palette8', dib(5, 3, 8, palette=bytes(range(16))))
put('fuzz_dib', 'mono', dib(9, 2, 1, palette=b'\0\0\0\0\xff\xff\xff\0'))
put('fuzz_dib', 'nibbles', dib(3, 3, 4, palette=bytes(64)))
put('fuzz_dib', 'short-rows', dib(64, 64, 24, rows=b'\0' * 100))

# Kit and host messages: packets split at 0xff; a request and a text.
request = _struct.pack('<IIiiq', 6, 1, 0, 0, 0)
put('fuzz_host_protocol', 'picture', request + b'/pictures/a.spi-test')
put('fuzz_host_protocol', 'two', request + b'\xff' + _struct.pack('<IIiiq', 3, 1, 2, 256, 0))
put('fuzz_host_protocol', 'short', b'\x01\x00')
