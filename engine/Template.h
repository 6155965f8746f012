#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

/// A named recipe for an object tree. Instantiating it builds a fresh tree named "<name>(Clone)".
struct Template {
    std::string name;
    /// Fills the root (already named, positioned and rotated) with children and components.
    std::function<void(GameObject& root)> build;
};

using TemplateRef = std::shared_ptr<const Template>;

/// Makes a shared template from a name and a build function.
inline TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

}  // namespace engine
