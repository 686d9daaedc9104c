// OrvelLock.dll: the in-process COM server File Explorer loads to draw the
// padlock overlays. Every failure means "no overlay".
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <new>
#include <string>

#include "kind_cache.h"
#include "lock_classes.h"
#include "module_path.h"
#include "registration.h"

namespace orvel::lock {
namespace {

// Set on process attach; the icon path and the registered DLL path are both derived from it.
HMODULE g_module = nullptr;
// Live factories and overlay objects plus server locks.
std::atomic<long> g_moduleCount{0};

// Built on the first question rather than while the DLL loads, and the language makes that first
// construction thread-safe. All overlay objects share it, so one file's answer can serve the three
// classes.
KindCache& cache() {
    static KindCache instance(systemFileAccess());
    return instance;
}

// Answers for one entry of kLockClasses. It starts with one reference owned by its creator and
// deletes itself when the last one is released.
class OverlayIdentifier final : public IShellIconOverlayIdentifier {
public:
    explicit OverlayIdentifier(const LockClass& lockClass) : m_class(lockClass) { ++g_moduleCount; }
    ~OverlayIdentifier() { --g_moduleCount; }
    OverlayIdentifier(const OverlayIdentifier&) = delete;
    OverlayIdentifier& operator=(const OverlayIdentifier&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** result) override {
        if (!result) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellIconOverlayIdentifier)) {
            *result = static_cast<IShellIconOverlayIdentifier*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_refs); }
    STDMETHODIMP_(ULONG) Release() override {
        // The new count is kept in a local because m_refs no longer exists once the object is
        // deleted.
        const long left = --m_refs;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // Folders and unchecked extensions are turned away before the cache is asked. A path has one
    // kind, so a file of kind 3 gets S_OK from the third class and S_FALSE from the other two.
    STDMETHODIMP IsMemberOf(LPCWSTR path, DWORD attributes) override {
        if (!path || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return S_FALSE;
        const std::u16string text(reinterpret_cast<const char16_t*>(path));
        if (!hasCheckedExtension(text)) return S_FALSE;
        // A C++ exception must not cross the COM boundary into Explorer, so it becomes "not a
        // member".
        try {
            return cache().kind(text) == m_class.kind ? S_OK : S_FALSE;
        } catch (...) {
            return S_FALSE;
        }
    }

    // The icon lies beside the DLL. The path must fit with its terminating zero.
    STDMETHODIMP GetOverlayInfo(LPWSTR iconFile, int capacity, int* index, DWORD* flags) override {
        if (!iconFile || !index || !flags) return E_POINTER;
        try {
            const std::wstring folder = folderOf(moduleFileName(g_module));
            if (folder.empty()) return E_FAIL;
            const std::wstring icon = folder + L"\\" + m_class.iconFile;
            // With a capacity of 260, 259 characters fit. Zero and negative capacities are ruled
            // out first, since the cast would turn a negative one into a huge size.
            if (capacity <= 0 || icon.size() >= static_cast<size_t>(capacity)) return E_FAIL;
            // copy writes no terminating zero, hence the separate line after it.
            icon.copy(iconFile, icon.size());
            iconFile[icon.size()] = L'\0';
        } catch (...) {
            return E_FAIL;
        }
        *index = 0;
        *flags = ISIOI_ICONFILE;
        return S_OK;
    }

    // The shell prefers the lower number, so the password overlay at 10 goes before those at 11
    // and 12.
    STDMETHODIMP GetPriority(int* priority) override {
        if (!priority) return E_POINTER;
        *priority = m_class.priority;
        return S_OK;
    }

private:
    // Refers into the constant table kLockClasses, which outlives the objects.
    const LockClass& m_class;
    std::atomic<long> m_refs{1};
};

// Carries the table entry chosen by DllGetClassObject over to the overlay objects it creates. Its
// reference counting follows the same rules as OverlayIdentifier.
class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(const LockClass& lockClass) : m_class(lockClass) { ++g_moduleCount; }
    ~ClassFactory() { --g_moduleCount; }
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** result) override {
        if (!result) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *result = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_refs); }
    STDMETHODIMP_(ULONG) Release() override {
        const long left = --m_refs;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** result) override {
        if (!result) return E_POINTER;
        *result = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // nothrow turns a failed allocation into a null pointer, so it can be returned as an
        // HRESULT.
        auto* object = new (std::nothrow) OverlayIdentifier(m_class);
        if (!object) return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(riid, result);
        // Gives up the creator's reference. After a successful query the count goes from 2 to 1
        // and the caller owns the object; after a refused interface it goes from 1 to 0 and the
        // object is freed.
        object->Release();
        return hr;
    }

    // Uses the same counter as the live objects, so a lock keeps the DLL loaded even when no
    // object exists.
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            ++g_moduleCount;
        else
            --g_moduleCount;
        return S_OK;
    }

private:
    const LockClass& m_class;
    std::atomic<long> m_refs{1};
};

void notifyAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

}  // namespace
}  // namespace orvel::lock

using namespace orvel::lock;

// Runs under the loader lock, so it only stores the handle and turns off the thread notifications,
// which this DLL does not use.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

// Finds the table entry for the class id and returns a factory bound to it. The result is null on
// every failure past the pointer check.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    for (const LockClass& c : kLockClasses) {
        if (!IsEqualCLSID(clsid, c.clsid)) continue;
        auto* factory = new (std::nothrow) ClassFactory(c);
        if (!factory) return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(riid, result);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Unloading with a live object would leave its method pointers aimed at unmapped code, so S_OK
// requires a count of zero.
STDAPI DllCanUnloadNow() { return g_moduleCount.load() == 0 ? S_OK : S_FALSE; }

// Explorer is notified only after all classes are registered; the failure paths return before
// that.
STDAPI DllRegisterServer() {
    try {
        const std::wstring path = moduleFileName(g_module);
        if (path.empty()) return E_FAIL;
        const HRESULT hr = registerClasses(HKEY_LOCAL_MACHINE, path);
        if (FAILED(hr)) return hr;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    notifyAssociationsChanged();
    return S_OK;
}

STDAPI DllUnregisterServer() {
    // Stays the result if unregisterClasses throws before returning one.
    HRESULT hr = E_OUTOFMEMORY;
    try {
        hr = unregisterClasses(HKEY_LOCAL_MACHINE);
    } catch (...) {
    }
    // Sent even after a failure, because some of the keys may already be gone.
    notifyAssociationsChanged();
    return hr;
}
