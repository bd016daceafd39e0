#pragma once
// DevIL's GIF reader goes on reading blocks from wherever its decoder of the
// pixel codes stopped, so data after a frame's end code is taken for new
// frames of any size, which it then writes past its image. A texture only
// needs the first frame: it is cut out here, up to the byte that holds its end
// code, and given to the library as a file of its own.
#include <cstdint>
#include <vector>

namespace render {

// The file's header and global colour table, the control extension that
// precedes the first frame (its transparency), the first frame up to its end
// code, and a trailer. False when the frame is broken: outside the screen, a
// bad code size, a code the decoder could not have built, or cut short.
bool ExtractGifFirstFrame(const std::uint8_t* data, std::uint32_t size, std::vector<std::uint8_t>* out);

}  // namespace render
