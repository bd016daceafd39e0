#pragma once
// Where the image decoders say why a file failed to decode.
#include "Core/Base/String.h"

namespace render {

void LogImageError(const base::WString& message);

}  // namespace render
