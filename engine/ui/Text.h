#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

// What the three kinds of label share: the text they show. The kinds stay separate
// component types (a plain label is never found as a rich one, and back), since game code
// treats each kind on an object on its own.
class TextLabel : public Component {
 public:
  std::string text;

  // The text as a player reads it: markup tags removed for rich labels, as stored for
  // plain ones.
  virtual std::string VisibleText() const { return text; }
};

// A plain UI label: the text is shown as it is, tags and all.
class Text final : public TextLabel {};

// A UI label with markup: the text keeps its tags (<b>, <color=#ff0000>, <size=40>, ...)
// exactly as given; VisibleText() shows it without them.
class RichText final : public TextLabel {
 public:
  std::string VisibleText() const override;
};

// A rich label placed in the 3D world (at its object's Transform) rather than on a canvas.
class RichText3D final : public TextLabel {
 public:
  std::string VisibleText() const override;
};

// `text` without its markup: tags of the rich-text set are removed, <br> becomes a line
// break, and what <noparse>...</noparse> encloses stays literal. A '<' that starts no
// known tag is kept as text.
std::string StripRichTextTags(std::string_view text);

}  // namespace engine
