#pragma once
// One writer's copy of a log statement: the formatted message between the
// tag's prefix and suffix, and the statement's source position (recorded, not
// written).
#include <cstdint>

#include "Core/Base/LogOutput.h"
#include "Core/Base/String.h"
#include "Core/Base/TextFormat.h"

namespace base {

class LogBlockEntry {
public:
    // html: the message is escaped for an HTML page before it is written.
    LogBlockEntry(const WString& pattern, LogOutput* output, bool html, const char* file,
                  const char* timestamp, const char* function, std::int32_t line);

    TextFormat<char16_t>& GetFormat() { return mFormat; }
    bool IsHtml() const { return mHtml; }
    WString& Prefix() { return mPrefix; }
    WString& Suffix() { return mSuffix; }
    const String& GetFile() const { return mFile; }
    const String& GetTimestamp() const { return mTimestamp; }
    const String& GetFunction() const { return mFunction; }
    std::int32_t GetLine() const { return mLine; }

    // Flushes the pattern's tail and writes prefix + message + suffix in one Write.
    void Close();

    // "&", "<", ">" and quotation marks as character references.
    static WString EscapeHtml(const WString& text);

private:
    TextFormat<char16_t> mFormat;
    LogOutput* mOutput;
    bool mHtml;
    WString mPrefix;
    WString mSuffix;
    String mFile;
    String mTimestamp;
    String mFunction;
    std::int32_t mLine;
};

}  // namespace base
