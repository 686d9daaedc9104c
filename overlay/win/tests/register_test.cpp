// Registration through regsvr32 as an installer runs it, and the registration
// routine's failure handling against a scratch root key:
//   register_test DLL_PATH
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "lock_classes.h"
#include "registration.h"

using namespace orvel::lock;
using orvel::lock::test::windowsPath;

namespace {

// These paths are relative to a root key, so the same checks serve HKEY_LOCAL_MACHINE and the
// scratch key.
const std::wstring kClsid = L"SOFTWARE\\Classes\\CLSID\\";
const std::wstring kOverlays = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers";
const std::wstring kApproved = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

// Returns the exit code, or 0xFFFFFFFF if the process cannot be started. A process still running
// after 60 seconds yields STILL_ACTIVE, which is 259, so a hang also differs from the 0 that
// callers expect.
DWORD run(const std::wstring& commandLine) {
    // CreateProcessW may write into its command line, so it gets a private, writable copy.
    std::wstring command = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The string value, or nullopt-like "\x01" marker when the key or value is missing.
std::wstring readString(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD bytes = sizeof buffer;
    // Reads the 64-bit view, as keyExists and overlayKeys do, so the answers agree whatever the
    // bitness of the test. A null name reads the key's default value. A value too long for the
    // buffer fails and comes back as the marker.
    const LSTATUS status = RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, buffer, &bytes);
    return status == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring(L"\x01");
}

bool keyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// Returns an empty list when the key cannot be opened.
std::vector<std::wstring> overlayKeys(HKEY root) {
    std::vector<std::wstring> names;
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, kOverlays.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &handle) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // The call replaces this capacity with the length of the name found, so it has to be reset
        // for each key. Key names have at most 255 characters, which leaves room for the zero.
        DWORD length = 256;
        if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    RegCloseKey(handle);
    return names;
}

void expectRegistered(HKEY root, const std::wstring& dllPath) {
    for (const LockClass& c : kLockClasses) {
        const std::wstring clsid = kClsid + c.clsidText;
        CHECK(readString(root, clsid, nullptr) == c.description);
        CHECK(lstrcmpiW(readString(root, clsid + L"\\InprocServer32", nullptr).c_str(), dllPath.c_str()) == 0);
        CHECK(readString(root, clsid + L"\\InprocServer32", L"ThreadingModel") == L"Apartment");
        CHECK(readString(root, kOverlays + L"\\" + c.overlayKey, nullptr) == c.clsidText);
        CHECK(readString(root, kApproved, c.clsidText) == c.description);
    }
    // Counting by name also catches stale or duplicate keys that the lookups above would miss.
    int ours = 0;
    for (const std::wstring& name : overlayKeys(root))
        if (name.find(L"OrvelLock") != std::wstring::npos) {
            ++ours;
            // rfind at position 0 is a prefix test: the name must start with five spaces. Windows
            // has few overlay slots and leading spaces sort a name early among the competing
            // handlers.
            CHECK(name.rfind(L"     OrvelLock", 0) == 0 && name[5] != L' ');
        }
    CHECK(ours == 3);
}

void expectUnregistered(HKEY root) {
    for (const LockClass& c : kLockClasses) {
        CHECK(!keyExists(root, kClsid + c.clsidText));
        CHECK(!keyExists(root, kOverlays + L"\\" + c.overlayKey));
        // The Approved key is shared with other shell extensions, so the value must be gone but
        // the key may stay.
        CHECK(readString(root, kApproved, c.clsidText) == L"\x01");
    }
}

// Changes the machine's real registry and therefore needs administrator rights. Both directions
// run twice, since repeating an install or uninstall must succeed and leave the same state.
void throughRegsvr32(const std::wstring& dllPath) {
    const std::wstring quoted = L"\"" + dllPath + L"\"";
    // /s suppresses the result dialog, which would otherwise hold the process until the wait runs
    // out.
    CHECK(run(L"regsvr32.exe /s " + quoted) == 0);
    expectRegistered(HKEY_LOCAL_MACHINE, dllPath);
    CHECK(run(L"regsvr32.exe /s " + quoted) == 0);
    expectRegistered(HKEY_LOCAL_MACHINE, dllPath);

    CHECK(run(L"regsvr32.exe /s /u " + quoted) == 0);
    expectUnregistered(HKEY_LOCAL_MACHINE);
    CHECK(run(L"regsvr32.exe /s /u " + quoted) == 0);
    expectUnregistered(HKEY_LOCAL_MACHINE);
}

// A volatile overlay-identifier key cannot take non-volatile children, so the
// first class fails after its CLSID keys were written: they must be removed
// again, and the registry's own error comes back.
void failedRegistrationRollsBack() {
    const std::wstring scratch = L"Software\\OrvelLockRegistrationTest";
    // Clears what an interrupted run left, including a volatile key that would make the first
    // registration below fail.
    RegDeleteTreeW(HKEY_CURRENT_USER, scratch.c_str());
    HKEY root = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr) ==
          ERROR_SUCCESS);
    if (!root) return;

    CHECK_HR(registerClasses(root, L"C:\\Orvel\\OrvelLock.dll"), S_OK);
    expectRegistered(root, L"C:\\Orvel\\OrvelLock.dll");
    CHECK_HR(registerClasses(root, L"C:\\Orvel\\OrvelLock.dll"), S_OK);
    CHECK_HR(unregisterClasses(root), S_OK);
    expectUnregistered(root);
    CHECK_HR(unregisterClasses(root), S_OK);

    // The key must go before it is made again: RegCreateKeyExW would simply open an existing key
    // and ignore the volatile option.
    RegDeleteTreeW(root, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers");
    HKEY blocker = nullptr;
    CHECK(RegCreateKeyExW(root, kOverlays.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &blocker,
                          nullptr) == ERROR_SUCCESS);
    // Closing the handle leaves the volatile key in place, so it still blocks the registration
    // that follows.
    if (blocker) RegCloseKey(blocker);
    CHECK_HR(registerClasses(root, L"C:\\Orvel\\OrvelLock.dll"), HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));
    expectUnregistered(root);

    RegCloseKey(root);
    RegDeleteTreeW(HKEY_CURRENT_USER, scratch.c_str());
}

// The handle value stands for no open key. Unregistering must report that error, although keys
// that are merely absent count as success in the test above.
void unregisterReportsRealErrors() {
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x7654321));
    CHECK(FAILED(unregisterClasses(bogus)));
    CHECK(FAILED(registerClasses(bogus, L"C:\\x.dll")));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: register_test DLL\n");
        return 2;
    }
    wchar_t full[MAX_PATH];
    // The registered InprocServer32 value is compared with this path, so a relative argument is
    // made absolute first.
    GetFullPathNameW(windowsPath(argv[1]).c_str(), MAX_PATH, full, nullptr);
    throughRegsvr32(full);
    failedRegistrationRollsBack();
    unregisterReportsRealErrors();
    return orvel::lock::test::finish();
}
