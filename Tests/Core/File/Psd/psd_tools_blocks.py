"""Prints what python3-psd-tools reads from the fill, effect and pattern blocks
of a Photoshop file, for the reader's comparison test:

    pattern <index> <mode> <top> <left> <bottom> <right> <crc32 of plane 0>
    solid <record> <red> <green> <blue>
    patternfill <record> <pattern id>
    effects <record> <effects read> <master switch> <outer glow opacity 0..255, or -1>
    gradientmap <record> <version> <method as hex> <colour stops> <transparency stops>
    photofilter <record> <version> <density> <preserve luminosity> <colour space or -1> <components...>
"""
import sys
import zlib

from psd_tools import PSDImage

EFFECT_KEYS = (b'DrSh', b'IrSh', b'OrGl', b'IrGl', b'ebbl', b'ChFX', b'SoFi', b'GrFl', b'FrFX', b'patternFill')


def key_of(k):
    return getattr(k, 'value', k)


def main():
    psd = PSDImage.open(sys.argv[1])
    info = psd._record.layer_and_mask_information
    blocks = info.tagged_blocks
    index = 0
    if blocks is not None:
        for k in blocks.keys():
            if key_of(k) not in (b'Patt', b'Pat2'):
                continue
            for pattern in blocks.get_data(k):
                data = pattern.data
                plane = data.channels[0].get_data() if data.channels and data.channels[0].is_written else b''
                top, left, bottom, right = data.rectangle
                print('pattern', index, int(pattern.image_mode), top, left, bottom, right,
                      '%08x' % (zlib.crc32(bytes(plane or b'')) & 0xFFFFFFFF))
                index += 1
    records = info.layer_info
    if records is None or not records.layer_records:
        return
    for i, record in enumerate(records.layer_records):
        tagged = record.tagged_blocks
        for k in tagged.keys():
            key = key_of(k)
            data = tagged.get_data(k)
            if key == b'SoCo':
                colour = data[b'Clr ']
                print('solid', i, int(colour[b'Rd  ']), int(colour[b'Grn ']), int(colour[b'Bl  ']))
            elif key == b'PtFl':
                ident = data[b'Ptrn'][b'Idnt']
                print('patternfill', i, str(getattr(ident, 'value', ident)).rstrip('\x00'))
            elif key == b'lfx2':
                count = sum(1 for name in data.keys() if key_of(name) in EFFECT_KEYS)
                master = int(bool(data.get(b'masterFXSwitch', False)))
                glow = data.get(b'OrGl')
                opacity = int(float(glow[b'Opct']) * 2.55 + 0.5) if glow is not None else -1
                print('effects', i, count, master, opacity)
            elif key == b'grdm':
                print('gradientmap', i, data.version, data.method.hex(), len(data.color_stops),
                      len(data.transparency_stops))
            elif key == b'phfl':
                space = data.color_space if data.version == 2 else -1
                components = list(data.color_components) if data.version == 2 else []
                print('photofilter', i, data.version, data.density, int(data.luminosity), space, *components)


main()
