#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "engine/device/Preferences.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;

std::unique_ptr<engine::World> WorldIn(const TempDir& dir) {
  engine::WorldOptions options;
  options.dataDir = dir.Path();
  return std::make_unique<engine::World>(options);
}

TEST(Preferences, ValuesSurviveARestartAndKeysHoldOneKind) {
  TempDir dir;
  {
    auto world = WorldIn(dir);
    auto& prefs = engine::Preferences::Get();
    EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 0);
    EXPECT_EQ(prefs.GetString("RateUsLink", "none"), "none");
    prefs.SetInt("PrivacyPolicy", 1);
    prefs.SetString("RateUsLink", "");
    prefs.SetString("Switch", "text");
    prefs.SetInt("Switch", 3);
  }
  auto world = WorldIn(dir);
  auto& prefs = engine::Preferences::Get();
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 1);
  EXPECT_TRUE(prefs.HasKey("RateUsLink"));
  EXPECT_EQ(prefs.GetString("RateUsLink", "default"), "") << "a stored empty text counts as stored";
  EXPECT_EQ(prefs.GetInt("Switch"), 3);
  EXPECT_EQ(prefs.GetString("Switch", "d"), "d");
  EXPECT_FALSE(engine::files::Exists(prefs.File().string() + ".tmp"));
}

TEST(Preferences, ACorruptFileIsSetAsideAndReplacedByAnEmptyStore) {
  TempDir dir;
  dir.Write("preferences.json", "{\"PrivacyPolicy\": 1, \"broken\": ");
  engine::LogCapture log;
  auto world = WorldIn(dir);
  auto& prefs = engine::Preferences::Get();
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy", -1), -1);
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("corrupt"), std::string::npos);
  EXPECT_TRUE(engine::files::Exists(dir.Path() / "preferences.json.corrupt"));
  prefs.SetInt("PrivacyPolicy", 1);
  EXPECT_EQ(*engine::files::ReadAllText(dir.Path() / "preferences.json.corrupt"), "{\"PrivacyPolicy\": 1, \"broken\": ");
}

TEST(Files, AtomicWriteReplacesWholeContentAndReportsFailure) {
  TempDir dir;
  const auto file = dir.Path() / "save.json";
  EXPECT_EQ(engine::files::WriteAllTextAtomic(file, "first version, longer"), "");
  EXPECT_EQ(engine::files::WriteAllTextAtomic(file, "second"), "");
  EXPECT_EQ(*engine::files::ReadAllText(file), "second");
  EXPECT_TRUE(engine::files::Delete(file));
  EXPECT_FALSE(engine::files::Exists(file));
  const auto blocked = dir.Write("blocker", "x") / "inside.json";  // a file where a folder should be
  EXPECT_NE(engine::files::WriteAllTextAtomic(blocked, "text"), "");
}

TEST(Device, OpensOnlyWebAddressesAndRecordsEveryRequest) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {{"https://play.google.com/store/apps", true}, {"http://example.com/x?y=1", true}, {"HTTPS://EXAMPLE.COM", true},
                        {"", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"https://", false},
                        {"https:///path", false}, {"https://example.com/a b", false}, {"https://example.com/\n--flag", false},
                        {"-e http://x", false}};
  for (const auto& c : cases) EXPECT_EQ(engine::IsWebAddress(c.url), c.web) << c.url;

  TempDir dir;
  auto world = WorldIn(dir);
  auto& device = engine::Device::Get();
  engine::LogCapture log;
  device.OpenURL("");
  device.OpenURL("https://example.com");
  EXPECT_EQ(device.OpenedUrls(), (std::vector<std::string>{"", "https://example.com"}));
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning), (std::vector<std::string>{"Refused to open '': only http and https addresses are opened"}))
      << "refused headless too";
  EXPECT_EQ(device.GetPlatform(), engine::RuntimePlatform::Android);
  EXPECT_TRUE(device.IsMobilePlatform());
}

}  // namespace
