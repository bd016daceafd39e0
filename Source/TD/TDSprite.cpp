/*
 * Updates and prunes a list that owns its sprites, so erasing an entry also deletes the sprite.
 */
#include "Source/TD/TDSprite.h"

#include <algorithm>

void updateSprites(TDSpriteList& sprites, float dt) {
    std::size_t i = 0;
    // Walks by index, which stays usable if an update appends to the vector; after an erase the
    // index stays, as the next sprite has moved into it.
    while (i < sprites.size()) {
        TDSprite* sprite = sprites[i].get();
        if (sprite != nullptr) sprite->update(dt);
        if (sprite == nullptr || !sprite->isAlive()) {
            sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void removeSprite(TDSpriteList& sprites, const TDSprite* sprite) {
    auto found = std::find_if(sprites.begin(), sprites.end(),
                              [sprite](const std::unique_ptr<TDSprite>& s) { return s.get() == sprite; });
    if (found != sprites.end()) sprites.erase(found);
}
