// The game: the engine's process entry with the game's application.
#include "Core/App/ApplicationMain.h"
#include "Source/TD/Game.h"

ZM_APPLICATION_MAIN(Game)
