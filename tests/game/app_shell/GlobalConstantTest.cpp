/*
 * Pins down the built-in values of GlobalConstant, the links it keeps in the preferences and the
 * call it makes for a watched rewarded ad. The settings are static and shared by the whole
 * process, whereas the links are read and written through accessor pairs.
 */
#include <gtest/gtest.h>

#include "engine/device/Preferences.h"
#include "game/app_shell/GlobalConstant.h"
#include "support/TestWorld.h"

namespace {

TEST(GlobalConstant, DefaultsAreTheBuiltInSettings) {
  // Another test in the same process may have changed the static settings, so they are reset
  // before being read.
  GlobalConstant::ResetToDefaults();
  EXPECT_TRUE(GlobalConstant::isLogger);
  EXPECT_TRUE(GlobalConstant::AdsON);
  EXPECT_FALSE(GlobalConstant::ISMAXON);
  EXPECT_FALSE(GlobalConstant::ShowAppOpen);
  EXPECT_EQ(GlobalConstant::adTimer, 0);
  EXPECT_EQ(GlobalConstant::adPriority, KvzAdsManager::AdPriority::Admob);
  EXPECT_EQ(GlobalConstant::MaxSdkKey, "");
  for (const std::string* id : {&GlobalConstant::KVZ_Admob_Inter_IdHigh, &GlobalConstant::KVZ_Admob_Inter_IdMid, &GlobalConstant::KVZ_Admob_Inter_IdLow})
    EXPECT_EQ(*id, "ca-app-pub-3940256099942544/1033173712");
  for (const std::string* id : {&GlobalConstant::KVZ_Admob_Rewarded_Id_High, &GlobalConstant::KVZ_Admob_Rewarded_Id_Mid,
                                &GlobalConstant::KVZ_Admob_Rewarded_Id_Simple})
    EXPECT_EQ(*id, "ca-app-pub-3940256099942544/5224354917");
  for (const std::string* id : {&GlobalConstant::KVZ_Admob_AppOpen_IdHigh, &GlobalConstant::KVZ_Admob_AppOpen_Id_Mid,
                                &GlobalConstant::KVZ_Admob_AppOpen_Id_Low})
    EXPECT_EQ(*id, "ca-app-pub-3940256099942544/9257395921");
  for (const std::string* id : {&GlobalConstant::KVZ_Admob_Banner_HIGH, &GlobalConstant::KVZ_Admob_Banner_MID, &GlobalConstant::KVZ_Admob_Banner_Simple})
    EXPECT_EQ(*id, "ca-app-pub-3940256099942544/9214589741");
  for (const std::string* id : {&GlobalConstant::InterstitialAdUnitId, &GlobalConstant::RewardedAdUnitId}) {
    // The length check is needed beside the character check, because find_first_not_of returns
    // npos for an empty string too.
    EXPECT_EQ(id->size(), 16u);
    EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  EXPECT_TRUE(GlobalConstant::MoreGamesLink.starts_with("https://"));
}

TEST(GlobalConstant, LinksLiveInStoredPreferences) {
  testing_support::TestWorld w;
  EXPECT_EQ(GlobalConstant::RateUsLink(), "") << "nothing stored reads as empty text";
  // Unlike the rate link, this getter falls back to a default, but only while nothing is stored.
  // These reads must therefore come before the first write.
  EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), GlobalConstant::DefaultPrivacyPoliciesLink());
  GlobalConstant::PrivacyPoliciesLInk("");
  EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), "") << "a stored empty text counts as stored";
  GlobalConstant::RateUsLink("https://play.google.com/store/apps/details?id=x");
  EXPECT_EQ(engine::Preferences::Get().GetString("RateUsLink"), "https://play.google.com/store/apps/details?id=x");
}

TEST(GlobalConstant, RewardedAdsWatchedInvokesTheAction) {
  int calls = 0;
  GlobalConstant::RewardedAdsWatched([&] { ++calls; });
  // An empty action has to be accepted without a call, so the count stays at 1.
  GlobalConstant::RewardedAdsWatched(nullptr);
  EXPECT_EQ(calls, 1);
}

}  // namespace
