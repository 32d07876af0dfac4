#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Small valid files of each format a target reads: shipped data files where they exist,
otherwise files built here. Images are a few pixels. A target whose first input byte
picks a route or a file suffix gets that byte in front. Run from any folder; files the
script does not make (the face model seeds, found inputs) are left alone.
"""
import json
import os
import shutil
import struct
import zlib

FUZZ = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(FUZZ)
DATA = os.path.join(ROOT, 'data')
CORPUS = os.path.join(FUZZ, 'corpus')


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def shipped(*parts):
    with open(os.path.join(DATA, *parts), 'rb') as f:
        return f.read()


def seed(target, name):
    with open(os.path.join(CORPUS, target, name), 'rb') as f:
        return f.read()


def utf16(lines, sep='\r\n'):
    return b'\xff\xfe' + sep.join(lines).encode('utf-16-le')


# ---- images

def pixels(w, h):
    return [((x * 60) & 255, (y * 80) & 255, (x * y * 30) & 255) for y in range(h) for x in range(w)]


def png(w=4, h=3, grey=False):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    rows = b''
    px = pixels(w, h)
    for y in range(h):
        row = px[y * w:(y + 1) * w]
        rows += b'\0' + b''.join(bytes([p[0]]) if grey else bytes(p) for p in row)
    head = struct.pack('>IIBBBBB', w, h, 8, 0 if grey else 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')


def bmp(w=4, h=3):
    stride = (w * 3 + 3) & ~3
    body = b''
    px = pixels(w, h)
    for y in reversed(range(h)):
        row = b''.join(bytes((b, g, r)) for r, g, b in px[y * w:(y + 1) * w])
        body += row + b'\0' * (stride - len(row))
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(info) + len(body), 0, 0, 14 + len(info)) + info + body


def bmp_rle8(w=6, h=3):
    palette = b''.join(bytes((i * 40 & 255, i * 90 & 255, i * 20 & 255, 0)) for i in range(4))
    body = b''
    for y in range(h):
        body += bytes((w // 2, y % 4, w - w // 2, (y + 1) % 4, 0, 0))
    body += b'\0\1'
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 1, len(body), 2835, 2835, 4, 0)
    start = 14 + len(info) + len(palette)
    return b'BM' + struct.pack('<IHHI', start + len(body), 0, 0, start) + info + palette + body


# A 1 x 1 picture with a two-colour table.
GIF = bytes.fromhex('47494638396101000100800000000000ffffff2c00000000010001000002024401003b')


def tga(w=4, h=3):
    head = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, w, h, 24, 0x20)
    footer = b'\0' * 8 + b'TRUEVISION-XFILE.\0'
    return head + b''.join(bytes((b, g, r)) for r, g, b in pixels(w, h)) + footer


def wbmp(w=8, h=2):
    return bytes([0, 0, w, h]) + bytes([0b10101010, 0b01010101])


def pcx(w=4, h=3):
    head = struct.pack('<BBBBHHHHHH', 10, 5, 1, 8, 0, 0, w - 1, h - 1, 72, 72) + b'\0' * 48
    head += struct.pack('<BBHHHH', 0, 1, w, 1, 0, 0) + b'\0' * 54
    body = b''.join(bytes([(x * 50 + y * 20) & 0x3f]) for y in range(h) for x in range(w))
    palette = b'\x0c' + b''.join(bytes((i, i, i)) for i in range(256))
    return head + body + palette


def ico(w=4, h=4):
    dib = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    dib += b''.join(bytes((b, g, r, 255)) for r, g, b in pixels(w, h)) + b'\0' * (4 * h)
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 0, 0, 1, 32, len(dib), 22) + dib


SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4">'
       b'<rect width="6" height="4" fill="#c83"/></svg>')


def tiff_entries(entries, extra_at):
    """IFD entries (tag, type, values) with values that do not fit laid out from extra_at."""
    widths = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 10: 8}
    codes = {1: 'B', 2: 's', 3: 'H', 4: 'I', 5: 'II', 10: 'ii'}
    ifd = struct.pack('<H', len(entries))
    extra = b''
    for tag, kind, values in sorted(entries):
        if kind == 2:
            raw, count = values + b'\0', len(values) + 1
        elif kind in (5, 10):
            raw = b''.join(struct.pack('<' + codes[kind], *v) for v in values)
            count = len(values)
        else:
            raw = struct.pack('<%d%s' % (len(values), codes[kind]), *values)
            count = len(values)
        if len(raw) <= 4:
            ifd += struct.pack('<HHI', tag, kind, count) + raw + b'\0' * (4 - len(raw))
        else:
            ifd += struct.pack('<HHII', tag, kind, count, extra_at + len(extra))
            extra += raw + (b'\0' if len(raw) % 2 else b'')
    return ifd + b'\0\0\0\0', extra


def dng(w=16, h=16):
    """A small uncompressed 16-bit colour-filter DNG."""
    strip = b''.join(struct.pack('<H', 256 + ((x * 97 + y * 31) & 1023)) for y in range(h) for x in range(w))
    entries = [
        (254, 4, [0]), (256, 4, [w]), (257, 4, [h]), (258, 3, [16]), (259, 3, [1]), (262, 3, [32803]),
        (271, 2, b'Fuzz'), (272, 2, b'Seed'), (273, 4, [0]), (274, 3, [1]), (277, 3, [1]), (278, 4, [h]),
        (279, 4, [len(strip)]), (284, 3, [1]), (33421, 3, [2, 2]), (33422, 1, [0, 1, 1, 2]),
        (50706, 1, [1, 4, 0, 0]), (50708, 2, b'Fuzz Seed'), (50714, 4, [256]), (50717, 4, [1279]),
        (50721, 10, [(10000, 10000), (0, 10000), (0, 10000), (0, 10000), (10000, 10000), (0, 10000),
                     (0, 10000), (0, 10000), (10000, 10000)]),
        (50728, 5, [(1, 2), (1, 1), (2, 3)]), (50778, 3, [21]),
    ]
    ifd_at = 8
    count = len(entries)
    extra_at = ifd_at + 2 + 12 * count + 4
    _, extra = tiff_entries(entries, extra_at)
    strip_at = extra_at + len(extra)
    entries = [(t, k, [strip_at] if t == 273 else v) for t, k, v in entries]
    ifd, extra = tiff_entries(entries, extra_at)
    return b'II*\0' + struct.pack('<I', ifd_at) + ifd + extra + strip


def main():
    jpeg = seed('fuzz_imagefile', 'jpeg-exif')[1:]
    tiff = seed('fuzz_imagefile', 'tiff')[1:]
    exif = jpeg[jpeg.index(b'Exif\0\0') + 6:]
    exif = exif[:struct.unpack('>H', jpeg[4:6])[0] - 8]

    # Targets whose first byte picks a suffix from the editor's picture formats.
    formats = ['jpg', 'jpeg', 'png', 'bmp', 'gif', 'tif', 'tiff']
    pictures = {'jpg': jpeg, 'png': png(), 'bmp': bmp(), 'gif': GIF, 'tif': tiff}
    for target in ('fuzz_open', 'fuzz_pictures'):
        for suffix, data in pictures.items():
            put(target, suffix, bytes([formats.index(suffix)]) + data)
    put('fuzz_open', 'png-grey', bytes([formats.index('png')]) + png(5, 2, grey=True))
    put('fuzz_pictures', 'svg', bytes([len(formats)]) + SVG)

    print_formats = ['jpg', 'png', 'tif', 'gif', 'bmp', 'pcx', 'psd', 'ico', 'cur', 'tga', 'jp2', 'j2k', 'wbmp', 'mask']
    for suffix, data in dict(pictures, pcx=pcx(), ico=ico(), tga=tga(), wbmp=wbmp()).items():
        put('fuzz_print_loader', suffix, bytes([print_formats.index(suffix)]) + data)

    raw_formats = ['3fr', 'ari', 'arw', 'bay', 'crw', 'cr2', 'cap', 'raf', 'dcs', 'dcr', 'dng']
    put('fuzz_raw', 'dng', bytes([raw_formats.index('dng')]) + dng())

    put('fuzz_imagereader', 'exif-in-jpeg', b'\x01' + exif)
    # Tags: Orientation as a short, Make as text, ExposureTime as a rational.
    put('fuzz_imagereader', 'tags', b'\x00' + bytes([1, 4, 2, 1]) + b'\x06\x00' + bytes([1, 5, 1, 5]) + b'Canon'
        + bytes([1, 3, 4, 1]) + struct.pack('<II', 1, 250))

    cube = 'TITLE "seed"\nLUT_3D_SIZE 2\n' + ''.join(
        '%g %g %g\n' % (r, g, b) for b in (0, 1) for g in (0, 1) for r in (0, 1))
    put('fuzz_lut', 'size2.cube', cube.encode())
    values = [float(v) for b in (0, 1) for g in (0, 1) for r in (0, 1) for v in (r, g, b)]
    put('fuzz_lut', 'size2.cube.bin', struct.pack('>i', 2) + struct.pack('>%df' % len(values), *values))

    put('fuzz_print_formats', 'PrintFormats.ini', shipped('PrintFormats.ini'))
    put('fuzz_print_lang', 'English.ini', shipped('Lang', 'English.ini'))

    grey = struct.pack('>I', 4 * 2 + 8) + zlib.compress(bytes(range(0, 80, 10)) + struct.pack('<ii', 4, 2))
    argb = struct.pack('>I', 4 * 2 * 4 + 8) + zlib.compress(bytes(range(32)) + struct.pack('<ii', 4, 2))
    put('fuzz_records', 'packed-grey', b'\x00' + grey)
    put('fuzz_records', 'packed-argb', b'\x00' + argb)
    put('fuzz_records', 'map', b'\x01' + json.dumps({'labelPresets.size': 'i:1', 'redEyesPreset.size': 'i:1',
                                                     'redEyesPreset[0].center': 'p:0.5,0.5'}).encode())
    put('fuzz_records', 'label-style', b'\x02' + shipped('labelStyles', '1.json'))

    # Steps of six bytes: key, action (int, remove, float, bytes) and a value.
    put('fuzz_regionmap', 'steps', bytes([0, 0, 5, 0, 0, 0, 3, 1, 0, 0, 0, 0, 7, 2, 0, 0, 0x80, 0x3f]))
    put('fuzz_regionmap', 'damaged-picture', bytes([1, 3]) + png())

    for category, name in (('Cool', '1.json'), ('Vintage', '1.json')):
        put('fuzz_effectfile', category.lower() + '.json', shipped('effects', category, name))
    put('fuzz_effectfile', 'raw-neutral.json', shipped('rawPresets', '1_neutral.json'))
    put('fuzz_effectfile', 'raw-monochrome.json', shipped('rawPresets', '6_monochrome.json'))
    for name in ('1.json', '5.json', '10.json'):
        put('fuzz_textstyle', name, shipped('labelStyles', name))
    for name in ('1.json', '6.json'):
        put('fuzz_curvepresets', name, shipped('curvePresets', name))
    put('fuzz_cropratios', 'horizontal.txt', b'\x00' + shipped('cropRatio', 'horizontal.txt'))
    put('fuzz_cropratios', 'vertical.txt', b'\x01' + shipped('cropRatio', 'vertical.txt'))
    put('fuzz_settingsconf', 'settings.conf', shipped('settings.conf'))

    put('fuzz_catalogue', 'order.dat', b'\x00' + '\ufeffAll\nFestive\nKids\nRomance\n'.encode())
    put('fuzz_catalogue', 'png', b'\x02' + png())
    put('fuzz_catalogue', 'png-fit', b'\x0a' + png(6, 2))
    put('fuzz_catalogue', 'gif', b'\x08' + GIF)
    put('fuzz_catalogue', 'jpg', b'\x06' + jpeg)

    tail = ['changes', '2', 'ButtonDownload|||(10,20,110,70)|||x|||', 'ButtonURL|||(0,0,9,9)|||x|||https://127.0.0.1/a',
            'AB-UTM', 'UTM2-A=utm_source=a', 'UTM2-B=utm_source=b']
    put('fuzz_feeds', 'update-offer', b'\x00' + utf16(['7'] + tail))
    put('fuzz_feeds', 'update-latest', b'\x00' + utf16(['6.0', 'notes', '0'], '\n'))
    put('fuzz_feeds', 'news2', b'\x01' + utf16(['Active=1', 'NewsID=9', 'Title=T', 'AB=1', 'ButtonsCountA=1',
                                                 'ButtonA1_URL=https://127.0.0.1/a.php', 'ButtonA1_Rect=(0,0,5,5)',
                                                 'TestNameB=blue', 'ButtonsCountB=1',
                                                 'ButtonB1_URL=https://127.0.0.1/b.php', 'ButtonB1_Rect=(0,0,50,50)']))
    put('fuzz_feeds', 'news', b'\x02' + utf16(['Active=1', 'NewsID=2', 'Title=Cats && dogs', 'ButtonCaption=Read on',
                                                'FormAddW=20', '>> BEGIN_NEWS_BLOCK', 'one', '>> END_NEWS_BLOCK',
                                                'IgnoreApp1=other,full', '']))
    put('fuzz_feeds', 'record', b'\x03' + 'Title=Extension\nDescription=Does things\nPrice=10\nOrder=https://127.0.0.1/o\n'
        'Discount=5\nNew=true\n'.encode())
    put('fuzz_feeds', 'uninstall', b'\x04' + b'[{0F3A-11}_is1]\nInstallLocation=/opt/ext\nDisplayName=Extension\n')
    put('fuzz_feeds', 'picture', b'\x05' + png())

    put('fuzz_restoremodel', 'restoreModel.dat', shipped('models', 'restoreModel.dat'))
    values = [line.split() for line in shipped('models', 'restoreModel.dat').decode().splitlines()
              if line and not line.startswith('#')]
    put('fuzz_restoremodel', 'no-comments.dat', '\n'.join(' '.join(v) for v in values).encode())
    put('fuzz_restoremodel', 'missing-key.dat', '\n'.join(' '.join(v) for v in values[:-1]).encode())
    put('fuzz_restoreinput', 'rgb.bmp', bmp())
    put('fuzz_restoreinput', 'wide.bmp', bmp(9, 2))
    put('fuzz_restoreinput', 'png.bmp', png())
    put('fuzz_restoreinput', 'rle8.bmp', bmp_rle8())


if __name__ == '__main__':
    main()
