/*
 * Both hooks are empty, so the component just carries its owner handle.
 */
#include "fighter/FistAttack.h"

void FistAttack::start() {}

void FistAttack::update() {}
