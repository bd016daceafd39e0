/*
 * Parses one XML text, keeps its "features" element and answers typed lookups by walking the
 * "feature" children below it. Each typed getter goes through findAttribute and that through
 * findFeature, so a failure at either step arrives as one null, which the getter turns into its
 * default. The parsed document has to stay alive as long as the object, because mFeatures and the
 * returned elements and attribute texts point into it.
 */
#include "Source/TD/TDConfig.h"

#include <cstring>

#include "Core/Base/ParseNumber.h"
#include "Core/File/FileFunctions.h"

TDFeatureFlags gFeatureFlags;

namespace td {

bool ParseXmlBool(const char* text) {
    if (text == nullptr) return false;
    // The match is exact and case-sensitive; other spellings go on to the integer reading.
    if (std::strcmp(text, "true") == 0) return true;
    return base::ParseInt(text) != 0;  // a leading integer, as a "%d" reading sees it ("7px" is true)
}

}  // namespace td

TDConfig* TDConfig::instance() {
    static TDConfig config;  // lives until exit; nothing else refers to it at teardown
    if (!config.mTried) config.load();
    return &config;
}

TDConfig::TDConfig() = default;

void TDConfig::load() {
    if (mTried) return;
    loadFromText(file::ReadTextFile(u"td/config.xml"));
}

void TDConfig::loadFromText(const std::string& text) {
    if (mTried) return;
    // Set before parsing, so a failed attempt counts as the one attempt and instance() does not
    // read the file again on each call.
    mTried = true;
    if (text.empty() || mDocument.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return;
    const tinyxml2::XMLElement* config = mDocument.FirstChildElement("config");
    if (config == nullptr) return;
    // May be null while mLoaded still becomes true, which is why findFeature tests both.
    mFeatures = config->FirstChildElement("features");
    mLoaded = true;
}

const tinyxml2::XMLElement* TDConfig::findFeature(const char* name) const {
    if (!mLoaded || mFeatures == nullptr || name == nullptr) return nullptr;
    for (const tinyxml2::XMLElement* e = mFeatures->FirstChildElement("feature"); e != nullptr;
         e = e->NextSiblingElement("feature")) {
        const char* featureName = e->Attribute("name");
        // With duplicate names the first one in document order wins; a feature without a name
        // attribute is skipped.
        if (featureName != nullptr && std::strcmp(featureName, name) == 0) return e;
    }
    return nullptr;
}

const char* TDConfig::findAttribute(const char* feature, const char* attribute) const {
    const tinyxml2::XMLElement* e = findFeature(feature);
    return e != nullptr ? e->Attribute(attribute) : nullptr;
}

bool TDConfig::getBool(const char* feature, const char* attribute) const {
    return td::ParseXmlBool(findAttribute(feature, attribute));
}

float TDConfig::getFloat(const char* feature, const char* attribute) const {
    const char* value = findAttribute(feature, attribute);
    return value != nullptr ? base::ParseFloat(value) : 0.0f;
}

std::string TDConfig::getString(const char* feature, const char* attribute) const {
    const char* value = findAttribute(feature, attribute);
    return value != nullptr ? std::string(value) : std::string();
}

void TDConfig::readStartupFeatures(TDFeatureFlags& flags) const {
    // A missing effect_immunity leaves the two values already in flags untouched, while the
    // features below are overwritten with false when they are missing.
    if (findFeature("effect_immunity") != nullptr) {
        flags.effectImmunity = getBool("effect_immunity", "is_active");
        flags.effectImmunityDelay = getFloat("effect_immunity", "delay");
    }
    flags.autoDifficult = getBool("auto_difficult", "is_active");
    flags.editionHd = getBool("edition_hd", "is_active");
    flags.premiumPointsTowerBuy = getBool("premium_points_tower_buy", "is_active");
    flags.premiumPointsTowerUpgrade = getBool("premium_points_tower_upgrade", "is_active");
    flags.publisherUrl = getBool("publisher_url", "is_active");
    flags.publisherUrlOpenOnStart = getBool("publisher_url", "open_on_start");
    flags.publisherUrlOpenOnClose = getBool("publisher_url", "open_on_close");
    flags.resetUpgrades = getBool("reset_upgrades", "is_active");
    flags.resetUpgradesIsFree = getBool("reset_upgrades", "is_free");
    flags.singleProfile = getBool("single_profile", "is_active");
    flags.spellReload = getBool("spell_reload", "is_active");
    flags.wideScreenMode = getBool("wide_screen_mode", "is_active");
}
