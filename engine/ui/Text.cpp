/*
 * Turns marked-up label text into what a player reads, and registers the three label components.
 * StripRichTextTags walks the text once, asks ParseTag at each '<' whether a known tag starts
 * there, and copies whatever is not dropped as markup; both rich labels get their visible text
 * from it.
 */
#include "engine/ui/Text.h"

#include <cctype>

#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Entries must be lower case: IsTagName folds only the name it is given, so a capital here would
// never match.
constexpr std::string_view kTagNames[] = {
    "b",        "i",         "u",           "s",          "color",      "size",      "sup",    "sub",
    "mark",     "alpha",     "font",        "material",   "align",      "cspace",    "indent", "line-height",
    "line-indent", "lowercase", "uppercase", "allcaps",   "smallcaps",  "nobr",      "voffset", "width",
    "margin",   "margin-left", "margin-right", "pos",     "rotate",     "style",     "link",   "page",
    "space",    "mspace",    "strikethrough", "underline", "gradient",  "font-weight", "sprite", "br",
    "noparse"};

bool IsTagName(std::string_view name) {
  for (std::string_view known : kTagNames)
    if (name.size() == known.size()) {
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(name[i])) == known[i];
      if (same) return true;
    }
  return false;
}

struct Tag {
  // A view into the parsed text (or a literal for the colour short form), so a Tag must not
  // outlive that text.
  std::string_view name;  // lower case not guaranteed; compare with IsTagName
  bool closing = false;
  std::size_t length = 0;  // from '<' to '>' inclusive
};

// A tag starting at text[at] == '<', or a Tag with length 0 when it is not one.
Tag ParseTag(std::string_view text, std::size_t at) {
  // Stopping at a second '<' keeps a lone one as text: in "1 <2 <b>x" the first '<' meets the next
  // before any '>', so only <b> is a tag.
  const std::size_t end = text.find_first_of("<>", at + 1);
  if (end == std::string_view::npos || text[end] != '>') return {};
  std::string_view body = text.substr(at + 1, end - at - 1);
  Tag tag;
  tag.length = end - at + 1;
  if (!body.empty() && body.front() == '/') {
    tag.closing = true;
    body.remove_prefix(1);
  }
  // <#rrggbb> is the short form of a colour tag.
  if (!tag.closing && body.size() > 1 && body.front() == '#') {
    tag.name = "color";
    return tag;
  }
  // Cuts off a value or attributes: "size=40" gives "size". With neither character present, the
  // whole body is the name.
  const std::size_t nameEnd = body.find_first_of("= ");
  tag.name = body.substr(0, nameEnd);
  if (!IsTagName(tag.name)) return {};
  return tag;
}

bool Named(const Tag& tag, std::string_view name) {
  if (tag.name.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tag.name[i])) != name[i]) return false;
  return true;
}

}  // namespace

std::string StripRichTextTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool literal = false;  // inside <noparse>
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const Tag tag = ParseTag(text, i);
      // Inside <noparse> only its own closing tag counts; other tags fall through and are copied
      // one character at a time.
      if (tag.length > 0 && (!literal || (tag.closing && Named(tag, "noparse")))) {
        if (Named(tag, "noparse")) literal = !tag.closing;
        if (Named(tag, "br") && !tag.closing) out += '\n';
        i += tag.length;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string RichText::VisibleText() const { return StripRichTextTags(text); }
std::string RichText3D::VisibleText() const { return StripRichTextTags(text); }

}  // namespace engine

namespace engine::detail {
// The shared field, seen as a member of the registered kind.
template <class Label>
void DescribeLabel(TypeBuilder<Label>& t) {
  // &TextLabel::text is a pointer to a member of the base class; the cast makes it a member of
  // Label, the type this builder describes.
  t.Field("text", static_cast<std::string Label::*>(&TextLabel::text));
}
}  // namespace engine::detail

ENGINE_REGISTER_COMPONENT(engine::Text, "Text") { engine::detail::DescribeLabel(t); }
ENGINE_REGISTER_COMPONENT(engine::RichText, "RichText") { engine::detail::DescribeLabel(t); }
ENGINE_REGISTER_COMPONENT(engine::RichText3D, "RichText3D") { engine::detail::DescribeLabel(t); }
