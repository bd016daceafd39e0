#pragma once
// Where the particle library reports what it refuses (bad files, bad calls).
// By default the lines go to stderr; the engine may route them to its log.
namespace magic {

using LogSink = void (*)(const char* line);

// Null silences the library.
void SetLogSink(LogSink sink);
LogSink GetLogSink();
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace magic
