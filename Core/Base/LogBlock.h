#pragma once
// One log statement: a formatter per writer of the main log, fed argument by
// argument, written to every output when the statement ends (HTML writers
// first, then text writers). Made by the ZM_LOG macros (Core/Base/Log.h).
#include <cstdint>
#include <list>

#include "Core/Base/LogBlockEntry.h"
#include "Core/Base/LogHtmlTag.h"
#include "Core/Base/String.h"

namespace base {

class MainLog;

class LogBlock {
public:
    LogBlock(MainLog* log, const char16_t* pattern, const char* file, const char* timestamp,
             const char* function, std::int32_t line);
    LogBlock(MainLog* log, const WString& pattern, const char* file, const char* timestamp,
             const char* function, std::int32_t line);
    LogBlock(const LogBlock&) = delete;
    LogBlock& operator=(const LogBlock&) = delete;
    // Writes every entry: HTML ones in order, then text ones.
    ~LogBlock();

    // HTML entries only: prefix = the tag's opening, suffix = its closing
    // followed by the previous suffix.
    LogBlock& SetTag(const LogHtmlTag& tag);

    LogBlock& operator%(std::int32_t value);
    LogBlock& operator%(std::uint32_t value);
    LogBlock& operator%(const WString& text);
    LogBlock& operator%(const char16_t* text);

    // Feeds its arguments in order (what the ZM_LOG macros use).
    LogBlock& Feed() { return *this; }
    template <typename First, typename... Rest>
    LogBlock& Feed(const First& first, const Rest&... rest) {
        *this % first;
        return Feed(rest...);
    }

    std::list<LogBlockEntry>& GetHtmlEntries() { return mHtmlEntries; }
    std::list<LogBlockEntry>& GetTextEntries() { return mTextEntries; }

private:
    void Init(MainLog* log, const WString& pattern, const char* file, const char* timestamp,
              const char* function, std::int32_t line);

    std::list<LogBlockEntry> mHtmlEntries;
    std::list<LogBlockEntry> mTextEntries;
};

}  // namespace base
