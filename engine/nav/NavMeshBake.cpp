/*
 * Saves a baked navigation area to a binary file and loads it again. WriteBakedArea gathers all
 * fields in memory through Writer, appends a checksum and puts the file in place by renaming;
 * ReadBakedArea checks the checksum first and then takes the fields back through Reader. Both
 * sides must name the same fields in the same order and widths, since the format carries no field
 * tags. A file that fails a check gives an empty optional, with no partial result.
 */
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "engine/nav/NavMesh_internal.h"

namespace engine::detail {
namespace {

// "QNAVBAKE", a version, then the fields in the order below, in this machine's byte order
// (the files are made by the build, for the build's own programs), and last a 64-bit
// FNV-1a checksum of everything before it: a damaged file is built again rather than its
// mesh data handed to Detour, which trusts it.
constexpr char kMagic[8] = {'Q', 'N', 'A', 'V', 'B', 'A', 'K', 'E'};
// ReadBakedArea accepts this exact number and no other, so a change to the layout needs a new one.
constexpr std::uint32_t kVersion = 2;
// These two limits bound the sizes read from a file before memory is reserved for them: 1,048,576
// boxes and 268,435,456 bytes of mesh data.
constexpr std::uint32_t kMaxBoxes = 1u << 20;
constexpr std::uint32_t kMaxDataBytes = 1u << 28;

class Writer {
 public:
  // Copies the value's bytes as they lie in memory, so T must be a plain value without pointers or
  // padding. Counts and flags are cast to fixed-width types by the callers for the same reason.
  template <class T>
  void Put(const T& value) {
    const auto* p = reinterpret_cast<const char*>(&value);
    out.append(p, sizeof value);
  }
  void PutVec(const glm::vec3& v) {
    for (int i = 0; i < 3; ++i) Put(v[i]);
  }
  void PutSettings(const NavMeshSettings& s) {
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight}) Put(f);
  }
  std::string out;
};

// Reads from a string it does not own, which must outlive it and stay unchanged. A failed read
// leaves the position where it was; at_ does not pass the end, so the size subtractions cannot
// wrap.
class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}
  template <class T>
  bool Get(T& value) {
    if (text_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, text_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool GetVec(glm::vec3& v) { return Get(v.x) && Get(v.y) && Get(v.z); }
  bool GetSettings(NavMeshSettings& s) {
    return Get(s.agentRadius) && Get(s.agentHeight) && Get(s.agentMaxClimb) && Get(s.agentMaxSlope) && Get(s.cellSize) &&
           Get(s.cellHeight);
  }
  bool GetBytes(std::vector<unsigned char>& out, std::size_t count) {
    if (text_.size() - at_ < count) return false;
    out.assign(text_.begin() + static_cast<std::ptrdiff_t>(at_), text_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // The bytes are taken as unsigned: a negative char would be sign-extended and change the upper
  // bits of h. The multiplication is meant to wrap at 64 bits.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

// The key is padded to 16 hex digits: 255 gives "00000000000000ff.navmesh".
std::string BakedFileName(std::uint64_t key) { return fmt::format("{:016x}.navmesh", key); }

bool WriteBakedArea(const std::filesystem::path& file, const BakedArea& area, std::string& problem) {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.Put(kVersion);
  w.Put(area.key);
  w.PutSettings(area.settings);
  w.Put(static_cast<std::uint32_t>(area.boxes.size()));
  for (const NavBox& b : area.boxes) {
    w.PutVec(b.center);
    // Written by name, w first, so the file does not depend on how the quaternion stores its
    // parts. A box takes 41 bytes: ten floats and the flag.
    for (float f : {b.rotation.w, b.rotation.x, b.rotation.y, b.rotation.z}) w.Put(f);
    w.PutVec(b.halfExtents);
    w.Put(static_cast<std::uint8_t>(b.walkable ? 1 : 0));
  }
  w.Put(static_cast<std::uint8_t>(area.hasMesh ? 1 : 0));
  if (area.hasMesh) {
    w.PutSettings(area.meshSettings);
    w.PutVec(area.boundsMin);
    w.PutVec(area.boundsMax);
    w.Put(static_cast<std::uint32_t>(area.detourData.size()));
    w.out.append(reinterpret_cast<const char*>(area.detourData.data()), area.detourData.size());
  }
  // The checksum is computed before Put appends it, so it covers everything but itself.
  w.Put(Checksum(w.out));
  // Written beside the file and renamed over it: a reader never sees half a file.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(w.out.data(), static_cast<std::streamsize>(w.out.size()));
    // Closed before the test, so that an error in flushing the last bytes is reported too.
    out.close();
    if (!out) {
      problem = fmt::format("cannot write '{}'", temporary.string());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    problem = fmt::format("cannot rename '{}' to '{}': {}", temporary.string(), file.string(), error.message());
    // This call overwrites error, so the message has to be composed before it.
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::optional<BakedArea> ReadBakedArea(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::uint64_t stored = 0;
  if (text.size() < sizeof stored) return std::nullopt;
  std::memcpy(&stored, text.data() + text.size() - sizeof stored, sizeof stored);
  // Cut off so that the checksum covers the same bytes as in WriteBakedArea and AtEnd can mean the
  // end of the fields.
  text.resize(text.size() - sizeof stored);
  if (stored != Checksum(text)) return std::nullopt;
  Reader r(text);
  char magic[sizeof kMagic];
  for (char& c : magic)
    if (!r.Get(c)) return std::nullopt;
  std::uint32_t version = 0;
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.Get(version) || version != kVersion) return std::nullopt;
  BakedArea area;
  std::uint32_t boxes = 0;
  // The count is tested before the resize that depends on it.
  if (!r.Get(area.key) || !r.GetSettings(area.settings) || !r.Get(boxes) || boxes > kMaxBoxes) return std::nullopt;
  area.boxes.resize(boxes);
  for (NavBox& b : area.boxes) {
    std::uint8_t walkable = 0;
    if (!r.GetVec(b.center) || !r.Get(b.rotation.w) || !r.Get(b.rotation.x) || !r.Get(b.rotation.y) || !r.Get(b.rotation.z) ||
        !r.GetVec(b.halfExtents) || !r.Get(walkable))
      return std::nullopt;
    b.walkable = walkable != 0;
  }
  std::uint8_t hasMesh = 0;
  if (!r.Get(hasMesh)) return std::nullopt;
  area.hasMesh = hasMesh != 0;
  if (area.hasMesh) {
    std::uint32_t size = 0;
    if (!r.GetSettings(area.meshSettings) || !r.GetVec(area.boundsMin) || !r.GetVec(area.boundsMax) || !r.Get(size) ||
        size == 0 || size > kMaxDataBytes || !r.GetBytes(area.detourData, size))
      return std::nullopt;
  }
  // Bytes left over mean that the fields do not match this layout, even though the checksum
  // agreed.
  if (!r.AtEnd()) return std::nullopt;
  return area;
}

}  // namespace engine::detail
