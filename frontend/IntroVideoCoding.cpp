#include "frontend/IntroVideoCoding.h"

#include "engine/Engine.h"
#include "engine/Movie.h"

#include "data/SceneNames.h"
#include "frontend/MenuScenes.h"

void IntroVideoCoding::preloadMovie() { engine::Movie::preload(kMovieFile); }

void IntroVideoCoding::start() {
    if (m_begun) return;
    m_begun = true;
    m_routine = streamvideo(movie);
    resume();
}

void IntroVideoCoding::update() {
    // A pause lasts until the end of the frame it was made in: the next step runs in a later frame. Frames
    // held by the movie run no updates, so that frame is the first one after the movie.
    if (m_routine && engine::Time::frameCount() > m_pausedInFrame) resume();
}

void IntroVideoCoding::resume() {
    m_pausedInFrame = engine::Time::frameCount();
    if (!m_routine()) m_routine = nullptr;
}

IntroVideoCoding::Routine IntroVideoCoding::streamvideo(const std::string& name) {
    return [name, step = 0]() mutable {
        switch (step++) {
            case 0:
                // Full screen over black, no controls, not cancelled by touch; a file that cannot play logs
                // and the routine goes on to the menu.
                engine::Movie::play(name);
                // The menu's music is made and the menu and the screens it leads to are drawn on idle cores
                // while the movie plays.
                MenuScenes::prefetchThemes();
                if (engine::Engine* running = engine::Engine::current())
                    running->prepareScenesAhead({SceneNames::firstScene, SceneNames::chooseACharacter,
                                                 SceneNames::chooseOponent, SceneNames::chooseBackground,
                                                 SceneNames::arcadeScene, SceneNames::introScene});
                return true;
            case 1:
                return true;
            case 2:
                engine::SceneLoader::LoadScene(SceneNames::firstScene);
                return false;
            default:
                return false;
        }
    };
}
