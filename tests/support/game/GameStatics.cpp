/*
 * Assigns start-up values to statics spread over the game's classes, so that what one world left
 * behind does not reach the next.
 */
#include "support/game/GameStatics.h"

#include "game/ad_mediation/AppLovinMax.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/ReferenceManager.h"
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

namespace testing_support {

void ResetGameStatics() {
  // Singletons.
  ReferenceManager::Instance = {};
  ReferenceManager::CurrentLevelScript = {};
  SaveAndLoadSystem::Instance = {};
  Quillmere::SoundManager::instance = {};
  CanvasScriptSplash::instance = {};
  KvzAdsManager::_Instance = {};
  AppLovinMax::Instance = {};
  KVZ_AnalyticalManager::instance = {};
  // Switches and settings.
  ReferenceManager::CurrentLevel = Level::Pilot;
  KVZ_Admob::isInterstialAdPresent = false;
  KVZ_AnalyticalManager::everRegistered = false;
  FirebaseRemoteConfig::firebaseInitialized = false;
  FirebaseRemoteConfig::chainState = FirebaseRemoteConfig::ChainState::NotStarted;
  // GlobalConstant's values are put back by its own function and so are not listed here.
  GlobalConstant::ResetToDefaults();
}

}  // namespace testing_support
