/*
 * Holds the single process-wide pointer to the installed shader provider; replacing it deletes
 * nothing.
 */
#include "Core/Render/GraphicsShaders.h"

namespace render {

namespace {
GraphicsShaders* gShaders = nullptr;
}

GraphicsShaders* GraphicsShaders::Get() { return gShaders; }

void GraphicsShaders::Set(GraphicsShaders* shaders) { gShaders = shaders; }

}  // namespace render
