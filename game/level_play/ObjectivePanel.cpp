#include "game/level_play/ObjectivePanel.h"

#include <cstddef>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/SoundManager.h"
#include "game/common/TextCase.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(ObjectivePanel, "ObjectivePanel") {
  ENGINE_FIELDS(objectiveText, typingSpeed, currentObjective, tvObjective);
  t.Method("ShowObjective", &ObjectivePanel::ShowObjective);
  t.Method("BackButton", &ObjectivePanel::BackButton);
}

namespace {

constexpr const char* kAdPlacement = "IButton";

// Bytes of the UTF-8 character that starts at `pos`: its lead byte and every continuation
// byte after it, so that a character is never split.
std::size_t CharacterLength(const std::string& text, std::size_t pos) {
  std::size_t length = 1;
  while (pos + length < text.size() && (static_cast<unsigned char>(text[pos + length]) & 0xC0u) == 0x80u) ++length;
  return length;
}

}  // namespace

void ObjectivePanel::ShowObjective(const std::string& objective) {
  currentObjective = objective;
  StartTyping(ToUpperCurrentLocale(objective));
}

void ObjectivePanel::ShowObjective() {
  GamePlayCanvasManager& canvas = *ReferenceManager::Instance->gamePlayCanvasManager;
  canvas.StateChanger(CanvasStates::Objectives);
  StartTyping(ToUpperCurrentLocale(currentObjective));

  // A negative iCount swallows that many presses before the pulses start.
  if (canvas.iCount < 0) {
    ++canvas.iCount;
  } else {
    canvas.isBlinkNeeded = true;
    canvas.BlinkHintButton();
    canvas.iCount = 0;
  }

  // Every other press asks for an interstitial, starting with the first.
  if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get(); ads && count == 0) {
    ads->ShowInterstitial(kAdPlacement);
    count = 1;
  } else if (count == 1) {
    count = 0;
  }
}

void ObjectivePanel::BackButton() {
  ReferenceManager::Instance->gamePlayCanvasManager->StateChanger(CanvasStates::Controls);
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click);
  if (!tvObjective) return;
  switch (ReferenceManager::CurrentLevel) {
    case Level::Wexhollow:
      ReferenceManager::Instance->gamePlayCanvasManager->TimerStart();
      tvObjective = false;
      break;
    case Level::Pilot:
      // Objective 5 of Pilot: the countdown starts.
      ReferenceManager::CurrentLevelScript->ObjectiveCompleted();
      tvObjective = false;
      break;
    default: break;
  }
}

void ObjectivePanel::StartTyping(std::string text) {
  // One typing at a time: two routines appending to one label would interleave.
  if (typing_ != 0) StopRoutine(typing_);
  typing_ = StartRoutine(TypeObjective(std::move(text)));
}

engine::Routine ObjectivePanel::TypeObjective(std::string text) {
  objectiveText->text.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = CharacterLength(text, pos);
    // The pace is one step per UTF-16 unit: a character beyond the basic plane (a
    // four-byte lead, a surrogate pair in UTF-16) stands whole at once but takes two steps.
    const bool beyondBasicPlane = (static_cast<unsigned char>(text[pos]) & 0xF8u) == 0xF0u;
    const int steps = beyondBasicPlane ? 2 : 1;
    objectiveText->text.append(text, pos, length);
    pos += length;
    for (int step = 0; step < steps; ++step) {
      engine::Log::Info("Inside");
      co_await engine::WaitForSeconds{typingSpeed};
    }
  }
}
