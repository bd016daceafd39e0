/*
 * Reads child elements into a map from name to float, which get() and value() then look up.
 */
#include "Source/TD/TDAttributeSet.h"

#include <tinyxml2.h>

#include "Source/TD/TDSheetValues.h"

TDAttributeSet::TDAttributeSet(const tinyxml2::XMLElement* element) {
    if (element == nullptr) return;
    for (const tinyxml2::XMLElement* e = element->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        mValues[name != nullptr ? name : ""] = td::SheetFloat(e->Attribute("value"));
    }
}

// operator[] inserts a missing name with 0, so a mere read can grow the map that values() hands
// out.
float TDAttributeSet::get(const std::string& name) { return mValues[name]; }

float TDAttributeSet::value(const std::string& name) const {
    const auto it = mValues.find(name);
    return it != mValues.end() ? it->second : 0.0f;
}
