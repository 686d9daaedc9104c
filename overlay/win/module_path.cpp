/*
 * Finds a module's file name through Windows and cuts off its folder at the last backslash.
 */
#include "module_path.h"

#include <vector>

namespace orvel::lock {

std::wstring moduleFileName(HMODULE module, DWORD capacity) {
    if (capacity == 0) return {};
    std::vector<wchar_t> buffer(capacity, L'\0');
    const DWORD length = GetModuleFileNameW(module, buffer.data(), capacity);
    // With a capacity of 260, the longest name accepted has 259 characters.
    if (length == 0 || length >= capacity) return {};
    return std::wstring(buffer.data(), length);
}

std::wstring folderOf(const std::wstring& fileName) {
    const size_t slash = fileName.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    return fileName.substr(0, slash);
}

}  // namespace orvel::lock
