/*
 * Holds one output's share of a log statement and writes it as a single string on Close. The
 * constructor copies the source position strings, so the entry does not depend on the caller's
 * pointers.
 */
#include "Core/Base/LogBlockEntry.h"

#include <cstring>

namespace base {

namespace {

String Keep(const char* text, std::size_t limit) {
    if (text == nullptr) return String();
    // Stops at the terminator or the limit, so longer text is cut and no character past the limit
    // is read.
    return String(text, strnlen(text, limit));
}

}  // namespace

LogBlockEntry::LogBlockEntry(const WString& pattern, LogOutput* output, bool html, const char* file,
                             const char* timestamp, const char* function, std::int32_t line)
    : mFormat(pattern),
      mOutput(output),
      mHtml(html),
      mFile(Keep(file, 256)),
      mTimestamp(Keep(timestamp, 256)),
      mFunction(Keep(function, 2048)),
      mLine(line) {}

WString LogBlockEntry::EscapeHtml(const WString& text) {
    WString out;
    out.reserve(text.size());
    // One pass over the source keeps the added references from being escaped again: < becomes &lt;
    // and not &amp;lt;.
    for (const char16_t c : text) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out.push_back(c);
                break;
        }
    }
    return out;
}

void LogBlockEntry::Close() {
    if (mOutput == nullptr) return;
    WString message = mFormat.GetText();
    // One entry per line, also when a pattern forgot its line feed: otherwise
    // the next entry would run on from this one.
    if (message.empty() || message.back() != u'\n') message += u'\n';
    // Only the message is escaped; the prefix and suffix are markup and must go out as they are.
    mOutput->Write(mPrefix + (mHtml ? EscapeHtml(message) : message) + mSuffix);
}

}  // namespace base
