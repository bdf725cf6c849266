#pragma once

#include "engine/core/Component.h"

// Upper-cases the texts of its own object's labels when it wakes.
class AutoUppercaseText : public engine::Component {
 public:
  void Awake() override;
  void ConvertTextToUppercase();
};
