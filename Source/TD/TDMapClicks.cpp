// The level controller's click dispatch by game state.
#include "Source/TD/TDMap.h"

#include "Source/TD/TDTutorial.h"

void TDMap::onClick(int x, int y) {
    // The tutorial's message takes the click first.
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->onClick(x, y);
}
