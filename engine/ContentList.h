#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class Sprite;
class AudioClip;

/// The pictures and clips a scene's objects may show or play, gathered so they can be made before the
/// scene's first frame. Each is listed once, in the order first added; null entries are ignored.
class ContentList {
public:
    void add(const std::shared_ptr<Sprite>& sprite) {
        if (sprite && m_seen.insert(sprite.get()).second) m_sprites.push_back(sprite);
    }
    void add(const std::shared_ptr<AudioClip>& clip) {
        if (clip && m_seen.insert(clip.get()).second) m_clips.push_back(clip);
    }
    /// Adds every entry of a container of sprites or clips.
    template <class Range>
    void addAll(const Range& range) {
        for (const auto& entry : range) add(entry);
    }

    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return m_sprites; }
    const std::vector<std::shared_ptr<AudioClip>>& clips() const { return m_clips; }
    bool empty() const { return m_sprites.empty() && m_clips.empty(); }

private:
    std::vector<std::shared_ptr<Sprite>> m_sprites;
    std::vector<std::shared_ptr<AudioClip>> m_clips;
    std::unordered_set<const void*> m_seen;
};

}  // namespace engine
