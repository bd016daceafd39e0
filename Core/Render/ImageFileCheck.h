#pragma once
// A look at an image file before DevIL decodes it. DevIL trusts the sizes in
// a file: it allocates whatever a header claims, and its GIF reader writes a
// frame that lies outside the logical screen past the end of its image. So
// the header's sizes are bounded here, and a GIF's block structure is walked
// and each frame checked against the screen, before the library sees a byte.
// What an image may decode to is bounded twice: by a pixel budget, and by its
// own size: a header that claims more pixels than the file's bytes could
// carry in its kind of coding (a decoding bomb, or a cut file) is refused.
#include <cstdint>

#include "Core/Base/String.h"

namespace render {

// False (with the reason logged) when the file must not reach the library.
// type: the DevIL image type the extension picked.
bool CheckImageFile(std::uint32_t type, const std::uint8_t* data, std::uint32_t size);

}  // namespace render
