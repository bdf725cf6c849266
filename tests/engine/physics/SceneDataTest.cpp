/*
 * Loads scenes from JSON and checks that collider fields, layer masks and references arrive as
 * written, and that the loaded colliders answer queries. Each scene is written to a temporary
 * directory and loaded into a fresh world. MaskHolder gives the mask tests a component to load
 * into, and SceneWithMask wraps one mask value in a minimal scene, so a table row holds only the
 * JSON under test and the expected bits or error.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace {

// A component with a layer mask field, as game code has them.
struct MaskHolder : engine::Component {
  engine::LayerMask mask;
  // Typed by the base class, so a reference can name any kind of collider.
  engine::Ref<engine::Collider> target;
};
// The quoted name is what the scenes give as "type", and the listed members are the keys under
// "fields".
ENGINE_REGISTER_COMPONENT(MaskHolder, "PhysicsTestMaskHolder") { ENGINE_FIELDS(mask, target); }

// The mask is pasted in as raw JSON, so a string value has to bring its own quotes, while 256 goes
// in as a number.
std::string SceneWithMask(const std::string& mask) {
  return R"({"objects": [{"name": "Holder", "components": [{"type": "PhysicsTestMaskHolder", "fields": {"mask": )" + mask +
         R"(}}]}]})";
}

TEST(PhysicsSceneData, CollidersReadTheirFieldsAndTakePart) {
  testing_support::TempDir dir;
  const auto file = dir.Write("level.json", R"({"objects": [
    {"name": "Wall", "layer": 8, "position": [0, 0, 5],
     "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1], "center": [0, 1, 0]}}]},
    {"name": "Zone", "position": [0, 0, 20],
     "components": [{"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}}]},
    {"name": "Pole", "position": [10, 0, 0],
     "components": [{"type": "CapsuleCollider", "enabled": false, "fields": {"height": 4, "direction": 0}}]},
    {"name": "Holder", "components": [{"type": "PhysicsTestMaskHolder", "fields": {"target": "Zone:Collider"}}]}
  ]})");
  testing_support::TestWorld w;
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file)) << w->Scenes().LastError();
  auto* wall = w->Find("Wall")->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->size, glm::vec3(4, 2, 1));
  auto* zone = w->Find("Zone")->GetComponent<engine::SphereCollider>();
  EXPECT_TRUE(zone->isTrigger);
  EXPECT_FLOAT_EQ(zone->radius, 2.0f);
  auto* pole = w->Find("Pole")->GetComponent<engine::CapsuleCollider>();
  EXPECT_EQ(pole->direction, 0);
  // The file sets "enabled" to false, so the pole is loaded with its fields but kept out of the
  // queries.
  EXPECT_FALSE(pole->IsInWorld());
  EXPECT_EQ(w->Find("Holder")->GetComponent<MaskHolder>()->target.Get(), zone) << "the base type name resolves references";

  // With its centre moved up by 1 and a height of 2, the wall covers y = 0 to 2. A ray at 1.5 hits
  // only if the centre was read, as otherwise the wall would end at y = 1.
  auto hit = engine::Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, 100.0f, engine::LayerMask::Of({8}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
  // The wall is at z = 5 with a depth of 1, so its face is at 4.5.
  EXPECT_FLOAT_EQ(hit->distance, 4.5f);
  EXPECT_FALSE(engine::Physics::Raycast({0, 2.5f, 0}, {0, 0, 1}, 100.0f, engine::LayerMask::Of({8}))) << "above the moved centre";

  // The registry knows every field with its default.
  const engine::TypeInfo* capsule = engine::TypeRegistry::Instance().Find("CapsuleCollider");
  ASSERT_TRUE(capsule);
  for (const char* field : {"isTrigger", "center", "radius", "height", "direction"}) EXPECT_TRUE(capsule->FindField(field)) << field;
  EXPECT_EQ(capsule->FindField("height")->defaultValue, 2.0);
  EXPECT_EQ(engine::TypeRegistry::Instance().Find("BoxCollider")->FindField("size")->defaultValue, engine::Json::array({1.0, 1.0, 1.0}));
}

// A mask may be a number or a list that mixes layer names and indices. A list sets one bit per
// entry: "Water" and 31 give bits 4 and 31.
TEST(PhysicsSceneData, LayerMaskValues) {
  struct Case {
    std::string json;
    std::uint32_t bits;
  } cases[] = {
      {"256", 256u},
      {"-1", 0xFFFFFFFFu},
      {"4294967295", 0xFFFFFFFFu},
      {"0", 0u},
      {R"(["Default", "Interactable"])", (1u << 0) | (1u << 8)},
      {R"(["Water", 31])", (1u << 4) | (1u << 31)},
      {"[]", 0u},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::TestWorld w;
    // Named before the load, because the names in a mask are looked up while the scene is read.
    w->GetLayers().SetName(8, "Interactable");
    ASSERT_TRUE(w->Scenes().LoadSceneFileNow(dir.Write("s.json", SceneWithMask(c.json)))) << c.json << ": " << w->Scenes().LastError();
    EXPECT_EQ(w->Find("Holder")->GetComponent<MaskHolder>()->mask.bits, c.bits) << c.json;
  }
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find("PhysicsTestMaskHolder");
  EXPECT_EQ(info->FindField("mask")->kind, "layermask");
  MaskHolder holder;
  holder.mask = engine::LayerMask::All();
  // All 32 bits are written as -1, which the table above shows is read back as the same mask.
  EXPECT_EQ(info->FindField("mask")->write(&holder), -1);
}

TEST(PhysicsSceneData, BadLayerMasksAreErrorsNamingTheValue) {
  struct Case {
    std::string json;
    // Only a part of the error text, searched for below, so the loader may add context around it.
    std::string message;
  } cases[] = {
      {R"(["NoSuchLayer"])", "unknown layer 'NoSuchLayer' in layer mask"},
      {"[32]", "layer 32 in layer mask is not 0 to 31"},
      {"8589934592", "layer mask 8589934592 does not fit 32 bits"},
      {R"("Default")", "a layer mask"},
      {"[true]", "a layer name or number"},
  };
  // A new world for each row, so the error examined cannot come from an earlier one.
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::TestWorld w;
    engine::LogCapture log;
    // A bad mask fails the whole load instead of leaving the field at a default. 8589934592 is
    // 2^33, for example, too large for 32 bits.
    EXPECT_FALSE(w->Scenes().LoadSceneFileNow(dir.Write("s.json", SceneWithMask(c.json)))) << c.json;
    EXPECT_NE(w->Scenes().LastError().find(c.message), std::string::npos) << w->Scenes().LastError();
  }
}

}  // namespace
