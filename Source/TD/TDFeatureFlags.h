#pragma once
// The switches read once at start-up from the feature configuration; the whole
// game reads them, only TDConfig::readStartupFeatures writes them.
struct TDFeatureFlags {
    bool autoDifficult = false;
    bool editionHd = false;
    bool effectImmunity = true;  // on while the configuration does not mention it
    float effectImmunityDelay = 2.0f;
    bool premiumPointsTowerBuy = false;
    bool premiumPointsTowerUpgrade = false;
    bool publisherUrl = false;
    bool publisherUrlOpenOnStart = false;
    bool publisherUrlOpenOnClose = false;
    bool resetUpgrades = false;
    bool resetUpgradesIsFree = false;
    bool singleProfile = false;
    bool spellReload = false;
    bool wideScreenMode = false;
};

extern TDFeatureFlags gFeatureFlags;
