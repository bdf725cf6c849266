#include "game/ad_mediation/KVZ_Admob.h"

#include "engine/core/TypeRegistry.h"

bool KVZ_Admob::isInterstialAdPresent = false;

ENGINE_REGISTER_COMPONENT(KVZ_Admob, "KVZ_Admob") {}
