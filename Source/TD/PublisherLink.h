#pragma once
// The publisher's link: the Internet shortcut "play.url" of the data folder,
// whose "URL=" line names a web page. Only http and https links are opened,
// in the user's browser, never through a shell; anything else is refused
// with a line in the log.
#include <cstdint>
#include <string>

class PublisherLink {
public:
    static constexpr const char16_t* kFileName = u"play.url";
    // A shortcut is a few lines; a bigger file is not one.
    static constexpr std::uint32_t kMaxFileBytes = 64 * 1024;

    // The link of a shortcut's text: the value of its first "URL=" line (the
    // key in any case), when it is an http or https link without blanks or
    // control characters; empty otherwise.
    static std::string readUrl(const std::string& text);
    // Opens the link of "play.url" when the data folder has one; nothing
    // happens without the file.
    static void open();
};
