#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/ad_mediation/KvzAdsManager.h"

// The app-wide configuration store: built-in defaults (from the build's settings file),
// overwritten by remote configuration at start; two page addresses live in stored
// preferences. No instances.
class GlobalConstant {
 public:
  GlobalConstant() = delete;

  static int adTimer;
  static bool isLogger;
  static bool AdsON;
  static bool ShowAppOpen;
  static bool ISMAXON;
  static std::string KVZ_Admob_Inter_IdHigh;
  static std::string MoreGamesLink;
  static std::string KVZ_Admob_Inter_IdMid;
  static std::string KVZ_Admob_Inter_IdLow;
  static std::string KVZ_Admob_Rewarded_Id_Mid;
  static std::string KVZ_Admob_Rewarded_Id_High;
  static std::string KVZ_Admob_Rewarded_Id_Simple;
  static std::string KVZ_Admob_AppOpen_Id_Low;
  static std::string KVZ_Admob_AppOpen_Id_Mid;
  static std::string KVZ_Admob_AppOpen_IdHigh;
  static std::string KVZ_Admob_Banner_Simple;
  static std::string KVZ_Admob_Banner_MID;
  static std::string KVZ_Admob_Banner_HIGH;

 private:
  static bool _isBannerShowing;
  static bool _isBannerReady;
  static bool _isFlooringBannerReady;
  static bool _isFlooringBannerShowing;
  static bool isMRecShowing;

 public:
  static KvzAdsManager::AdPriority adPriority;
  static std::string MaxSdkKey;
  static std::string InterstitialAdUnitId;
  static std::string RewardedAdUnitId;

  // Stored in the preference "RateUsLink"; empty text when nothing is stored.
  static std::string RateUsLink();
  static void RateUsLink(std::string_view value);
  // Stored in the preference "PrivacyPoliciesLInk"; the built-in privacy-policy address
  // when nothing is stored (a stored empty text counts as stored).
  static std::string PrivacyPoliciesLInk();
  static void PrivacyPoliciesLInk(std::string_view value);

  // Passes a pending reward action through: invokes `ac`.
  static void RewardedAdsWatched(const std::function<void()>& ac);

  // Puts every field back to its built-in default (tests; a new process starts so).
  static void ResetToDefaults();
  // The built-in privacy-policy address.
  static std::string_view DefaultPrivacyPoliciesLink();
};
