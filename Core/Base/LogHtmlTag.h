#pragma once
#include "Core/Base/String.h"

namespace base {

// The HTML wrapper of one message; the default is a div with an empty class.
class LogHtmlTag {
public:
    LogHtmlTag() : mOpen(u"<div class=\"\">"), mClose(u"</div>") {}
    LogHtmlTag(const WString& open, const WString& close) : mOpen(open), mClose(close) {}
    const WString& GetOpen() const { return mOpen; }
    const WString& GetClose() const { return mClose; }

private:
    WString mOpen;
    WString mClose;
};

// A div of the class "block" (warnings, compiler messages).
class LogHtmlBlockTag : public LogHtmlTag {
public:
    LogHtmlBlockTag() : LogHtmlTag(u"<div class=\"block\">", u"</div>") {}
};

}  // namespace base
