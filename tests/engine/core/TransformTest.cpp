// World placement versions and the cached world pose: every change that can move a transform
// in the world gives it (and everything under it) a new version and a fresh pose; others
// leave it alone. Watched transforms are listed in their journal once per change batch.

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"
#include "support/TestWorld.h"

namespace {

using engine::Transform;

// The world matrix composed afresh from the local poses, without any cache.
glm::mat4 Composed(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.GetLocalPosition()) * glm::mat4_cast(t.GetLocalRotation()) *
                glm::scale(glm::mat4(1.0f), t.GetLocalScale());
  return t.GetParent() ? Composed(*t.GetParent()) * m : m;
}

glm::vec3 ComposedScale(const Transform& t) { return t.GetParent() ? ComposedScale(*t.GetParent()) * t.GetLocalScale() : t.GetLocalScale(); }

void ExpectFreshPose(const Transform& t, const std::string& what) {
  const glm::mat4 expected = Composed(t);
  const glm::mat4 cached = t.LocalToWorldMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(cached[c][r], expected[c][r], 1e-4f) << what << " matrix[" << c << "][" << r << "]";
  const glm::vec3 position(expected[3]);
  EXPECT_NEAR(glm::distance(t.GetPosition(), position), 0.0f, 1e-4f) << what;
  EXPECT_NEAR(glm::distance(t.GetLossyScale(), ComposedScale(t)), 0.0f, 1e-5f) << what;
  // The rotation turns the forward axis as the matrix does (scales here are uniform and positive).
  const glm::vec3 forward = glm::normalize(glm::vec3(expected * glm::vec4(0, 0, 1, 0)));
  EXPECT_NEAR(glm::distance(t.GetRotation() * glm::vec3(0, 0, 1), forward), 0.0f, 1e-4f) << what;
}

class TransformVersions : public ::testing::Test {
 protected:
  testing_support::TestWorld w;
  // root -> mid -> leaf, and an unrelated root `other`.
  Transform& root = w->CreateObject("Root").GetTransform();
  Transform& mid = w->CreateObject("Mid", &root).GetTransform();
  Transform& leaf = w->CreateObject("Leaf", &mid).GetTransform();
  Transform& other = w->CreateObject("Other").GetTransform();

  void SetUp() override {
    root.SetLocalPosition({1, 2, 3});
    mid.SetLocalEulerAngles({0, 90, 0});
    mid.SetLocalPosition({0, 0, 2});
    leaf.SetLocalPosition({1, 0, 0});
    leaf.SetLocalScale({2, 2, 2});
    other.SetLocalPosition({-5, 0, 0});
    // Read every cached part once, so that a stale cache would show below.
    for (const Transform* t : {&root, &mid, &leaf, &other}) ExpectFreshPose(*t, "set-up");
  }
};

TEST_F(TransformVersions, EveryChangeAboveOrAtTheLeafGivesItANewVersionAndAFreshPose) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"root moves", [&] { root.SetPosition({4, 0, -1}); }},
      {"root turns", [&] { root.Rotate({0, 0, 45}); }},
      {"root scales", [&] { root.SetLocalScale({3, 3, 3}); }},
      {"mid turns in world space", [&] { mid.SetRotation(engine::EulerToQuat({10, 20, 30})); }},
      {"mid looks at a point", [&] { mid.LookAt({10, 5, 10}); }},
      {"leaf moves locally", [&] { leaf.SetLocalPosition({0, 1, 0}); }},
      {"leaf goes under another parent, keeping its world pose", [&] { leaf.SetParent(&other); }},
      {"leaf goes back under mid at its local pose", [&] { leaf.SetParent(&mid, false); }},
      {"mid leaves its parent", [&] { mid.SetParent(nullptr, false); }},
      {"mid goes back under root", [&] { mid.SetParent(&root); }},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = leaf.WorldVersion();
    const std::uint64_t count = w->TransformChangeCount();
    c.change();
    EXPECT_GT(leaf.WorldVersion(), before) << c.name;
    EXPECT_GT(w->TransformChangeCount(), count) << c.name;
    ExpectFreshPose(leaf, c.name);
    ExpectFreshPose(mid, c.name);
  }
}

TEST_F(TransformVersions, ChangesElsewhereKeepTheVersion) {
  const std::uint64_t rootVersion = root.WorldVersion();
  const std::uint64_t leafVersion = leaf.WorldVersion();
  other.SetPosition({0, 9, 0});
  leaf.SetLocalPosition({3, 3, 3});  // below root, not above it
  auto& sibling = w->CreateObject("Sibling", &root).GetTransform();
  sibling.SetLocalPosition({0, 1, 0});
  w.Step();
  EXPECT_EQ(root.WorldVersion(), rootVersion);
  EXPECT_NE(leaf.WorldVersion(), leafVersion);
  const std::uint64_t afterMove = leaf.WorldVersion();
  other.Rotate({0, 10, 0});
  EXPECT_EQ(leaf.WorldVersion(), afterMove);
}

TEST_F(TransformVersions, AChildOfADestroyedParentThatStaysBecomesARootWithAFreshPose) {
  engine::GameObject& keeper = w->CreateObject("Keeper");
  // Put under the root in the root's destroy callback: it outlives the root and becomes a
  // root itself.
  struct Rescuer : engine::Component {
    Transform* child = nullptr;
    Transform* into = nullptr;
    void OnDestroy() override {
      child->SetParent(into, false);
      ExpectFreshPose(*child, "under its dying parent");  // caches the pose under the parent
    }
  };
  auto& rescuer = root.GetGameObject().AddComponent<Rescuer>();
  rescuer.child = &keeper.GetTransform();
  rescuer.into = &root;
  keeper.GetTransform().SetLocalPosition({0, 0, 1});
  w->Destroy(root.GetGameObject());
  w.Step();
  ASSERT_EQ(keeper.GetTransform().GetParent(), nullptr);
  ExpectFreshPose(keeper.GetTransform(), "after its parent went");
  EXPECT_NEAR(glm::distance(keeper.GetTransform().GetPosition(), glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
}

TEST_F(TransformVersions, AJournalListsEachWatchedTransformOnceUntilCleared) {
  engine::TransformJournal journal;
  leaf.Watch(journal);
  leaf.Watch(journal);  // a second watcher of the same transform
  other.Watch(journal);
  root.SetPosition({0, 0, 0});  // moves leaf through its ancestors
  mid.Rotate({0, 10, 0});
  leaf.SetLocalScale({1, 1, 1});
  ASSERT_EQ(journal.Entries().size(), 1u);
  EXPECT_EQ(journal.Entries()[0], &leaf);
  journal.Clear();
  EXPECT_TRUE(journal.Empty());
  other.SetLocalPosition({1, 1, 1});
  leaf.SetLocalPosition({2, 2, 2});
  EXPECT_EQ(journal.Entries().size(), 2u);
  // The last unwatch takes a listed transform off the list; the first of two does not.
  leaf.Unwatch();
  EXPECT_EQ(journal.Entries().size(), 2u);
  leaf.Unwatch();
  ASSERT_EQ(journal.Entries().size(), 1u);
  EXPECT_EQ(journal.Entries()[0], &other);
  other.Unwatch();
  EXPECT_TRUE(journal.Empty());
  leaf.SetLocalPosition({0, 0, 0});
  EXPECT_TRUE(journal.Empty());
}

}  // namespace
