"""Layer-list folders: "layers.xml" naming each layer with its rectangle and
depth, the pictures as PNG files of the layer's own size beside it, or packed
into atlas sheets for the many small frames of units and towers."""
from xml.sax.saxutils import quoteattr

from PIL import Image

PAD = 2  # transparent border round every atlas frame, so filtering never bleeds


class LayerList:
    def __init__(self, out, folder):
        self.out = out
        self.folder = folder.rstrip("/")
        self.layers = []  # (name, x, y, w, h, ind, atlas entry or None)
        self.names = set()
        self.sheets = {}
        self.next_ind = 0

    def _ind(self, ind):
        if ind is None:
            ind = self.next_ind
        self.next_ind = max(self.next_ind, ind + 1)
        return ind

    def _claim(self, name):
        folders = name.split("/")[:-1]
        assert all(f == f.lower() for f in folders), (self.folder, name)  # folders are matched lower case
        assert name not in self.names, (self.folder, name)
        self.names.add(name)

    def add(self, name, image, x, y, ind=None):
        """A layer with its own picture file, placed at (x, y)."""
        self._claim(name)
        self.out.png(self.folder + "/" + name + ".png", image)
        self.layers.append((name, int(x), int(y), image.width, image.height, self._ind(ind), None))

    def add_rect(self, name, x, y, w, h, ind=None):
        """A layer that only marks a rectangle (text slots, button places):
        its picture is transparent."""
        self.add(name, Image.new("RGBA", (max(1, int(w)), max(1, int(h))), (0, 0, 0, 0)), x, y, ind)

    def add_point(self, name, x, y, ind=None, sheet="points"):
        """A 1x1 marker layer (pivots, muzzles, base points), kept in an atlas."""
        self.add_atlas(name, Image.new("RGBA", (1, 1), (0, 0, 0, 0)), x, y, sheet, ind)

    def add_atlas(self, name, image, x, y, sheet="sheet", ind=None):
        """A layer whose picture is packed into the sheet "<sheet>.png"."""
        self._claim(name)
        frames = self.sheets.setdefault(sheet, [])
        frames.append(image)
        self.layers.append((name, int(x), int(y), image.width, image.height, self._ind(ind),
                            (sheet, len(frames) - 1)))

    def has(self, name):
        return name in self.names

    def _pack(self, frames):
        width = 256
        area = sum((f.width + PAD * 2) * (f.height + PAD * 2) for f in frames)
        widest = max(f.width + PAD * 2 for f in frames)
        while width * width < area * 1.15 or width < widest:
            width *= 2
        places, x, y, row = [], 0, 0, 0
        for f in frames:
            fw, fh = f.width + PAD * 2, f.height + PAD * 2
            if x + fw > width:
                x, y, row = 0, y + row, 0
            places.append((x + PAD, y + PAD))
            x += fw
            row = max(row, fh)
        height = y + row
        sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for f, (px, py) in zip(frames, places):
            sheet.paste(f, (px, py))
        return sheet, places

    def save(self):
        coords = {}
        for sheet, frames in sorted(self.sheets.items()):
            image, places = self._pack(frames)
            self.out.png(self.folder + "/" + sheet + ".png", image)
            for i, (f, (px, py)) in enumerate(zip(frames, places)):
                W, H = image.width, image.height
                coords[(sheet, i)] = (px / W, 1 - (py + f.height) / H, (px + f.width) / W, 1 - py / H)
        lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Layers>"]
        for name, x, y, w, h, ind, atlas in self.layers:
            attrs = 'name=%s x="%d" y="%d" width="%d" height="%d" opacity="255" ind="%d"' % (
                quoteattr(name), x, y, w, h, ind)
            if atlas is not None:
                tu1, tv1, tu2, tv2 = coords[atlas]
                attrs += ' atlas=%s tu1="%.8f" tv1="%.8f" tu2="%.8f" tv2="%.8f"' % (
                    quoteattr(atlas[0] + ".png"), tu1, tv1, tu2, tv2)
            lines.append("  <Layer %s/>" % attrs)
        lines.append("</Layers>")
        self.out.text(self.folder + "/layers.xml", "\n".join(lines) + "\n")
