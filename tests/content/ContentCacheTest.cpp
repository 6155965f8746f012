// The process-wide picture caches: one sprite per thing drawn, with the same pixels as a fresh draw, and
// drawn again identically once the renderer has taken them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "content/arena/ArenaArt.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/PuppetSprites.h"
#include "content/ui/MatchArt.h"
#include "engine/SdlRenderContext.h"

using content::MatchArt;
using content::PartSprite;

namespace {

TEST(PictureCache, PuppetPartsMatchAFreshRasterizingAndAreSharedByEveryUser) {
    const content::PuppetLook& look = content::fighterLook(7);
    const content::PartSpriteSet& parts = content::puppetPartSprites(look);
    // Compares addresses: the second call must return the very same set, not an equal copy.
    EXPECT_EQ(&parts, &content::puppetPartSprites(look));
    const content::PuppetSprites fresh = content::buildPuppetSprites(look);
    for (PartSprite part : {PartSprite::Torso, PartSprite::HeadNeutral, PartSprite::FootF}) {
        const engine::SpriteRef& sprite = parts[static_cast<size_t>(part)];
        // Stops before the sprite is dereferenced below.
        ASSERT_TRUE(sprite) << content::partSpriteName(part);
        const content::PartPicture& expected = fresh[part];
        EXPECT_EQ(sprite->pixels().rgba, expected.pixels.rgba) << content::partSpriteName(part);
        EXPECT_FLOAT_EQ(sprite->pivot().x, expected.pivot01().x);
        EXPECT_FLOAT_EQ(sprite->pivot().y, expected.pivot01().y);
    }
    // Parts the look does not have are no sprite at all, as before.
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i] == nullptr, fresh.parts[i].pixels.empty()) << content::partSpriteName(PartSprite(i));
}

TEST(PictureCache, MatchArtGivesOneSpriteAndRedrawsTheSamePixelsAfterTheUpload) {
    const engine::SpriteRef background = MatchArt::background(5);
    EXPECT_EQ(background, MatchArt::background(5));
    EXPECT_EQ(MatchArt::panel(300, 200), MatchArt::panel(300, 200));
    // A panel only 10 pixels taller must be a sprite of its own, so the size has to be part of
    // what tells panels apart.
    EXPECT_NE(MatchArt::panel(300, 200), MatchArt::panel(300, 210));

    const engine::Pixmap fresh = content::arenaBackground(5, static_cast<int>(content::ArenaLayout::kArtWidthPx),
                                                          static_cast<int>(content::ArenaLayout::kArtHeightPx));
    EXPECT_EQ(background->pixels().rgba, fresh.rgba);

    const engine::SpriteRef button = MatchArt::buttonFace(320, 130, true);
    // Copied by value, since the sprite is expected to give up its pixels once the texture exists.
    const std::vector<std::uint8_t> before = button->pixels().rgba;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // A software renderer draws into the surface, so the test needs no window.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        engine::SdlRenderContext ctx(renderer);
        // Asking for the texture is what makes the sprite release its pixels. The next two lines
        // depend on that order: first that the pixels are gone, then that pixels() brings back the
        // same bytes.
        ASSERT_NE(button->texture(renderer), nullptr);
        EXPECT_FALSE(button->holdsPixels());
        EXPECT_EQ(button->pixels().rgba, before);
    }
    // The context's scope has ended by now, so it goes before the renderer it uses, and the
    // surface goes last because the renderer draws into it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
