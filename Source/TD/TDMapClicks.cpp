// The level controller's click dispatch by game state.
#include "Source/TD/TDMap.h"

void TDMap::onClick(int, int) {}
