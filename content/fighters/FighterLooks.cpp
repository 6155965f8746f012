#include "content/fighters/FighterLooks.h"

#include <array>
#include <string>

#include "engine/Log.h"

namespace content {

namespace {

/// Scales a build: `tall` stretches lengths, `heavy` widens bodies and limbs.
PuppetBuild build(float tall, float heavy, float reach = 1.0f) {
    PuppetBuild b;
    b.thigh *= tall;
    b.shin *= tall;
    b.torsoLength *= tall;
    b.pelvisHeight *= tall;
    b.upperArm *= tall * reach;
    b.forearm *= tall * reach;
    b.headHeight *= 0.5f + 0.5f * tall;
    b.headWidth *= 0.6f + 0.4f * heavy;
    b.shoulderWidth *= heavy;
    b.chestWidth *= heavy;
    b.waistWidth *= 0.5f + 0.5f * heavy;
    b.hipWidth *= 0.6f + 0.4f * heavy;
    b.armWidth *= heavy;
    b.legWidth *= heavy;
    b.fist *= 0.7f + 0.3f * heavy;
    b.neck *= heavy > 1.1f ? 0.7f : 1.0f;
    return b;
}

constexpr Color rgb(int r, int g, int b) {
    return {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b), 255};
}

std::array<PuppetLook, kFighterLookCount> makeLooks() {
    std::array<PuppetLook, kFighterLookCount> L;
    const Color light = rgb(238, 196, 160), tan = rgb(206, 150, 104), brown = rgb(150, 98, 64),
                dark = rgb(104, 66, 44), pale = rgb(246, 214, 188), olive = rgb(196, 156, 110);

    // 0 BaxRun: balanced karateka, crimson gi, white headband.
    L[0].name = "BaxRun";
    L[0].build = build(1.0f, 1.0f);
    L[0].skin = light;
    L[0].primary = rgb(196, 34, 44);
    L[0].secondary = rgb(244, 240, 228);
    L[0].pants = L[0].primary;
    L[0].hair = rgb(34, 26, 24);
    L[0].hairStyle = HairStyle::Spiky;
    L[0].headgear = Headgear::Headband;

    // 1 FenZu: lean kung-fu stylist, royal blue tunic, yellow trim, queue.
    L[1].name = "FenZu";
    L[1].build = build(0.98f, 0.88f, 1.04f);
    L[1].skin = pale;
    L[1].primary = rgb(36, 72, 190);
    L[1].secondary = rgb(250, 206, 40);
    L[1].garment = Garment::Tunic;
    L[1].pants = rgb(30, 30, 40);
    L[1].shoes = rgb(20, 20, 24);
    L[1].bareFeet = false;
    L[1].hairStyle = HairStyle::Braid;
    L[1].hair = rgb(20, 20, 26);
    L[1].sash = true;

    // 2 RoxBel: lean street fighter, teal tank top, magenta leggings, red ponytail, boots.
    L[2].name = "RoxBel";
    L[2].build = build(0.97f, 0.82f, 1.05f);
    L[2].skin = tan;
    L[2].primary = rgb(24, 160, 150);
    L[2].secondary = rgb(220, 50, 150);
    L[2].garment = Garment::Tank;
    L[2].pants = L[2].secondary;
    L[2].boots = true;
    L[2].bareFeet = false;
    L[2].shoes = rgb(40, 34, 44);
    L[2].hair = rgb(200, 60, 30);
    L[2].hairStyle = HairStyle::Ponytail;
    L[2].wraps = true;
    L[2].belt = false;

    // 3 NiaRo: tall monk with a staff, saffron robe, maroon sash, shaved head.
    L[3].name = "NiaRo";
    L[3].build = build(1.06f, 0.9f);
    L[3].skin = brown;
    L[3].primary = rgb(240, 140, 20);
    L[3].secondary = rgb(124, 24, 40);
    L[3].garment = Garment::Robe;
    L[3].pants = rgb(240, 140, 20);
    L[3].hairStyle = HairStyle::Bald;
    L[3].sash = true;
    L[3].belt = false;

    // 4 VeeBrax: heavy brawler, purple vest, lime mohawk, boots.
    L[4].name = "VeeBrax";
    L[4].build = build(1.02f, 1.32f);
    L[4].skin = light;
    L[4].primary = rgb(110, 40, 160);
    L[4].secondary = rgb(150, 220, 40);
    L[4].garment = Garment::Vest;
    L[4].pants = rgb(60, 80, 120);
    L[4].hair = L[4].secondary;
    L[4].hairStyle = HairStyle::Mohawk;
    L[4].boots = true;
    L[4].bareFeet = false;
    L[4].shoes = rgb(30, 28, 30);
    L[4].shoulderPads = true;

    // 5 ZorEn: ninja, charcoal suit and hood, cyan sash and mask.
    L[5].name = "ZorEn";
    L[5].build = build(0.99f, 0.9f, 1.03f);
    L[5].skin = olive;
    L[5].primary = rgb(52, 56, 70);
    L[5].secondary = rgb(30, 200, 230);
    L[5].garment = Garment::Suit;
    L[5].pants = L[5].primary;
    L[5].headgear = Headgear::Hood;
    L[5].hairStyle = HairStyle::Bald;
    L[5].mask = true;
    L[5].sash = true;
    L[5].belt = false;
    L[5].bareFeet = false;
    L[5].shoes = rgb(36, 38, 48);
    L[5].wraps = true;

    // 6 FenZuIr: tall swordless rival, jade tunic with black, long braid.
    L[6].name = "FenZuIr";
    L[6].build = build(1.07f, 0.95f);
    L[6].skin = light;
    L[6].primary = rgb(30, 150, 90);
    L[6].secondary = rgb(26, 26, 30);
    L[6].garment = Garment::Tunic;
    L[6].pants = L[6].secondary;
    L[6].hair = rgb(70, 40, 20);
    L[6].hairStyle = HairStyle::Long;
    L[6].bareFeet = false;
    L[6].shoes = rgb(26, 26, 30);
    L[6].beard = true;

    // 7 UrbVex: heavy tall bruiser, brown leather jacket over amber shirt, beard.
    L[7].name = "UrbVex";
    L[7].build = build(1.08f, 1.28f);
    L[7].skin = tan;
    L[7].primary = rgb(110, 64, 36);
    L[7].secondary = rgb(250, 160, 30);
    L[7].garment = Garment::Jacket;
    L[7].pants = rgb(40, 44, 56);
    L[7].hair = rgb(40, 30, 26);
    L[7].hairStyle = HairStyle::Short;
    L[7].beard = true;
    L[7].boots = true;
    L[7].bareFeet = false;
    L[7].shoes = rgb(60, 40, 30);
    L[7].belt = false;

    // 8 WilBro: heavy hammer fighter, navy armour, tan fur, horned helmet, blond beard.
    L[8].name = "WilBro";
    L[8].build = build(1.03f, 1.36f);
    L[8].skin = pale;
    L[8].primary = rgb(36, 50, 110);
    L[8].secondary = rgb(200, 160, 100);
    L[8].garment = Garment::Armor;
    L[8].pants = rgb(90, 70, 50);
    L[8].hair = rgb(230, 190, 90);
    L[8].hairStyle = HairStyle::Long;
    L[8].headgear = Headgear::Helmet;
    L[8].beard = true;
    L[8].boots = true;
    L[8].bareFeet = false;
    L[8].shoes = rgb(80, 56, 36);
    L[8].shoulderPads = true;

    // 9 IbbErn: boxer, gold shorts with black trim, gloves, bare chest.
    L[9].name = "IbbErn";
    L[9].build = build(1.0f, 1.08f);
    L[9].skin = dark;
    L[9].primary = rgb(236, 180, 20);
    L[9].secondary = rgb(24, 22, 24);
    L[9].garment = Garment::Bare;
    L[9].longPants = false;
    L[9].pants = L[9].primary;
    L[9].gloves = true;
    L[9].hair = rgb(20, 16, 14);
    L[9].hairStyle = HairStyle::Short;
    L[9].bareFeet = false;
    L[9].shoes = rgb(240, 240, 240);
    L[9].boots = true;

    // 10 QuaNir: lean, sky-blue dress tunic with white, twin buns.
    L[10].name = "QuaNir";
    L[10].build = build(0.95f, 0.8f, 1.06f);
    L[10].skin = pale;
    L[10].primary = rgb(80, 170, 240);
    L[10].secondary = rgb(250, 250, 250);
    L[10].garment = Garment::Tunic;
    L[10].pants = rgb(250, 250, 250);
    L[10].hair = rgb(30, 24, 40);
    L[10].hairStyle = HairStyle::Buns;
    L[10].bareFeet = false;
    L[10].shoes = rgb(60, 90, 160);
    L[10].boots = true;

    // 11 QuaVel: lean, rose jacket with violet, long hair with bangs.
    L[11].name = "QuaVel";
    L[11].build = build(0.96f, 0.82f, 1.06f);
    L[11].skin = light;
    L[11].primary = rgb(240, 100, 150);
    L[11].secondary = rgb(90, 40, 130);
    L[11].garment = Garment::Jacket;
    L[11].pants = L[11].secondary;
    L[11].hair = rgb(250, 230, 160);
    L[11].hairStyle = HairStyle::Bangs;
    L[11].boots = true;
    L[11].bareFeet = false;
    L[11].shoes = rgb(250, 250, 250);
    L[11].belt = false;

    // 12 EzzBin: tall soldier, olive fatigues, khaki straps, beret.
    L[12].name = "EzzBin";
    L[12].build = build(1.07f, 1.1f);
    L[12].skin = brown;
    L[12].primary = rgb(96, 110, 50);
    L[12].secondary = rgb(200, 180, 120);
    L[12].garment = Garment::Suit;
    L[12].pants = rgb(80, 92, 44);
    L[12].headgear = Headgear::Beret;
    L[12].hairStyle = HairStyle::Short;
    L[12].hair = rgb(30, 24, 20);
    L[12].boots = true;
    L[12].bareFeet = false;
    L[12].shoes = rgb(50, 40, 30);
    L[12].shoulderPads = false;

    // 13 XanRue: tall desert wanderer, sand robe, turquoise turban and scarf.
    L[13].name = "XanRue";
    L[13].build = build(1.05f, 0.86f, 1.03f);
    L[13].skin = tan;
    L[13].primary = rgb(222, 196, 140);
    L[13].secondary = rgb(20, 170, 170);
    L[13].garment = Garment::Robe;
    L[13].pants = rgb(190, 160, 110);
    L[13].headgear = Headgear::Turban;
    L[13].hairStyle = HairStyle::Bald;
    L[13].mask = true;
    L[13].sash = true;
    L[13].belt = false;
    L[13].bareFeet = false;
    L[13].shoes = rgb(120, 80, 50);

    // 14 Zebrun: the special fighter: black and electric violet, cape, aura, glowing eyes, circlet.
    L[14].name = "Zebrun";
    L[14].build = build(1.05f, 1.12f);
    L[14].skin = rgb(200, 190, 210);
    L[14].primary = rgb(28, 24, 36);
    L[14].secondary = rgb(170, 80, 255);
    L[14].garment = Garment::Armor;
    L[14].pants = rgb(36, 30, 46);
    L[14].hair = rgb(235, 235, 250);
    L[14].hairStyle = HairStyle::Long;
    L[14].headgear = Headgear::Circlet;
    L[14].boots = true;
    L[14].bareFeet = false;
    L[14].shoes = rgb(24, 20, 30);
    L[14].cape = true;
    L[14].aura = true;
    L[14].glowEyes = true;
    L[14].eyes = rgb(210, 150, 255);
    L[14].shoulderPads = true;

    for (int i = 0; i < kFighterLookCount; ++i) L[i].index = i;
    return L;
}

}  // namespace

const PuppetLook& fighterLook(int index) {
    static const auto looks = makeLooks();
    if (index < 0 || index >= kFighterLookCount) {
        engine::debugLogOnce("fighterLook.range", "fighterLook: no fighter " + std::to_string(index) + ", using 0");
        return looks[0];
    }
    return looks[index];
}

}  // namespace content
