/*
 * Component hooks with empty bodies, so starting and updating change no state.
 */
#include "fighter/Character.h"

void Character::start() {}

void Character::update() {}
