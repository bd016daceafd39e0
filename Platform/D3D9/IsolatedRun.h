#pragma once
// Runs work that a third-party library may crash or hang on (glslang with a
// malformed shader text) in a child process, so that such a text is a failed
// compile, not a dead program. The child only computes; it hands back its
// result words and message text through a pipe and leaves without running any
// exit handler of the parent's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace d3d9gl {

using IsolatedWork = std::function<bool(std::vector<std::uint32_t>* words, std::string* messages)>;

// The work's own result; false with a message when the child died, hung for
// more than timeoutMs, or could not be started (then nothing ran).
bool RunIsolated(const IsolatedWork& work, std::vector<std::uint32_t>* words, std::string* messages,
                 int timeoutMs = 20000);

}  // namespace d3d9gl
