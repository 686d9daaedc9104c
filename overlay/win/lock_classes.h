// The three padlock overlay classes: one per protection kind.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvel::lock {

struct LockClass {
    CLSID clsid;
    const wchar_t* clsidText;  // in braces, as the registry names it
    int kind;                  // protection kind answered
    const wchar_t* iconFile;
    const wchar_t* description;
    const wchar_t* overlayKey;  // leading spaces sort it early among Explorer's overlays
    int priority;
};

inline constexpr LockClass kLockClasses[3] = {
    {{0xAEB329FA, 0x7966, 0x4D59, {0x95, 0xCA, 0x30, 0x90, 0xA0, 0x0C, 0x73, 0xD7}},
     L"{AEB329FA-7966-4D59-95CA-3090A00C73D7}", 1, L"lock-password.ico", L"Orvel: password-protected file",
     L"     OrvelLock1", 10},
    {{0xA279CB46, 0x84E2, 0x42A2, {0xAE, 0x14, 0xDE, 0xA7, 0xFA, 0xBE, 0x4D, 0x07}},
     L"{A279CB46-84E2-42A2-AE14-DEA7FABE4D07}", 2, L"lock-aip.ico",
     L"Orvel: Microsoft Purview (AIP) protected file", L"     OrvelLock2", 11},
    {{0x28E6855D, 0xA972, 0x4092, {0x81, 0x8D, 0xEA, 0xF9, 0x84, 0x12, 0x02, 0x79}},
     L"{28E6855D-A972-4092-818D-EAF984120279}", 3, L"lock-drm.ico", L"Orvel: company DRM protected file",
     L"     OrvelLock3", 12},
};

}  // namespace orvel::lock
