#include "audio/Sounds.h"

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
    return nullptr;
}
