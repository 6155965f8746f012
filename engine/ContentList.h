#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Handle.h"

namespace engine {

class Sprite;
class AudioClip;
class Text;

/// The pictures, clips and texts a scene's objects may show or play, gathered so they can be made before
/// the scene's first frame (texts: soon after it). Each is listed once, in the order first added; null
/// entries are ignored.
class ContentList {
public:
    void add(const std::shared_ptr<Sprite>& sprite) {
        if (sprite && m_seen.insert(sprite.get()).second) m_sprites.push_back(sprite);
    }
    /// Adds a picture that is drawn whole at w x h screen pixels, so a load may make it at that size.
    void addDrawnAt(const std::shared_ptr<Sprite>& sprite, int w, int h) {
        add(sprite);
        if (sprite) m_drawnAt.emplace(sprite.get(), std::pair<int, int>{w, h});
    }
    void add(const std::shared_ptr<AudioClip>& clip) {
        if (clip && m_seen.insert(clip.get()).second) m_clips.push_back(clip);
    }
    void add(const Ref<Text>& text) {
        if (text && m_seen.insert(text.get()).second) m_texts.push_back(text);
    }
    /// Adds every entry of a container of sprites or clips.
    template <class Range>
    void addAll(const Range& range) {
        for (const auto& entry : range) add(entry);
    }

    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return m_sprites; }
    const std::vector<std::shared_ptr<AudioClip>>& clips() const { return m_clips; }
    const std::vector<Ref<Text>>& texts() const { return m_texts; }
    /// The size addDrawnAt() gave first for that picture; {0, 0} for none.
    std::pair<int, int> drawnAt(const Sprite* sprite) const {
        const auto it = m_drawnAt.find(sprite);
        return it == m_drawnAt.end() ? std::pair<int, int>{0, 0} : it->second;
    }
    bool empty() const { return m_sprites.empty() && m_clips.empty() && m_texts.empty(); }

private:
    std::vector<std::shared_ptr<Sprite>> m_sprites;
    std::vector<std::shared_ptr<AudioClip>> m_clips;
    std::vector<Ref<Text>> m_texts;
    std::unordered_set<const void*> m_seen;
    std::unordered_map<const Sprite*, std::pair<int, int>> m_drawnAt;
};

}  // namespace engine
