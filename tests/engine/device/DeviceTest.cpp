#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Files.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;
using namespace std::string_literals;

TEST(Device, OpensOnlyWellFormedWebAddressesAndRecordsEveryRequest) {
  struct Case {
    std::string url;
    bool web;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/developer?id=Quillmere+Games", true},
      {"http://example.com/x?y=1#top", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://example.com:8080/a%20b", true},
      {"http://[::1]:8080/", true},
      {"https://example.com/" + std::string(engine::kMaxWebAddressLength - 20, 'a'), true},
      {"https://example.com/" + std::string(engine::kMaxWebAddressLength - 19, 'a'), false},
      {"https://example.com/" + std::string(100000, 'a'), false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
      {"-e http://x", false},
      {"https://example.com/caf\xc3\xa9", false},
      {"https://exa\xffmple.com/", false},
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/<script>", false},
      {"https://example.com/%zz", false},
      {"https://example.com/%4", false},
      {"https://user:secret@example.com/", false},
      {"https://example.com:0/", false},
      {"https://example.com:65536/", false},
      {"https://example.com:/", false},
      {"https://-example.com/", false},
      {"https://[not-ipv6]/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsWebAddress(c.url), c.web) << c.url.substr(0, 80);

  TempDir dir;
  engine::WorldOptions options;
  options.dataDir = dir.Path();
  engine::World world(options);
  engine::CurrentWorld current(world);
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

// Whether the process is gone and reaped (a zombie still answers signal 0).
bool Reaped(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Waits, with a generous bound, for `done`; for the opener's process and the thread that
// reaps it.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST(DesktopBrowser, StartsTheOpenerWithoutWaitingAndReapsItWhenItEnds) {
  // An opener that writes its pid and the address, then waits until the test lets it go.
  TempDir dir;
  const auto release = dir.Path() / "release";
  ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
  const auto opener = dir.Write("opener.sh", "#!/bin/sh\necho \"$$ $1\" > \"" + (dir.Path() / "started").string() + ".tmp\"\nmv \"" +
                                                 (dir.Path() / "started").string() + ".tmp\" \"" + (dir.Path() / "started").string() +
                                                 "\"\nread line < \"" + release.string() + "\"\n");
  ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);

  engine::DesktopDeviceBackend browser(opener.string());
  browser.OpenURL("https://example.com/page");  // returns while the opener still waits
  ASSERT_TRUE(Eventually([&] { return engine::files::Exists(dir.Path() / "started"); }));
  std::ifstream started(dir.Path() / "started");
  pid_t pid = 0;
  std::string address;
  started >> pid >> address;
  EXPECT_EQ(address, "https://example.com/page");
  EXPECT_FALSE(Reaped(pid)) << "the opener is still running";

  std::ofstream(release) << "go\n";
  EXPECT_TRUE(Eventually([&] { return Reaped(pid); })) << "the opener ended and nothing waited for it: a zombie";
}

}  // namespace
