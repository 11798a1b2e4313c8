#pragma once
// SHA-256 (FIPS 180-4) through OpenSSL's libcrypto, fed piece by piece so that a large text
// never has to be held whole.

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace kor::core {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest of everything fed so far as 64 lower-case hexadecimal digits; ends the hashing.
    std::string hexDigest();

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

// The digest of one text as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace kor::core
