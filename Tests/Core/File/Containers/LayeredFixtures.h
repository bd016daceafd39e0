#pragma once
// Layered images built from code: Photoshop files through the reader's fixture
// writer, listed from the top record down as a layout designer sees them, and
// "layers.xml" texts.
#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Support/PsdFixtureWriter.h"

namespace layered {

enum RecordKind { LAYER = 0, SECTION_END = 1, GROUP = 2 };

struct Record {
    std::string name;
    int kind = LAYER;
    int left = 0, top = 0, width = 2, height = 2;
    int opacity = 255;
};

// The pixel that record `layer` (its place in the list, from the top) holds
// at (x, y): opaque, red = layer, green = y, blue = x.
inline std::uint32_t Pixel(int layer, int x, int y) {
    return 0xFF000000u | (std::uint32_t(layer & 0xFF) << 16) | (std::uint32_t(y & 0xFF) << 8) |
           std::uint32_t(x & 0xFF);
}

inline std::string PsdBytes(const std::vector<Record>& fromTop) {
    psdtest::FixtureImage image;
    image.width = 64;
    image.height = 64;
    for (int i = int(fromTop.size()) - 1; i >= 0; --i) {
        const Record& r = fromTop[std::size_t(i)];
        psdtest::FixtureLayer l;
        l.name = r.name;
        l.opacity = std::uint8_t(r.opacity);
        if (r.kind != LAYER) {
            l.sectionType = r.kind == GROUP ? 1 : 3;
        } else {
            l.left = r.left;
            l.top = r.top;
            l.right = r.left + r.width;
            l.bottom = r.top + r.height;
            psdtest::Bytes a, red, green, blue;
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    const std::uint32_t p = Pixel(i, x, y);
                    a.push_back(std::uint8_t(p >> 24));
                    red.push_back(std::uint8_t(p >> 16));
                    green.push_back(std::uint8_t(p >> 8));
                    blue.push_back(std::uint8_t(p));
                }
            }
            l.channels = {{-1, a}, {0, red}, {1, green}, {2, blue}};
        }
        image.layers.push_back(l);
    }
    const psdtest::Bytes bytes = psdtest::WritePsd(image);
    return std::string(bytes.begin(), bytes.end());
}

// <Layers> around the given <Layer .../> elements.
inline std::string LayersXml(const std::vector<std::string>& layers) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
    for (const std::string& l : layers) text += "  <Layer " + l + "/>\n";
    return text + "</Layers>\n";
}

}  // namespace layered
