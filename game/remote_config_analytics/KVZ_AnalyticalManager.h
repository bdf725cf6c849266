#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/AdRevenue.h"

// The analytics router: every event of the app reaches the primary and the secondary
// analytics service under one name; paid-ad callbacks become revenue events. The router
// holds no state, so its operations are static and still send after the registered
// router's object is gone; `instance` is the router that woke last (never cleared).
class KVZ_AnalyticalManager : public engine::Component {
 public:
  static engine::Ref<KVZ_AnalyticalManager> instance;
  // Whether any router has registered in `instance` this run (it stays true when that
  // router is gone: its operations still send).
  static bool everRegistered;

  void Awake() override;

  static void VideoEvent(const std::string& placement);
  static void FB_VideoEvent(const std::string& placement);
  static void GA_VideoEvent(const std::string& placement);
  static void InterstitialEvent(const std::string& placement);
  static void FB_InterstitialEvent(const std::string& placement);
  static void GA_InterstitialEvent(const std::string& placement);
  static void CustomScreenEvent(const std::string& placement);
  static void FB_CustomScreenEvent(const std::string& placement);
  static void GA_CustomScreenEvent(const std::string& placement);
  static void CustomBtnEvent(const std::string& placement);
  static void FB_CustomBtnEvent(const std::string& placement);
  static void GA_CustomBtnEvent(const std::string& placement);
  static void CustomOtherEvent(const std::string& placement);
  static void FB_CustomOtherEvent(const std::string& placement);
  static void GA_CustomOtherEvent(const std::string& placement);
  static void IAPEvent(const std::string& sku);
  static void FB_IAPEvent(const std::string& sku);
  static void GA_IAPEvent(const std::string& sku);

  static void ProgressionEvent(int Id, int LevelNumber);
  static void FB_ProgressionEvent(const std::string& msg, int LevelNumber);
  static void GA_ProgressionEvent(int Id, const std::string& msg, int LevelNumber);

  static void Revenue_ReportMax(const std::string& adUnitId, const engine::services::MaxAdInfo& impressionData);
  static void Revenue_ReportAdmob(const engine::services::AdValue& admobAd, const std::string& adType);
};
