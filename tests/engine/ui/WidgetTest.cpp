/*
 * Checks that UI widgets take their fields from scene files, that bad values are reported with
 * their place, and that fill amounts and rich text follow their own rules. The scene tests go
 * through one loader that turns a JSON array into a scene file and returns the error text, empty
 * on success. The other tests set values or call functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using engine::Image;
using engine::RichText;
using engine::RichText3D;
using engine::Sprite;
using engine::Text;

// Writes `objects` as a scene file and loads it; the error text when it fails.
std::string Load(testing_support::TestWorld& w, testing_support::TempDir& dir, const std::string& objects) {
  // `objects` has to be a complete JSON array. The file name appears in the error messages
  // expected below, so change them together.
  const auto file = dir.Write("ui.json", R"({"objects": )" + objects + "}");
  return w->Scenes().LoadSceneFileNow(file) ? std::string() : w->Scenes().LastError();
}

TEST(WidgetSceneData, FieldsReadFromSceneFiles) {
  testing_support::TempDir dir;
  testing_support::TestWorld w;
  // Opened before the load, so any line logged for this valid scene fails the test.
  engine::LogCapture log;
  ASSERT_EQ(Load(w, dir, R"([{"name": "Canvas", "children": [
      {"name": "Bar", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 1450], "sizeDelta": [800, 40]}},
        {"type": "Image", "fields": {"sprite": "bar_fill", "fillAmount": 0.25, "color": [1, 0, 0, 0.5]}}]},
      {"name": "Icon", "components": [{"type": "Image", "enabled": false, "fields": {"sprite": null}}]},
      {"name": "Labels", "components": [
        {"type": "Text", "fields": {"text": "plain <b>as is</b>"}},
        {"type": "RichText", "fields": {"text": "<color=#ff0000>CAUGHT</color>"}},
        {"type": "RichText3D", "fields": {"text": "Press <b>E</b>"}}]}]}])"),
            "");
  EXPECT_TRUE(log.Entries().empty());

  auto* rect = w->Find("Canvas/Bar")->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0, 1450));
  EXPECT_EQ(rect->sizeDelta, glm::vec2(800, 40));
  auto* bar = w->Find("Canvas/Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->sprite, Sprite("bar_fill"));
  EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.25f);
  EXPECT_EQ(bar->color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_TRUE(bar->IsShown());
  auto* icon = w->Find("Canvas/Icon")->GetComponent<Image>();
  EXPECT_TRUE(icon->sprite.IsNone());
  // The scene file gives no fill amount here, so this is the default, a full image.
  EXPECT_FLOAT_EQ(icon->GetFillAmount(), 1.0f);
  // Hidden because the component is disabled, not for want of a sprite: once enabled below, it
  // counts as shown with the sprite still none.
  EXPECT_FALSE(icon->IsShown());
  icon->SetEnabled(true);
  EXPECT_TRUE(icon->IsShown());

  // The three kinds of label are found each on its own.
  engine::GameObject& labels = *w->Find("Canvas/Labels");
  ASSERT_NE(labels.GetComponent<Text>(), nullptr);
  // The plain label shows its tags as written, while the rich ones keep the raw text in `text` and
  // drop the tags in VisibleText().
  EXPECT_EQ(labels.GetComponent<Text>()->text, "plain <b>as is</b>");
  EXPECT_EQ(labels.GetComponent<Text>()->VisibleText(), "plain <b>as is</b>");
  EXPECT_EQ(labels.GetComponent<RichText>()->text, "<color=#ff0000>CAUGHT</color>");
  EXPECT_EQ(labels.GetComponent<RichText>()->VisibleText(), "CAUGHT");
  EXPECT_EQ(labels.GetComponent<RichText3D>()->VisibleText(), "Press E");
  // Asking for the shared base type finds all three labels at once.
  EXPECT_EQ(labels.GetComponents<engine::TextLabel>().size(), 3u);
}

TEST(WidgetSceneData, BadValuesNameTheirPlace) {
  struct Case {
    const char* component;
    const char* error;
  };
  // The first two cases compare the whole message: file, object, component, field, then what was
  // expected and what was found. A null error asks just that the message mention the unknown
  // method.
  const Case cases[] = {
      {R"({"type": "Image", "fields": {"sprite": 3}})",
       "Scene file 'ui.json': object 'W', component Image, field 'sprite': expected a sprite name or null, got a whole number"},
      {R"({"type": "Image", "fields": {"fillAmount": "full"}})",
       "Scene file 'ui.json': object 'W', component Image, field 'fillAmount': expected a number, got a text"},
      {R"({"type": "Button", "fields": {"onClick": [{"target": "W", "method": "Nope"}]}})", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Each case gets its own folder and world, so a failed load leaves nothing behind for the next
    // one.
    testing_support::TempDir dir;
    testing_support::TestWorld w;
    engine::LogCapture log;
    const std::string error = Load(w, dir, std::string(R"([{"name": "W", "components": [)") + c.component + "]}]");
    if (c.error) {
      EXPECT_EQ(error, c.error);
    } else {
      // This also proves that the load failed, since a success returns an empty text.
      EXPECT_NE(error.find("Nope"), std::string::npos) << error;
    }
  }
}

TEST(WidgetSceneData, SpriteWritesBackAsNameOrNull) {
  // Looks at the registered type itself, so no world or component is needed.
  const engine::TypeInfo* image = engine::TypeRegistry::Instance().Find("Image");
  ASSERT_NE(image, nullptr);
  const engine::FieldInfo* sprite = image->FindField("sprite");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->kind, "sprite");
  // The default is a JSON null, the same form in which a scene file states "no sprite".
  EXPECT_TRUE(sprite->defaultValue.is_null());
  EXPECT_EQ(engine::FieldCodec<Sprite>::Write(Sprite("key_icon")), "key_icon");
  EXPECT_EQ(image->FindField("fillAmount")->defaultValue, 1.0);
}

TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
  struct Case {
    float set;
    float read;
  };
  // Values out of range are clamped, not ignored: -0.5 after 0.3 reads 0, not 0.3. NaN has its own
  // row because a clamp made of plain comparisons can let it through; here it reads 0.
  const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {std::nanf(""), 0.0f}};
  testing_support::TestWorld w;
  auto& image = w->CreateObject("Bar").AddComponent<Image>();
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.GetFillAmount(), c.read) << c.set;
  }
}

TEST(RichTextTest, VisibleTextDropsKnownTagsOnly) {
  struct Case {
    const char* text;
    const char* visible;
  };
  // Known tags go whatever their case, and <br> turns into a line break. Inside <noparse> the tags
  // stay as text while the noparse pair itself goes. Unknown tags, unclosed ones, empty brackets
  // and lone comparison signs are kept as written.
  const Case cases[] = {
      {"plain", "plain"},
      {"<b>Bold</b> and <i>italic</i>", "Bold and italic"},
      {"<color=#FF0000>red</color> <#00ff00>green</color>", "red green"},
      {"<size=120%>BIG</size><br>next", "BIG\nnext"},
      {"<B>upper-case tag</B>", "upper-case tag"},
      {"a < b and c > d", "a < b and c > d"},
      {"<unknown>kept</unknown>", "<unknown>kept</unknown>"},
      {"<noparse><b>literal</b></noparse>!", "<b>literal</b>!"},
      {"unclosed <b", "unclosed <b"},
      {"<> and </>", "<> and </>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::StripRichTextTags(c.text), c.visible) << c.text;
}

}  // namespace
