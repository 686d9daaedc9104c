/*
 * Writes and deletes the registry entries through which Explorer finds the overlay classes. Both
 * public functions walk kLockClasses and leave the key handling to small helpers that open a key,
 * make one change and close it. Registering stops at the first error and calls unregisterClasses
 * to undo its work; unregistering carries on past errors and reports the first.
 */
#include "registration.h"

#include "lock_classes.h"

namespace orvel::lock {
namespace {

const std::wstring kClsidParent = L"SOFTWARE\\Classes\\CLSID";
const std::wstring kOverlayParent = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers";
const std::wstring kApproved = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
// Explorer is 64-bit: its keys are in the 64-bit view whoever writes them.
constexpr REGSAM kView = KEY_WOW64_64KEY;

// Creates the key and any missing parents. A null name sets the key's default value.
LSTATUS setString(HKEY root, const std::wstring& subkey, const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | kView,
                                     nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    // The size is in bytes and includes the terminating zero: "Apartment" takes (9 + 1) * 2 = 20.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(key);
    return status;
}

// Opens the parent first because RegDeleteTreeW takes no view flag; the handle carries the 64-bit
// view. A missing parent means the child is gone too, which counts as success.
LSTATUS deleteTree(HKEY root, const std::wstring& parent, const std::wstring& child) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(root, parent.c_str(), 0, KEY_READ | KEY_WRITE | DELETE | kView, &key);
    if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) return status;
    status = RegDeleteTreeW(key, child.c_str());
    RegCloseKey(key);
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// Removes a single value and leaves the key, which other shell extensions share.
LSTATUS deleteValue(HKEY root, const std::wstring& subkey, const wchar_t* name) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(root, subkey.c_str(), 0, KEY_SET_VALUE | kView, &key);
    if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) return status;
    status = RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// The overlay entry comes after the class key and its server path, so Explorer is not pointed at a
// class that cannot be loaded yet.
LSTATUS registerClass(HKEY root, const LockClass& c, const std::wstring& dllPath) {
    const std::wstring clsidKey = kClsidParent + L"\\" + c.clsidText;
    LSTATUS status = setString(root, clsidKey, nullptr, c.description);
    if (status == ERROR_SUCCESS) status = setString(root, clsidKey + L"\\InprocServer32", nullptr, dllPath);
    if (status == ERROR_SUCCESS)
        status = setString(root, clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    if (status == ERROR_SUCCESS)
        status = setString(root, kOverlayParent + L"\\" + c.overlayKey, nullptr, c.clsidText);
    if (status != ERROR_SUCCESS) return status;
    // Only consulted where shell extensions must be approved; not fatal.
    setString(root, kApproved, c.clsidText, c.description);
    return ERROR_SUCCESS;
}

}  // namespace

HRESULT registerClasses(HKEY root, const std::wstring& dllPath) {
    for (const LockClass& c : kLockClasses) {
        const LSTATUS status = registerClass(root, c, dllPath);
        if (status != ERROR_SUCCESS) {
            // Also covers classes not reached yet, since missing keys count as removed. Its own
            // result is dropped so that the original error is returned.
            unregisterClasses(root);
            return HRESULT_FROM_WIN32(status);
        }
    }
    return S_OK;
}

HRESULT unregisterClasses(HKEY root) {
    LSTATUS first = ERROR_SUCCESS;
    auto note = [&](LSTATUS status) {
        if (first == ERROR_SUCCESS) first = status;
    };
    for (const LockClass& c : kLockClasses) {
        // Goes first, so the overlay list stops naming the class before the class key disappears.
        note(deleteTree(root, kOverlayParent, c.overlayKey));
        note(deleteTree(root, kClsidParent, c.clsidText));
        note(deleteValue(root, kApproved, c.clsidText));
    }
    // ERROR_SUCCESS becomes S_OK, while an error such as 5 becomes 0x80070005.
    return HRESULT_FROM_WIN32(first);
}

}  // namespace orvel::lock
