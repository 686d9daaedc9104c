// Writing and removing the overlay classes' registry keys. Both work below a
// root key (HKEY_LOCAL_MACHINE for the library) and always in the 64-bit view.
#pragma once

#include <windows.h>

#include <string>

namespace orvel::lock {

// Registers the three classes for the DLL at dllPath. On failure the keys
// written so far are removed again and the registry's own error is returned.
// The Approved list entry is best effort: its failure is not an error.
HRESULT registerClasses(HKEY root, const std::wstring& dllPath);

// Removes the three classes. Keys or values already gone count as removed;
// any other failure is returned (after trying everything else).
HRESULT unregisterClasses(HKEY root);

}  // namespace orvel::lock
