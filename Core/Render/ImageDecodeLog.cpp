/*
 * Sends a decoder's message to the shared log, ending the line.
 */
#include "Core/Render/ImageDecodeLog.h"

#include "Core/Base/Log.h"

namespace render {

void LogImageError(const base::WString& message) { ZM_LOG(u"%s\n", message); }

}  // namespace render
