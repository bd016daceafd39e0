"""Prints what python3-psd-tools reads from a Photoshop file, one line per layer
record in file order, for the reader's comparison test:

    record <index> <name hex> <top> <left> <bottom> <right> <opacity> <id>=<crc32> ...

and one line for the merged image, "merged <channel>=<crc32> ...". The crc32 of each channel covers its decoded samples (the high byte of each
sample of a 16-bit file); the mask channel (-2) is left out.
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


main()
