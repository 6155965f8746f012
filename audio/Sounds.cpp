#include "audio/Sounds.h"

#include <string>

#include "content/sound/SynthCatalogue.h"
#include "content/sound/SynthPrefetch.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/ContentList.h"

void Sounds::awake() {
    // A Ref reads empty once its object has ended, so a bank left from an earlier load counts as empty.
    if (!instance) instance = this;
}

engine::ClipRef Sounds::clipByName(const std::string& field) const {
    if (field == "womanHit") return womanHit;
    if (field == "manHit") return manHit;
    if (field == "background") return background;
    if (field == "zaroviaBackground") return zaroviaBackground;
    if (field == "punch0") return punch[0];
    if (field == "punch1") return punch[1];
    if (field == "punch2") return punch[2];
    if (field == "throww") return throww;
    if (field == "broke") return broke;
    if (field == "aplause") return aplause;
    if (field == "menu") return menu;
    if (field == "gunshot") return gunshot;
    if (field == "block") return block;
    if (field == "specialme") return specialme;
    if (field == "specialai") return specialai;
    if (field == "lose") return lose;
    if (field == "results") return results;
    return nullptr;
}

bool Sounds::soundOn() {
    return !SettingsStore::HasKey(StoredKeys::soundOFFON) || SettingsStore::GetString(StoredKeys::soundOFFON) == StoredKeys::on;
}

void Sounds::collectContent(engine::ContentList& out) const {
    // With sound off the match plays none of them. The two fight pieces are left to the match controller,
    // which knows the one it will play.
    if (!soundOn()) return;
    out.addAll(punch);
    out.add(broke);
    out.add(aplause);
    out.add(block);
    out.add(specialme);
    out.add(specialai);
    out.add(lose);
    // Made on a worker of its own while the match runs (not waited for by the load).
    out.add(results);
}

void Sounds::fillWithSynthesizedClips() {
    using content::SynthCatalogue;
    womanHit = SynthCatalogue::clip("womanHit");
    manHit = SynthCatalogue::clip("manHit");
    background = SynthCatalogue::clip("background");
    zaroviaBackground = SynthCatalogue::clip("zaroviaBackground");
    for (size_t i = 0; i < punch.size(); ++i) punch[i] = SynthCatalogue::clip("punch" + std::to_string(i));
    throww = SynthCatalogue::clip("throww");
    broke = SynthCatalogue::clip("broke");
    aplause = SynthCatalogue::clip("aplause");
    menu = SynthCatalogue::clip("menu");
    gunshot = SynthCatalogue::clip("gunshot");
    block = SynthCatalogue::clip("block");
    specialme = SynthCatalogue::clip("specialme");
    specialai = SynthCatalogue::clip("specialai");
    lose = SynthCatalogue::clip("lose");
    // One clip for the process: made once, from the first fight on, beside the play.
    static const engine::ClipRef* resultsLoop =
        new engine::ClipRef(content::SynthPrefetch::clip("results", "results"));
    results = *resultsLoop;
}
