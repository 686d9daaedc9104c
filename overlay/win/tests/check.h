// A small check harness for the test programs that run under wine: each
// CHECK counts, failures are printed with their line, and main ends with the
// "N passed, N failed" line and a non-zero exit status on any failure.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace orvel::lock::test {

inline int g_passed = 0;
inline int g_failed = 0;

inline void check(bool ok, const char* what, const char* file, int line) {
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("FAILED %s:%d: %s\n", file, line, what);
        std::fflush(stdout);
    }
}

inline int finish() {
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

// Arguments come as Unix paths from the build; wine maps them under Z:.
inline std::wstring windowsPath(const char* path) {
    std::string text(path);
    std::wstring out = text.rfind('/', 0) == 0 ? L"Z:" : L"";
    for (char c : text) out.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace orvel::lock::test

#define CHECK(expr) ::orvel::lock::test::check((expr), #expr, __FILE__, __LINE__)
#define CHECK_HR(expr, expected)                                                                  \
    do {                                                                                          \
        const HRESULT hr_ = (expr);                                                               \
        char what_[512];                                                                          \
        std::snprintf(what_, sizeof what_, "%s == 0x%08lX (got 0x%08lX)", #expr,                  \
                      static_cast<unsigned long>(expected), static_cast<unsigned long>(hr_));      \
        ::orvel::lock::test::check(hr_ == (expected), what_, __FILE__, __LINE__);                 \
    } while (0)
