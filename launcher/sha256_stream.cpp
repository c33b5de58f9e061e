#include "sha256_stream.h"

#include <gcrypt.h>

#include <mutex>
#include <stdexcept>

namespace corvexa {
namespace {

void initGcrypt() {
  static std::once_flag once;
  std::call_once(once, [] {
    gcry_check_version(GCRYPT_VERSION);
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
  });
}

}  // namespace

Sha256Stream::Sha256Stream() {
  initGcrypt();
  gcry_md_hd_t h = nullptr;
  if (gcry_md_open(&h, GCRY_MD_SHA256, 0) != 0) throw std::runtime_error("sha256: cannot start");
  h_ = h;
}

Sha256Stream::~Sha256Stream() { gcry_md_close(static_cast<gcry_md_hd_t>(h_)); }

void Sha256Stream::update(const char* data, std::size_t n) {
  gcry_md_write(static_cast<gcry_md_hd_t>(h_), data, n);
}

std::string Sha256Stream::hexDigest() {
  static const char digits[] = "0123456789abcdef";
  const unsigned char* d = gcry_md_read(static_cast<gcry_md_hd_t>(h_), GCRY_MD_SHA256);
  std::string out;
  out.reserve(64);
  for (int i = 0; i < 32; ++i) {
    out += digits[d[i] >> 4];
    out += digits[d[i] & 15];
  }
  return out;
}

}  // namespace corvexa
