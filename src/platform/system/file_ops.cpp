// The part of the file layer that is the same on every system, over the TFile calls
// each system gives.
#include "platform/system/file_ops.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/file_ops_system.h"

namespace platform::fileops {
namespace {

std::optional<std::uint64_t>& InjectedFailure() {
  static std::optional<std::uint64_t> after;
  return after;
}

void WriteAllAt(TFile& file, std::uint64_t offset, std::string_view bytes) {
  file.Seek(offset);
  if (auto& after = InjectedFailure()) {
    const std::uint64_t allowed = *after;
    after.reset();
    if (allowed < bytes.size()) {
      file.Write(bytes.substr(0, static_cast<std::size_t>(allowed)));
      Refuse(Refusal::kDiskFull);
    }
  }
  file.Write(bytes);
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
std::size_t ReadAt(TFile& file, std::uint64_t offset, char* buffer, std::size_t size) {
  file.Seek(offset);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t got = file.Read(buffer + done, size - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

void FailNextRewriteAfter(std::uint64_t bytes) { InjectedFailure() = bytes; }

bool WaitForLock(TFile& file, bool exclusive, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!file.TryLock(exclusive)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    PauseForLock();
  }
  return true;
}

void RewriteInPlace(TFile& old_file, TFile& out, const ContentProducer& produce) {
  const FileIdentity before = old_file.Identity();
  const FileIdentity now = out.Identity();
  if (!now.SameFile(before)) Refuse(Refusal::kReplaced);
  // Through another name, the write would change a file that is not the record.
  if (now.links != 1) Refuse(Refusal::kHardLink);

  // The new content, compared as it comes with the old bytes (read through `out`, whose
  // place the producer's reading does not move): only what follows the first change is
  // kept, and only the old bytes from there on are kept to put back.
  std::uint64_t same = 0;
  bool changed = false;
  std::string new_tail;
  std::vector<char> old_piece;
  produce(old_file, [&](std::string_view bytes) {
    if (!changed) {
      old_piece.resize(bytes.size());
      const std::size_t got = ReadAt(out, same, old_piece.data(), bytes.size());
      const std::size_t equal =
          std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got),
                        old_piece.begin())
              .first -
          bytes.begin();
      same += equal;
      if (equal == bytes.size()) return;
      changed = true;
      bytes.remove_prefix(equal);
    }
    new_tail.append(bytes);
  });
  old_piece = std::vector<char>();
  const std::uint64_t old_size = out.Identity().size;
  const std::uint64_t new_size = same + new_tail.size();
  if (new_size == old_size && new_tail.empty()) return;  // nothing changes
  std::string old_tail(static_cast<std::size_t>(old_size - std::min(same, old_size)), '\0');
  old_tail.resize(ReadAt(out, same, old_tail.data(), old_tail.size()));

  try {
    // Room is taken before any byte changes; where it cannot be, the write may still
    // find it, and a refusal puts the old bytes back.
    if (new_size > old_size) out.Reserve(new_size);
    WriteAllAt(out, same, new_tail);
    if (new_size < old_size) out.Truncate(new_size);
    out.Sync();
  } catch (const EFileOperation&) {
    // As far as the system lets us: the bytes it refused are the ones it never took.
    try {
      WriteAllAt(out, same, old_tail);
      out.Truncate(old_size);
      out.Sync();
    } catch (const EFileOperation&) {
    }
    throw;
  }
  out.Close();
}

}  // namespace platform::fileops
