/*
 * Writes the alert for the level that is current at the moment of enabling, so CurrentLevel has to
 * be set first; a later level change shows only after another enable.
 */
#include "game/level_play/AlertText.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(AlertText, "AlertText") { ENGINE_FIELDS(alertText); }

void AlertText::OnEnable() {
  switch (ReferenceManager::CurrentLevel) {
    case Level::Wexhollow:
      alertText->text = "PICK UP THE KEY AND HIDE BEHIND THE PIANO";
      break;
    case Level::Pilot:
      alertText->text = "HIDE BEHIND THE PIANO";
      break;
    default:
      // Any other level keeps the label's text.
      break;
  }
}
