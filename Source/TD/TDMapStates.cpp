// The level controller's game states: the speed buttons and the level intro.
#include "Source/TD/TDMap.h"

void TDMap::updateSpeedButtons() {}

void TDMap::showLevelIntro() {}
