#pragma once
// Read-only files opened for serving: positional reads, so a response can seek freely,
// and a tree of such files (the built-in game, or a folder in tests).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "error.h"

namespace corvexa {

class ReadFile {
 public:
  virtual ~ReadFile() = default;  // closes the file
  // Up to n bytes from offset into buf; 0 at the end, -1 on a read error.
  virtual std::int64_t readAt(std::uint64_t offset, char* buf, std::size_t n) = 0;
  // The whole file when it already lies in memory for as long as this object lives (the
  // built-in tree), so it can be sent without copying; empty otherwise.
  virtual std::string_view inMemory() const { return {}; }
  // The open file descriptor of a file on disk (Linux), for sending with sendfile; else -1.
  virtual int descriptor() const { return -1; }
};

class FileTree {
 public:
  virtual ~FileTree() = default;
  // The file at a "/"-separated path, or null when there is none.
  virtual std::unique_ptr<ReadFile> open(std::string_view name) const = 0;
};

// A tree over bytes that live as long as the tree's owner says (built-in data, test data).
class MemoryTree : public FileTree {
 public:
  void add(std::string name, std::string_view bytes) { files_[std::move(name)] = bytes; }
  std::unique_ptr<ReadFile> open(std::string_view name) const override;
  // The files below folder `dir`, renamed relative to it; an error when there are none.
  Result<std::shared_ptr<MemoryTree>> sub(std::string_view dir) const;

 private:
  std::map<std::string, std::string_view, std::less<>> files_;
};

std::unique_ptr<ReadFile> memoryFile(std::string_view bytes);

// A regular file on disk (no folder, link or device) of exactly `size` bytes, else null.
std::unique_ptr<ReadFile> openDiskFile(const std::filesystem::path& path, std::int64_t size);

}  // namespace corvexa
