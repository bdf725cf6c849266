#pragma once

#include "engine/core/Component.h"

// The remote-configuration start chain: fetches the remote keys, writes them into the
// configuration store and starts ad mediation.
class FirebaseRemoteConfig : public engine::Component {
 public:
  // Starts the chain; it runs on its own and the caller learns nothing of its outcome.
  void InternetAvailable();
};
