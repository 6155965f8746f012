#pragma once

#include <memory>
#include <vector>

#include "engine/Template.h"

namespace engine {
struct AnimatorController;
class GameObject;
}  // namespace engine

/// The fifteen fighter templates, index = roster index, each named by its roster name.
std::vector<engine::TemplateRef> makeFighterTemplates();

/// The template of fighter `index` (0..14); an index outside the roster logs and gives fighter 0.
engine::TemplateRef makeFighterTemplate(int index);

/// The projectile "<Name>Wep" of fighter `index`; null for the fighters who hold their weapon (NiaRo, WilBro).
engine::TemplateRef makeWeaponTemplate(int index);

/// The effects every fighter shows: three hit sparks (projectile, fist, leg), the block burst, the special
/// fighter's projectile burst. Built once.
struct FighterEffectTemplates {
    std::vector<engine::TemplateRef> hit;
    engine::TemplateRef block;
    engine::TemplateRef fex;
};
const FighterEffectTemplates& fighterEffectTemplates();

/// The animation state machine every fighter shares: the parameters, the states of the shared clips and
/// their transitions. Built once.
std::shared_ptr<const engine::AnimatorController> fighterAnimatorController();

/// The visual side of fighter `index` on its root: the puppet drawing. Kept apart from the rules so the
/// art can change without touching the templates.
void attachFighterVisual(engine::GameObject& root, int index);
