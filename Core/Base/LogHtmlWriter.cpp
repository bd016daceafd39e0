/*
 * Frames an output's text as one HTML page: construction writes the markup up to the opening body
 * tag, destruction the closing tags. Text in between goes to the output itself, obtained from
 * GetOutput, so this object must outlive those writes. With a null output neither end writes
 * anything.
 */
#include "Core/Base/LogHtmlWriter.h"

namespace base {

const char16_t* LogHtmlWriter::GetHeader() {
    // The content is UTF-8, and the page says so.
    return u"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
           u"<meta http-equiv=Content-Language content=ru><style>\n"
           u"body {font-family:verdana;}\n"
           u"hr { size:1px;color:000000 }\n"
           u"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
           u"background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
           u"span.info { color:000000; }\n"
           u"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;"
           u"margin-bottom:5px; }\n"
           u"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;"
           u"background:#DDDDDD;}\n"
           u"</style></head>\n"
           u"<body>\n";
}

LogHtmlWriter::LogHtmlWriter(LogOutput* output) : mOutput(output) {
    if (mOutput != nullptr) mOutput->Write(GetHeader());
}

LogHtmlWriter::~LogHtmlWriter() {
    // Must come before the delete below, since the output still has to take this text.
    if (mOutput != nullptr) mOutput->Write(u"</body></html>");
    delete mOutput;
}

}  // namespace base
