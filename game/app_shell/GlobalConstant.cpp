/*
 * Defines the process-wide configuration that the ads facade reads, starting from the build
 * settings. Most values are plain statics that live only as long as the process, while the rate-us
 * and privacy links go through the preferences on every read and write. KvzAdsManager copies the
 * unit ids and the priority when it initialises, so they must be written before that; a later
 * write reaches the drivers only through another Init.
 */
#include "game/app_shell/GlobalConstant.h"

#include "BuildSettings.h"
#include "engine/device/Preferences.h"

int GlobalConstant::adTimer = 0;
bool GlobalConstant::isLogger = true;
// Read on each ad request rather than copied, so a change applies from the next request on.
bool GlobalConstant::AdsON = true;
bool GlobalConstant::ShowAppOpen = false;
bool GlobalConstant::ISMAXON = false;
// The three floors of a format start with the same test id, so until they are overwritten,
// stepping down a floor requests the same unit again.
std::string GlobalConstant::KVZ_Admob_Inter_IdHigh = build_settings::kAdmobInterstitialTestId;
std::string GlobalConstant::MoreGamesLink = build_settings::kMoreGamesLink;
std::string GlobalConstant::KVZ_Admob_Inter_IdMid = build_settings::kAdmobInterstitialTestId;
std::string GlobalConstant::KVZ_Admob_Inter_IdLow = build_settings::kAdmobInterstitialTestId;
std::string GlobalConstant::KVZ_Admob_Rewarded_Id_Mid = build_settings::kAdmobRewardedTestId;
std::string GlobalConstant::KVZ_Admob_Rewarded_Id_High = build_settings::kAdmobRewardedTestId;
std::string GlobalConstant::KVZ_Admob_Rewarded_Id_Simple = build_settings::kAdmobRewardedTestId;
std::string GlobalConstant::KVZ_Admob_AppOpen_Id_Low = build_settings::kAdmobAppOpenTestId;
std::string GlobalConstant::KVZ_Admob_AppOpen_Id_Mid = build_settings::kAdmobAppOpenTestId;
std::string GlobalConstant::KVZ_Admob_AppOpen_IdHigh = build_settings::kAdmobAppOpenTestId;
std::string GlobalConstant::KVZ_Admob_Banner_Simple = build_settings::kAdmobBannerTestId;
std::string GlobalConstant::KVZ_Admob_Banner_MID = build_settings::kAdmobBannerTestId;
std::string GlobalConstant::KVZ_Admob_Banner_HIGH = build_settings::kAdmobBannerTestId;
// Separate from the KvzAdsManager members of the same names; writing one does not change the
// other.
bool GlobalConstant::_isBannerShowing = false;
bool GlobalConstant::_isBannerReady = false;
bool GlobalConstant::_isFlooringBannerReady = false;
bool GlobalConstant::_isFlooringBannerShowing = false;
bool GlobalConstant::isMRecShowing = false;
KvzAdsManager::AdPriority GlobalConstant::adPriority = KvzAdsManager::AdPriority::Admob;
std::string GlobalConstant::MaxSdkKey = build_settings::kMaxSdkKey;
std::string GlobalConstant::InterstitialAdUnitId = build_settings::kInterstitialAdUnitId;
std::string GlobalConstant::RewardedAdUnitId = build_settings::kRewardedAdUnitId;

namespace {
// These strings, spelling included, are the storage keys: changing one would leave values already
// stored under the old key unread.
constexpr const char* kRateUsKey = "RateUsLink";
constexpr const char* kPrivacyKey = "PrivacyPoliciesLInk";
}  // namespace

std::string GlobalConstant::RateUsLink() { return engine::Preferences::Get().GetString(kRateUsKey, ""); }

void GlobalConstant::RateUsLink(std::string_view value) { engine::Preferences::Get().SetString(kRateUsKey, value); }

std::string GlobalConstant::PrivacyPoliciesLInk() {
  // The build's link answers only while nothing is stored under the key; RateUsLink falls back to
  // an empty string instead.
  return engine::Preferences::Get().GetString(kPrivacyKey, build_settings::kPrivacyPoliciesLInk);
}

void GlobalConstant::PrivacyPoliciesLInk(std::string_view value) { engine::Preferences::Get().SetString(kPrivacyKey, value); }

// Bypasses the preferences, so it gives the build's link even after another has been stored.
std::string_view GlobalConstant::DefaultPrivacyPoliciesLink() { return build_settings::kPrivacyPoliciesLInk; }

void GlobalConstant::RewardedAdsWatched(const std::function<void()>& ac) {
  // Calling an empty std::function throws std::bad_function_call, so a missing callback is
  // skipped.
  if (ac) ac();
}

// Repeats the initial values above by hand: a new static or a changed default must be entered in
// both places, or a reset leaves a different state than a fresh start. The two links held in the
// preferences keep their stored values.
void GlobalConstant::ResetToDefaults() {
  adTimer = 0;
  isLogger = true;
  AdsON = true;
  ShowAppOpen = false;
  ISMAXON = false;
  KVZ_Admob_Inter_IdHigh = KVZ_Admob_Inter_IdMid = KVZ_Admob_Inter_IdLow = build_settings::kAdmobInterstitialTestId;
  KVZ_Admob_Rewarded_Id_Mid = KVZ_Admob_Rewarded_Id_High = KVZ_Admob_Rewarded_Id_Simple = build_settings::kAdmobRewardedTestId;
  KVZ_Admob_AppOpen_Id_Low = KVZ_Admob_AppOpen_Id_Mid = KVZ_Admob_AppOpen_IdHigh = build_settings::kAdmobAppOpenTestId;
  KVZ_Admob_Banner_Simple = KVZ_Admob_Banner_MID = KVZ_Admob_Banner_HIGH = build_settings::kAdmobBannerTestId;
  MoreGamesLink = build_settings::kMoreGamesLink;
  _isBannerShowing = _isBannerReady = _isFlooringBannerReady = _isFlooringBannerShowing = isMRecShowing = false;
  adPriority = KvzAdsManager::AdPriority::Admob;
  MaxSdkKey = build_settings::kMaxSdkKey;
  InterstitialAdUnitId = build_settings::kInterstitialAdUnitId;
  RewardedAdUnitId = build_settings::kRewardedAdUnitId;
}
