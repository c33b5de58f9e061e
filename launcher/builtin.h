#pragma once
// The game tree and its baseline manifest, built into the executable as read-only data.
// The tree is one blob: "CXTREE01", a little-endian u32 file count, per file a u32 path
// length, the path, a u64 offset from the blob's start and a u64 size; then the bytes.
#include <memory>
#include <string_view>

#include "error.h"
#include "filetree.h"

namespace corvexa {

// The blob's index as a tree over its bytes, which must outlive the tree.
Result<std::shared_ptr<MemoryTree>> parseTreeBlob(std::string_view blob);

// The embedded data and the sub-tree "game" of it (embedded.cpp, linked into the
// executables only).
std::string_view builtinTreeBlob();
std::string_view builtinBaseline();

Result<std::shared_ptr<const FileTree>> openBuiltinGame();

}  // namespace corvexa
