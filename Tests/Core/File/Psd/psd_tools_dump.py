"""Prints what python3-psd-tools reads from a Photoshop file, one line per layer
record in file order, for the reader's comparison test:

    record <index> <name hex> <top> <left> <bottom> <right> <opacity> <id>=<crc32> ...

and one line for the merged image, "merged <channel>=<crc32> ...". The crc32 of each channel covers its decoded samples (the high byte of each
sample of a 16-bit file); the mask channels (-2, -3) are left out of the record
line. A record with mask data adds

    mask <index> <top> <left> <bottom> <right> <real top> <real left> <real bottom> <real right> [-2=<crc32>]

with "-" for the real rectangle of a block without one, and the crc32 of the
user mask's samples decoded at its own rectangle.
"""
import sys
import zlib

from psd_tools import PSDImage
from psd_tools.constants import Tag


def layer_info(psd):
    info = psd._record.layer_and_mask_information
    records = info.layer_info
    if records is not None and records.layer_records:
        return records
    blocks = info.tagged_blocks
    if blocks is not None:
        for key in (Tag.LAYER_16, Tag.LAYER_32):
            if key in blocks:
                return blocks.get_data(key)
    return records


def main():
    psd = PSDImage.open(sys.argv[1])
    header = psd._record.header
    print("header", header.width, header.height, header.depth, int(header.color_mode))
    planes = psd._record.image_data.get_data(header, split=True)
    sums = []
    for index, plane in enumerate(planes):
        if header.depth == 16:
            plane = plane[0::2]
        sums.append("%d=%08x" % (index, zlib.crc32(bytes(plane)) & 0xFFFFFFFF))
    print("merged", " ".join(sums))
    info = layer_info(psd)
    if info is None or not info.layer_records:
        return
    for index, record in enumerate(info.layer_records):
        width = record.right - record.left
        height = record.bottom - record.top
        sums = []
        for channel_info, channel in zip(record.channel_info, info.channel_image_data[index]):
            cid = int(channel_info.id)
            if cid < -1 or width <= 0 or height <= 0:
                continue
            data = channel.get_data(width, height, header.depth, psd._record.header.version)
            if header.depth == 16:
                data = data[0::2]
            sums.append("%d=%08x" % (cid, zlib.crc32(bytes(data)) & 0xFFFFFFFF))
        name = record.name.encode("macroman", "replace") if isinstance(record.name, str) else record.name
        print("record", index, name.hex() or "-", record.top, record.left, record.bottom, record.right,
              record.opacity, " ".join(sums))
        mask = record.mask_data
        if mask is None:
            continue
        real = ["-"] * 4
        if mask.real_flags is not None:
            real = [mask.real_top, mask.real_left, mask.real_bottom, mask.real_right]
        line = ["mask", index, mask.top, mask.left, mask.bottom, mask.right] + real
        mask_width, mask_height = mask.right - mask.left, mask.bottom - mask.top
        for channel_info, channel in zip(record.channel_info, info.channel_image_data[index]):
            if int(channel_info.id) != -2 or mask_width <= 0 or mask_height <= 0 or header.depth == 1:
                continue
            data = channel.get_data(mask_width, mask_height, header.depth, psd._record.header.version)
            if header.depth == 16:
                data = data[0::2]
            line.append("-2=%08x" % (zlib.crc32(bytes(data)) & 0xFFFFFFFF))
        print(*line)


main()
