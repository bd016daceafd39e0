/*
 * Fans one log statement out to the writers of the main log. Construction makes one entry per
 * writer, each with its own formatter, and every argument is fed to all of them. Nothing is
 * written until the destructor closes the entries, so the tag and arguments must be given before
 * the statement ends. Entries keep plain pointers to the writers' outputs, which must outlive the
 * block.
 */
#include "Core/Base/LogBlock.h"

#include "Core/Base/MainLog.h"

namespace base {

LogBlock::LogBlock(MainLog* log, const char16_t* pattern, const char* file, const char* timestamp,
                   const char* function, std::int32_t line) {
    Init(log, pattern != nullptr ? WString(pattern) : WString(), file, timestamp, function, line);
}

LogBlock::LogBlock(MainLog* log, const WString& pattern, const char* file, const char* timestamp,
                   const char* function, std::int32_t line) {
    Init(log, pattern, file, timestamp, function, line);
}

void LogBlock::Init(MainLog* log, const WString& pattern, const char* file, const char* timestamp,
                    const char* function, std::int32_t line) {
    // Without a log both lists stay empty, so feeding, tagging and closing loop over nothing.
    if (log == nullptr) return;
    for (LogHtmlWriter* writer : log->GetHtmlWriters()) {
        mHtmlEntries.emplace_back(pattern, writer->GetOutput(), /*html=*/true, file, timestamp, function,
                                  line);
    }
    for (LogTextWriter* writer : log->GetTextWriters()) {
        mTextEntries.emplace_back(pattern, writer->GetOutput(), /*html=*/false, file, timestamp, function,
                                  line);
    }
}

LogBlock::~LogBlock() {
    for (LogBlockEntry& entry : mHtmlEntries) entry.Close();
    for (LogBlockEntry& entry : mTextEntries) entry.Close();
}

LogBlock& LogBlock::SetTag(const LogHtmlTag& tag) {
    for (LogBlockEntry& entry : mHtmlEntries) {
        entry.Prefix() = tag.GetOpen();
        // The new closing goes in front of the existing suffix, so whatever was there stays after
        // it.
        entry.Suffix() = tag.GetClose() + entry.Suffix();
    }
    return *this;
}

LogBlock& LogBlock::operator%(std::int32_t value) {
    for (auto* list : {&mHtmlEntries, &mTextEntries}) {
        for (LogBlockEntry& entry : *list) entry.GetFormat() % value;
    }
    return *this;
}

LogBlock& LogBlock::operator%(std::uint32_t value) {
    for (auto* list : {&mHtmlEntries, &mTextEntries}) {
        for (LogBlockEntry& entry : *list) entry.GetFormat() % value;
    }
    return *this;
}

LogBlock& LogBlock::operator%(const WString& text) {
    for (auto* list : {&mHtmlEntries, &mTextEntries}) {
        for (LogBlockEntry& entry : *list) entry.GetFormat() % text;
    }
    return *this;
}

// A null pointer is fed as empty text, so later arguments keep their places in the pattern.
LogBlock& LogBlock::operator%(const char16_t* text) { return *this % WString(text != nullptr ? text : u""); }

}  // namespace base
