"""Writes the files of the data folder into a staging folder, byte for byte the
same on every run: PNGs without time stamps, text with LF line ends."""
import io
import os

from PIL import Image


class Output:
    def __init__(self, root):
        self.root = root
        self.files = []

    def path(self, rel):
        full = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full

    def bytes(self, rel, data):
        with open(self.path(rel), "wb") as f:
            f.write(data)
        self.files.append(rel)

    def text(self, rel, text):
        self.bytes(rel, text.encode("utf-8"))

    def png(self, rel, image):
        if not rel.endswith(".png"):
            rel += ".png"
        if image.mode not in ("RGBA", "RGB", "L"):
            image = image.convert("RGBA")
        buf = io.BytesIO()
        # No optimize pass: zlib at a fixed level gives the same bytes every run.
        image.save(buf, format="PNG", compress_level=9)
        self.bytes(rel, buf.getvalue())

    def jpg(self, rel, image, quality=88):
        buf = io.BytesIO()
        image.convert("RGB").save(buf, format="JPEG", quality=quality, optimize=False)
        self.bytes(rel, buf.getvalue())

    def exists(self, rel):
        return os.path.exists(os.path.join(self.root, rel))
