#pragma once
// Errors of the layer go to stderr: the layer sits below the engine's log.
namespace d3d9gl {
[[gnu::format(printf, 1, 2)]] void LogError(const char* format, ...);
}
