#pragma once

#include <functional>
#include <utility>

#include "engine/Handle.h"

namespace ui {

/// A button callback that runs `handler` on the controller while it lives (nothing once it has ended),
/// so a control never calls into a controller of a scene that is gone.
template <class T>
std::function<void()> call(engine::Ref<T> controller, void (T::*handler)()) {
    return [controller, handler] {
        if (T* c = controller.get()) (c->*handler)();
    };
}

/// The same for a handler that takes one argument, bound here (`ActivateFighter(3)`).
template <class T, class A>
std::function<void()> call(engine::Ref<T> controller, void (T::*handler)(A), A argument) {
    return [controller, handler, argument] {
        if (T* c = controller.get()) (c->*handler)(argument);
    };
}

}  // namespace ui
