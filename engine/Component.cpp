/*
 * Stores named operations in one map, all as functions of a string, so callOperation() runs either
 * kind alike, while delayed calls and late starts go to the owner's world.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

void Component::setEnabled(bool on) {
    if (m_enabled == on) return;
    // Set before the calls below, so the world and the hook see the new value.
    m_enabled = on;
    if (on && m_owner) m_owner->world().reconsiderStart(*this);
    onEnableChanged();
}

void Component::registerOperation(const std::string& name, std::function<void()> op) {
    // The argument is dropped; a name registered twice keeps the later operation.
    m_operations[name] = [op = std::move(op)](const std::string&) { op(); };
}

void Component::registerOperation(const std::string& name, std::function<void(const std::string&)> op) {
    m_operations[name] = std::move(op);
}

bool Component::hasOperation(const std::string& name) const { return m_operations.count(name) != 0; }

bool Component::callOperation(const std::string& name, const std::string& argument) {
    auto it = m_operations.find(name);
    if (it == m_operations.end()) return false;
    // Copy: the operation may register or replace operations while it runs.
    auto op = it->second;
    op(argument);
    return true;
}

void Component::invoke(const std::string& name, float delaySeconds) {
    // Checked now, so a name registered only later is not scheduled.
    if (!hasOperation(name)) {
        debugLogOnce("invoke:" + name, "no operation named '" + name + "' on " + gameObject().name());
        return;
    }
    gameObject().world().scheduleInvoke(*this, name, delaySeconds);
}

void Component::cancelInvoke(const std::string& name) { gameObject().world().cancelInvoke(*this, name); }

}  // namespace engine
