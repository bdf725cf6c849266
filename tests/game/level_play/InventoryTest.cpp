/*
 * Checks that the inventory's list of carried items and the buttons on its bar stay in step as
 * items are added, removed and tapped. Items are spawned as pickables and handed over by
 * reference, and the list is compared by object identity while the bar is compared by label. The
 * tests step the world between changing the inventory and reading the bar. The selection is
 * checked apart from the list, as it outlives the item's removal.
 */
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "game/level_play/Pickables.h"

namespace interaction_test {
namespace {

class InventoryBar : public InteractionFixture {
 protected:
  // Spawns a new object on every call, so two calls with one name give two different items; a
  // duplicate needs the same reference added twice. The label differs from the object's name
  // ("Key" becomes "Key label"), which shows which of the two a button or log line uses.
  engine::Ref<IInteractable> Item(const std::string& name) {
    Pickables& p = Spawn<Pickables>(name);
    p.itemName = name + " label";
    p.inventorySprite = engine::Sprite(name + ".png");
    return p.AsRef<IInteractable>();
  }
  std::vector<IInteractable*> Carried() {
    std::vector<IInteractable*> out;
    for (const auto& entry : inventory().interactables) out.push_back(entry.Get());
    return out;
  }
};

TEST_F(InventoryBar, AnEmptyBarShowsNoButtonsAndNothingIsCarried) {
  inventory().UpdateInventoryUI();
  world().Step();
  EXPECT_TRUE(BarButtons().empty());
  EXPECT_FALSE(inventory().HasItem(Item("Key")));
  EXPECT_FALSE(inventory().HasItem(nullptr)) << "an empty reference is never carried";
}

TEST_F(InventoryBar, DuplicatesGiveTwoEntriesAndTwoButtonsAndEachRemovalTakesOne) {
  const auto key = Item("Key");
  const auto remote = Item("Remote");
  inventory().AddItem(key);
  inventory().AddItem(remote);
  inventory().AddItem(key);
  EXPECT_EQ(Carried(), (std::vector<IInteractable*>{key.Get(), remote.Get(), key.Get()}));
  EXPECT_EQ(inventoryAnimator().FiredTriggers(), (std::vector<std::string>{"inventoryAnim", "inventoryAnim", "inventoryAnim"}));
  world().Step();
  EXPECT_EQ(BarLabels(), (std::vector<std::string>{"Key label", "Remote label", "Key label"}));
  const auto buttons = BarButtons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[1]->GetComponent<engine::Image>()->sprite, engine::Sprite("Remote.png"));
  EXPECT_NE(&buttons[0]->GetGameObject(), &inventory().buttonTemplate->GetGameObject()) << "copies, not the template";
  EXPECT_EQ(inventory().buttonTemplate->buttonText->text, "") << "the template itself is left alone";

  // Takes the first match: key, remote, key becomes remote, key. Removing the last match would
  // leave key, remote and fail the order check below.
  inventory().RemoveItem(key);
  EXPECT_EQ(Carried(), (std::vector<IInteractable*>{remote.Get(), key.Get()}));
  EXPECT_TRUE(inventory().HasItem(key));
  inventory().RemoveItem(key);
  EXPECT_FALSE(inventory().HasItem(key));
  world().Step();
  EXPECT_EQ(BarLabels(), (std::vector<std::string>{"Remote label"}));
  EXPECT_EQ(inventoryAnimator().FiredTriggers().size(), 3u) << "no animation on removal";
}

TEST_F(InventoryBar, RemovingAnItemNotCarriedLeavesTheListAndStillRebuildsTheBar) {
  const auto key = Item("Key");
  inventory().AddItem(key);
  world().Step();
  // Kept for comparing addresses and not dereferenced later, because the rebuild replaces this
  // button.
  CustomUiButton* before = BarButtons().at(0);
  inventory().RemoveItem(Item("Stranger"));
  inventory().RemoveItem(nullptr);
  EXPECT_EQ(Carried(), (std::vector<IInteractable*>{key.Get()}));
  world().Step();
  ASSERT_EQ(BarButtons().size(), 1u);
  EXPECT_NE(BarButtons()[0], before) << "a fresh button";
}

TEST_F(InventoryBar, TappingAButtonSelectsItsItemAndTheSelectionSurvivesARebuild) {
  const auto key = Item("Key");
  const auto remote = Item("Remote");
  inventory().AddItem(key);
  inventory().AddItem(remote);
  world().Step();
  engine::LogCapture log;
  TapAndWait(*BarButtons().at(1));
  EXPECT_EQ(inventory().GetSelectedItem(), remote);
  // The line carries the object's name and component type, not the label "Remote label".
  EXPECT_EQ(log.Count("Selected: Remote (Pickables)"), 1);

  inventory().RemoveItem(remote);
  world().Step();
  EXPECT_EQ(inventory().GetSelectedItem(), remote) << "kept even though the item left the bar";
  EXPECT_EQ(BarLabels(), (std::vector<std::string>{"Key label"}));

  // With the switch off the tap must still change the selection; just the log line goes away.
  GlobalConstant::isLogger = false;
  log.Clear();
  TapAndWait(*BarButtons().at(0));
  EXPECT_EQ(inventory().GetSelectedItem(), key);
  EXPECT_TRUE(LinesStartingWith(log, "Selected: ").empty()) << "an optional line";
}

}  // namespace
}  // namespace interaction_test
