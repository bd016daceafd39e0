#include "Core/Render/ImageDecodeLog.h"

#include <cstdio>

namespace render {

void LogImageError(const base::WString& message) {
    const base::String text = base::ToNarrow(base::ENCODING_UTF8, message);
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace render
