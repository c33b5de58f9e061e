#include "sha256_stream.h"

#include "crypto.h"

#include <gcrypt.h>

#include <stdexcept>

namespace corvexa {

Sha256Stream::Sha256Stream() {
  initCrypto();
  gcry_md_hd_t h = nullptr;
  if (gcry_md_open(&h, GCRY_MD_SHA256, 0) != 0) throw std::runtime_error("sha256: cannot start");
  h_ = h;
}

Sha256Stream::~Sha256Stream() { gcry_md_close(static_cast<gcry_md_hd_t>(h_)); }

void Sha256Stream::update(const char* data, std::size_t n) {
  gcry_md_write(static_cast<gcry_md_hd_t>(h_), data, n);
}

std::string Sha256Stream::hexDigest() {
  const unsigned char* d = gcry_md_read(static_cast<gcry_md_hd_t>(h_), GCRY_MD_SHA256);
  return toHex(std::string_view(reinterpret_cast<const char*>(d), 32));
}

}  // namespace corvexa
