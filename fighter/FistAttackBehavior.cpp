/*
 * Empty bodies let a derived behaviour override just the handlers it needs.
 */
#include "fighter/FistAttackBehavior.h"

void FistAttackBehavior::onStateEnter(engine::Animator& animator) {}

void FistAttackBehavior::onStateUpdate(engine::Animator& animator) {}

void FistAttackBehavior::onStateExit(engine::Animator& animator) {}
