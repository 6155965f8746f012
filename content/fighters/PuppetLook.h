#pragma once

#include <string>

#include "engine/Math.h"

namespace content {

using engine::Color;

/// Bone lengths and widths of a puppet, world units (a fighter stands about 4 units tall).
struct PuppetBuild {
    float thigh = 0.98f, shin = 0.92f, ankle = 0.10f, footLength = 0.36f;
    float upperArm = 0.74f, forearm = 0.66f, fist = 0.11f;
    float pelvisHeight = 0.26f, torsoLength = 1.05f, neck = 0.12f, headHeight = 0.56f, headWidth = 0.46f;
    float shoulderDrop = 0.14f;
    float shoulderWidth = 0.36f, chestWidth = 0.34f, waistWidth = 0.25f, hipWidth = 0.28f;
    float armWidth = 0.105f, legWidth = 0.15f;

    /// Height of the hip joint above the floor with straight legs.
    float hipHeight() const { return thigh + shin + ankle; }
    /// Standing height, head top to sole.
    float height() const { return hipHeight() + pelvisHeight + torsoLength + neck + headHeight; }
};

enum class Garment { Gi, Tunic, Tank, Bare, Vest, Robe, Suit, Jacket, Armor };
enum class HairStyle { Bald, Short, Spiky, Ponytail, Mohawk, Long, Buns, Braid, Bangs };
enum class Headgear { None, Headband, Hood, Helmet, Turban, Beret, Circlet };

/// Everything that makes one fighter look like itself; the puppet art and the portrait read only this.
struct PuppetLook {
    int index = 0;
    std::string name;
    PuppetBuild build;
    Color skin{230, 190, 150, 255};
    Color primary{200, 40, 45, 255};    ///< the fighter's own colour pair: main garment colour
    Color secondary{240, 240, 240, 255};  ///< and its companion (belt, trim, sash)
    Color hair{30, 25, 25, 255};
    Color pants{240, 240, 240, 255};
    Color shoes{50, 40, 35, 255};
    Color eyes{40, 30, 30, 255};
    Garment garment = Garment::Gi;
    HairStyle hairStyle = HairStyle::Short;
    Headgear headgear = Headgear::None;
    bool longPants = true;
    bool boots = false;
    bool bareFeet = true;
    bool gloves = false;       ///< boxing gloves
    bool wraps = false;        ///< hand wraps in the secondary colour
    bool beard = false;
    bool shoulderPads = false;
    bool belt = true;
    bool sash = false;         ///< a sash with tails at the belt, secondary colour
    bool cape = false;
    bool aura = false;
    bool glowEyes = false;
    bool mask = false;         ///< face mask over mouth and nose (headgear colour)
};

}  // namespace content
