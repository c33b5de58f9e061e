#pragma once
// SHA-256 over data that arrives in pieces (downloads are hashed while they stream).
#include <cstddef>
#include <string>

namespace corvexa {

class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void update(const char* data, std::size_t n);
  // 64 lower-case hexadecimal digits; call once, at the end.
  std::string hexDigest();

 private:
  void* h_ = nullptr;  // gcry_md_hd_t
};

}  // namespace corvexa
