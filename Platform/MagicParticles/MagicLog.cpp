/*
 * Formats a message into one line and hands it to a single replaceable sink.
 */
#include "Platform/MagicParticles/MagicLog.h"

#include <cstdarg>
#include <cstdio>

namespace magic {
namespace {

void StderrSink(const char* line) { std::fprintf(stderr, "particles: %s\n", line); }

LogSink gSink = &StderrSink;

}  // namespace

void SetLogSink(LogSink sink) { gSink = sink; }

LogSink GetLogSink() { return gSink; }

void Log(const char* format, ...) {
    if (!gSink) return;
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut. The buffer ends with this call, so a sink must copy what
    // it keeps.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gSink(line);
}

}  // namespace magic
