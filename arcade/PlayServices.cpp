#include "arcade/PlayServices.h"

// Until the game-services client exists every operation does nothing.
void PlayServices::start() { signin(); }
void PlayServices::signin() {}
void PlayServices::showleaderboard() {}
void PlayServices::showAchievements() {}
void PlayServices::putscore(const std::string& id, int score) {}
void PlayServices::unlockCampaignAchivement(int x) {}
void PlayServices::unlockCharacterAchivement(const std::string& fighter) {}
