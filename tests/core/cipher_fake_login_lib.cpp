// A stand-in for the customer login cipher library, for the binding tests: it carries a
// version section and "encodes" by writing "<key>:<input>" reversed.
#include <cstring>

#ifndef FAKE_VERSION
#define FAKE_VERSION "1.0"
#endif

extern "C" {

__attribute__((used, section(".nyx_version"))) const char nyx_version_info[] =
    "ProductName=fake login cipher\nProductVersion=" FAKE_VERSION "\nComments=test";

static void encode(const char* tag, const char16_t* key, int key_len, const char16_t* in,
                   int in_len, char16_t* out) {
    int n = 0;
    for (const char* t = tag; *t; ++t) out[n++] = char16_t(*t);
    for (int i = 0; i < key_len && n < 400; ++i) out[n++] = key[i];
    out[n++] = u':';
    for (int i = in_len - 1; i >= 0 && n < 510; --i) out[n++] = in[i];
}

void DLL_c_login_enc_UserID(const char16_t* key, int key_len, const char16_t* in, int in_len,
                            char16_t* out, int*) {
    encode("id:", key, key_len, in, in_len, out);
}

void DLL_c_login_enc_UserPW(const char16_t* key, int key_len, const char16_t* in, int in_len,
                            char16_t* out, int*) {
    encode("pw:", key, key_len, in, in_len, out);
}

void DLL_c_login_dec_UserID(const char16_t*, int, const char16_t*, int, char16_t*, int*) {}
void DLL_c_login_dec_UserPW(const char16_t*, int, const char16_t*, int, char16_t*, int*) {}
}
