// Materials in scene data and the active scene's sky material.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "support/TestWorld.h"

namespace {

// The skybox text is spliced in as raw JSON, with no quoting or escaping, so a caller passes a
// whole value: an object, null, or a string with its own quotes.
std::string SkyScene(const std::string& skybox) {
  return R"({"objects": [{"name": "Environment", "components": [{"type": "RenderSettings", "fields": {"skybox": )" + skybox + "}}]}]}";
}

TEST(RenderSettings, TheActiveScenesSkyMaterialIsTheWorlds) {
  testing_support::TestWorld w;
  EXPECT_EQ(engine::RenderSettings::Skybox(*w), nullptr) << "no scene, no sky";
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(w.data.Write("a.json", SkyScene(R"({"name": "Dawn", "shader": "Skybox/Cubemap", "floats": {"_Rotation": 12}})"))));
  engine::Material* sky = engine::RenderSettings::Skybox(*w);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->name, "Dawn");
  EXPECT_EQ(sky->shader, "Skybox/Cubemap");
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), 12.0f);
  // An unset float reads as 0 but does not count as a property, so both checks must come before
  // the SetFloat below, which creates it.
  EXPECT_FALSE(sky->HasProperty("_Exposure"));
  EXPECT_EQ(sky->GetFloat("_Exposure"), 0.0f);
  sky->SetFloat("_Exposure", 2.0f);
  EXPECT_TRUE(sky->HasProperty("_Exposure"));

  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(w.data.Write("b.json", SkyScene(R"({"name": "Dusk"})"))));
  ASSERT_NE(engine::RenderSettings::Skybox(*w), nullptr);
  EXPECT_EQ(engine::RenderSettings::Skybox(*w)->name, "Dusk") << "the replaced scene's settings are gone";
  // An explicit null is valid data: the load succeeds and leaves the scene without a sky, unlike
  // the malformed values in the next test.
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(w.data.Write("c.json", SkyScene("null"))));
  EXPECT_EQ(engine::RenderSettings::Skybox(*w), nullptr) << "settings without a sky material";
}

TEST(RenderSettings, ABadMaterialIsASceneFileErrorNamingThePlace) {
  // One mistake each: no name, text where a number belongs, an unknown key, and a plain string in
  // place of the object.
  const char* bad[] = {R"({"floats": {"_Rotation": 1}})", R"({"name": "Sky", "floats": {"_Rotation": "fast"}})",
                       R"({"name": "Sky", "colour": [1, 0, 0]})", R"("Sky")"};
  for (const char* skybox : bad) {
    SCOPED_TRACE(skybox);
    testing_support::TestWorld w;
    engine::LogCapture log;
    EXPECT_FALSE(w->Scenes().LoadSceneFileNow(w.data.Write("bad.json", SkyScene(skybox))));
    EXPECT_NE(w->Scenes().LastError().find("skybox"), std::string::npos) << w->Scenes().LastError();
  }
}

}  // namespace
