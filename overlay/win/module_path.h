#pragma once

#include <windows.h>

#include <string>

namespace orvel::lock {

// The module's full file name, read into a buffer of `capacity` characters
// (MAX_PATH for the library). Empty when it cannot be had or did not fit:
// GetModuleFileNameW cuts a long name silently and returns the capacity.
std::wstring moduleFileName(HMODULE module, DWORD capacity = MAX_PATH);

// The folder part of a full file name, without the last backslash; empty
// when there is none.
std::wstring folderOf(const std::wstring& fileName);

}  // namespace orvel::lock
