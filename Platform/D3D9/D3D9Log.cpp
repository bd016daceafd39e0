/*
 * Writes a printf-style message to stderr between a fixed prefix and a closing newline.
 */
#include "Platform/D3D9/D3D9Log.h"

#include <cstdarg>
#include <cstdio>

namespace d3d9gl {
void LogError(const char* format, ...) {
    std::fputs("d3d9: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}
}  // namespace d3d9gl
