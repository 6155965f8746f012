#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/UI.h"

/// Pointer press, drag and release on a UI object, handed to callbacks: for a screen whose controller
/// lives elsewhere and wants the raw pointer (dragging things about). Each callback may change the UI.
class PointerHooks : public engine::Component, public engine::PointerHandler {
public:
    std::function<void(const engine::PointerEvent&)> onDown;
    std::function<void(const engine::PointerEvent&)> onMove;
    std::function<void(const engine::PointerEvent&, bool over)> onUp;

    void onPointerDown(const engine::PointerEvent& e) override {
        if (auto f = onDown) f(e);
    }
    void onDrag(const engine::PointerEvent& e) override {
        if (auto f = onMove) f(e);
    }
    void onPointerUp(const engine::PointerEvent& e, bool over) override {
        if (auto f = onUp) f(e, over);
    }
};
