#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/core/ServiceCore.h"
#include "engine/services/core/Task.h"
#include "game/ad_mediation/KvzAdsManager.h"

// The remote-configuration start chain: starts the remote services once per run, fetches
// the remote configuration, writes it into the configuration store (the two links into
// stored preferences) and starts ad mediation. Every asynchronous step continues on the
// main thread; no step is retried, and a chain that stops leaves the app without ads for
// the run. The continuations keep what they need (a live reference to this component and
// the ads facade), so the chain runs to its end after the boot scene is gone.
class FirebaseRemoteConfig : public engine::Component {
 public:
  // Where the chain stands; it runs at most once per run and never goes back.
  enum class ChainState { NotStarted, DependencyCheckPending, DefaultsPending, FetchPending, ActivationPending, Applied, Stopped };

  engine::services::DependencyStatus dependencyStatus = engine::services::DependencyStatus::UnavailableOther;
  engine::Ref<KvzAdsManager> adsManager;
  static bool firebaseInitialized;
  // The state of the chain started last (static: the chain outlives its component).
  static ChainState chainState;

  // Entry, once the device has found the network: starts the chain, which then runs on
  // its own; the caller learns nothing of its outcome.
  void InternetAvailable();
  // Fetches (zero cache expiration) and continues with FetchComplete; returns the task of
  // that continuation.
  engine::services::Task<void> FetchDataAsync();
  // Writes the activated remote values into the configuration store, then starts ad
  // mediation (on iOS the ad unit id lines follow the start).
  void GetRemoteData();

 private:
  struct Chain;
  using ChainPtr = std::shared_ptr<Chain>;
  ChainPtr NewChain();
  static void OnFireBase(const ChainPtr& chain);
  static void InitializeFirebase(const ChainPtr& chain);
  static void CheckInternet(const ChainPtr& chain);
  static engine::services::Task<void> FetchDataAsync(const ChainPtr& chain);
  static void FetchComplete(const ChainPtr& chain, const engine::services::Task<void>& fetchTask);
  static void GetRemoteData(const ChainPtr& chain);
};
