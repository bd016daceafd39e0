#pragma once
// The feature configuration "td/config.xml": read once, then answers lookups by
// feature and attribute name. A missing or broken file is no error: every
// lookup then answers false, 0 or "".
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "Source/TD/TDFeatureFlags.h"

class TDConfig {
public:
    // The one configuration; the first call reads "td/config.xml" through the file manager.
    static TDConfig* instance();

    TDConfig();

    // Parses the text of a configuration file; reading happens once, later calls do nothing.
    void loadFromText(const std::string& text);
    void load();

    bool isLoaded() const { return mLoaded; }

    bool getBool(const char* feature, const char* attribute) const;
    float getFloat(const char* feature, const char* attribute) const;
    std::string getString(const char* feature, const char* attribute) const;
    const tinyxml2::XMLElement* findFeature(const char* name) const;

    void readStartupFeatures(TDFeatureFlags& flags) const;
    void readStartupFeatures() const { readStartupFeatures(gFeatureFlags); }

private:
    const char* findAttribute(const char* feature, const char* attribute) const;

    bool mTried = false;
    bool mLoaded = false;
    tinyxml2::XMLDocument mDocument;
    const tinyxml2::XMLElement* mFeatures = nullptr;
};

namespace td {
// How the game's XML readers take a boolean attribute: true for a leading
// integer other than 0 or exactly "true"; null and any other text are false.
bool ParseXmlBool(const char* text);
}  // namespace td
