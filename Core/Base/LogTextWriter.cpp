/*
 * Brackets an output's text with a start line and an end line, writing neither for a null output.
 */
#include "Core/Base/LogTextWriter.h"

namespace base {

LogTextWriter::LogTextWriter(LogOutput* output) : mOutput(output) {
    if (mOutput != nullptr) mOutput->Write(u"log initialized\n");
}

LogTextWriter::~LogTextWriter() {
    if (mOutput != nullptr) mOutput->Write(u"log terminated\n");
    delete mOutput;
}

}  // namespace base
