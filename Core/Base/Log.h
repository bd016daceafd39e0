#pragma once
// Log statements. Each is one full expression: the block is made on the main
// log with the source position, tagged, fed its arguments in pattern order,
// and written when the expression ends:
//
//   ZM_LOG(u"Max texture Width: %d\n", width);
//   ZM_LOG_BLOCK(u"Trying to Load already loaded resource '%s'.\n", name);
//   ZM_LOG(u"%s: %d\n") % name % count;   // the same, fed with operator%
//
// Arguments are 32-bit integers (signed or unsigned) and wide strings. A
// statement never fails: with no writers it writes nothing.
namespace base {

// What a log statement writes to (the main log).
class Log {
public:
    virtual ~Log() = default;
};

}  // namespace base

#include "Core/Base/LogBlock.h"
#include "Core/Base/LogHtmlTag.h"
#include "Core/Base/MainLog.h"

#define ZM_LOG_STATEMENT(tag, pattern, ...)                                                    \
    ::base::LogBlock(::base::MainLog::GetInstance(), pattern, __FILE__, __DATE__ " " __TIME__, \
                     __PRETTY_FUNCTION__, __LINE__)                                            \
        .SetTag(tag)                                                                           \
        .Feed(__VA_ARGS__)

// A plain entry (a div with an empty class in the HTML log).
#define ZM_LOG(pattern, ...) ZM_LOG_STATEMENT(::base::LogHtmlTag(), pattern __VA_OPT__(, ) __VA_ARGS__)
// An entry in a div of the class "block".
#define ZM_LOG_BLOCK(pattern, ...) \
    ZM_LOG_STATEMENT(::base::LogHtmlBlockTag(), pattern __VA_OPT__(, ) __VA_ARGS__)
