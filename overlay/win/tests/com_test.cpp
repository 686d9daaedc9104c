// Loads OrvelLock.dll as Explorer would and drives its class factories and
// overlay objects: com_test DLL_PATH CORPUS_DIR
#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <string>
#include <vector>

#include "check.h"
#include "lock_classes.h"
#include "module_path.h"

using namespace orvel::lock;
using orvel::lock::test::windowsPath;

namespace {

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadFn = HRESULT(STDAPICALLTYPE*)();

// Both are filled in by main, which stops before the first test if an export is missing, so the
// tests call them without a null check.
GetClassObjectFn g_getClassObject;
CanUnloadFn g_canUnload;

// Goes through the class factory as a COM client would, then drops the factory so that the object
// alone holds the module. Null means that the factory or the object could not be had. The caller
// must release the result, or later unload checks fail.
IShellIconOverlayIdentifier* overlay(int k) {
    IClassFactory* factory = nullptr;
    if (FAILED(g_getClassObject(kLockClasses[k].clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    IShellIconOverlayIdentifier* object = nullptr;
    factory->CreateInstance(nullptr, IID_IShellIconOverlayIdentifier, reinterpret_cast<void**>(&object));
    factory->Release();
    return object;
}

// CREATE_ALWAYS empties a file left behind by an interrupted run, so the content is exactly
// `bytes`.
void writeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// Needs a module with no live objects or locks, because the first unload check expects S_OK. Each
// pass of the loop returns to that state, so a leaked reference shows up at the end of the pass
// that caused it.
void factoryContract() {
    // The non-null start value shows that the failing call clears the pointer itself.
    void* result = reinterpret_cast<void*>(1);
    CHECK_HR(g_getClassObject(IID_IUnknown, IID_IClassFactory, &result), CLASS_E_CLASSNOTAVAILABLE);
    CHECK(result == nullptr);
    CHECK_HR(g_canUnload(), S_OK);

    for (int k = 0; k < 3; ++k) {
        IClassFactory* factory = nullptr;
        CHECK_HR(g_getClassObject(kLockClasses[k].clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        if (!factory) continue;
        // A factory alone, before it has made an object, must already keep the module loaded.
        CHECK_HR(g_canUnload(), S_FALSE);

        void* other = reinterpret_cast<void*>(1);
        CHECK_HR(factory->QueryInterface(IID_IShellIconOverlayIdentifier, &other), E_NOINTERFACE);
        CHECK(other == nullptr);
        CHECK_HR(factory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        IUnknown* unknown = nullptr;
        CHECK_HR(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        if (unknown) unknown->Release();

        void* aggregated = reinterpret_cast<void*>(1);
        // `unknown` has given back its own reference, but it still points at the live factory
        // object that `factory` holds. It serves here merely as a non-null outer object, which is
        // what asks for aggregation.
        CHECK_HR(factory->CreateInstance(unknown, IID_IShellIconOverlayIdentifier, &aggregated), CLASS_E_NOAGGREGATION);
        void* wrong = reinterpret_cast<void*>(1);
        // Overlay objects are not factories, so the query on the new object fails. That object
        // must not survive the failure, as the unload check closing this pass expects nothing
        // left.
        CHECK_HR(factory->CreateInstance(nullptr, IID_IClassFactory, &wrong), E_NOINTERFACE);
        CHECK(wrong == nullptr);

        IShellIconOverlayIdentifier* object = nullptr;
        CHECK_HR(factory->CreateInstance(nullptr, IID_IShellIconOverlayIdentifier, reinterpret_cast<void**>(&object)), S_OK);

        // A server lock keeps the module loaded after every object is gone.
        CHECK_HR(factory->LockServer(TRUE), S_OK);
        // Release returns the remaining count, so zero also proves that the QueryInterface calls
        // above left no extra reference.
        CHECK(factory->Release() == 0);
        if (object) CHECK(object->Release() == 0);
        CHECK_HR(g_canUnload(), S_FALSE);
        // The factory that took the lock is gone, so a second one gives it back: the lock belongs
        // to the module and not to one factory.
        IClassFactory* again = nullptr;
        g_getClassObject(kLockClasses[k].clsid, IID_IClassFactory, reinterpret_cast<void**>(&again));
        if (again) {
            CHECK_HR(again->LockServer(FALSE), S_OK);
            again->Release();
        }
        CHECK_HR(g_canUnload(), S_OK);
    }
}

// `dllPath` must be the path of the loaded module, since the icon paths are expected in that same
// folder.
void overlayInfo(const std::wstring& dllPath) {
    const std::wstring folder = folderOf(dllPath);
    for (int k = 0; k < 3; ++k) {
        IShellIconOverlayIdentifier* object = overlay(k);
        CHECK(object != nullptr);
        if (!object) continue;
        int priority = -1;
        CHECK_HR(object->GetPriority(&priority), S_OK);
        // The expected priorities are 10, 11 and 12, following the order of kLockClasses.
        CHECK(priority == 10 + k);

        wchar_t buffer[MAX_PATH * 2] = {};
        int index = -1;
        DWORD flags = 0;
        CHECK_HR(object->GetOverlayInfo(buffer, MAX_PATH * 2, &index, &flags), S_OK);
        const std::wstring icon = buffer;
        // Compared without regard to case, as Windows may report the same path in a different
        // case.
        CHECK(lstrcmpiW(icon.c_str(), (folder + L"\\" + kLockClasses[k].iconFile).c_str()) == 0);
        CHECK(index == 0 && flags == ISIOI_ICONFILE);
        // The icon files have to lie next to the DLL under test, or this fails even when the path
        // is right.
        CHECK(GetFileAttributesW(icon.c_str()) != INVALID_FILE_ATTRIBUTES);

        // Exactly the path's length leaves no room for the terminating zero.
        std::vector<wchar_t> exact(icon.size(), L'#');
        CHECK_HR(object->GetOverlayInfo(exact.data(), static_cast<int>(exact.size()), &index, &flags), E_FAIL);
        // A path of 40 characters needs 41 elements. The # filling means that the comparison below
        // ends correctly only if the call wrote the terminating zero.
        std::vector<wchar_t> enough(icon.size() + 1, L'#');
        CHECK_HR(object->GetOverlayInfo(enough.data(), static_cast<int>(enough.size()), &index, &flags), S_OK);
        CHECK(icon == enough.data());
        object->Release();
    }
    CHECK_HR(g_canUnload(), S_OK);
}

// Asks all three classes about small files written to the temp folder and samples from the corpus.
// A file may belong to one class at most, and a file that cannot be examined must give S_FALSE
// instead of an error.
void membership(const std::wstring& corpus) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"orvellock-com-test";
    CreateDirectoryW(dir.c_str(), nullptr);
    // The upper-case extension must still be recognised as a PDF.
    const std::wstring pdf = dir + L"\\locked.PDF";
    const std::wstring drm = dir + L"\\drm.hwp";
    const std::wstring pfile = dir + L"\\mail.pfile";
    const std::wstring text = dir + L"\\drm.txt";
    const std::wstring folder = dir + L"\\x.pdf";
    writeFile(pdf, "%PDF-1.6\n1 0 obj<<>>endobj\ntrailer<</Encrypt 9 0 R/Root 1 0 R>>\n%%EOF\n");
    // The same bytes go into drm.txt below, where no class may claim them, so content without a
    // fitting extension is not enough.
    writeFile(drm, "SCDSA002 company protected");
    // The text carries no marker, yet class 1 must answer for this file.
    writeFile(pfile, "anything");
    writeFile(text, "SCDSA002 company protected");
    CreateDirectoryW(folder.c_str(), nullptr);

    struct Case {
        std::wstring path;
        DWORD attributes;
        int member;  // class index that answers S_OK, or -1
    };
    // The second row for `pdf` passes the directory attribute with a real locked file, so the
    // attributes given by the caller have to be honoured. The row for missing.pdf names a file
    // that is not created.
    const std::vector<Case> cases = {
        {pdf, FILE_ATTRIBUTE_NORMAL, 0},
        {drm, FILE_ATTRIBUTE_ARCHIVE, 2},
        {pfile, FILE_ATTRIBUTE_NORMAL, 1},
        {corpus + L"\\office-encrypted\\poi__protected_passtika.xlsx", FILE_ATTRIBUTE_NORMAL, 0},
        {corpus + L"\\office-encrypted\\msoffcrypto__rc4cryptoapi_password.doc", FILE_ATTRIBUTE_NORMAL, 0},
        {corpus + L"\\xlsx\\msoffcrypto__example.xlsx", FILE_ATTRIBUTE_NORMAL, -1},
        {text, FILE_ATTRIBUTE_NORMAL, -1},
        {folder, FILE_ATTRIBUTE_DIRECTORY, -1},
        {pdf, FILE_ATTRIBUTE_DIRECTORY, -1},
        {dir + L"\\missing.pdf", FILE_ATTRIBUTE_NORMAL, -1},
    };
    for (int k = 0; k < 3; ++k) {
        IShellIconOverlayIdentifier* object = overlay(k);
        if (!object) continue;
        for (const Case& c : cases) {
            // For drm.hwp, with member 2, classes 0 and 1 must answer S_FALSE and class 2 S_OK. A
            // member of -1 equals no k, so all three must refuse.
            const HRESULT expected = c.member == k ? S_OK : S_FALSE;
            const HRESULT got = object->IsMemberOf(c.path.c_str(), c.attributes);
            if (got != expected) std::printf("IsMemberOf class %d: %ls\n", k, c.path.c_str());
            CHECK_HR(got, expected);
        }
        CHECK_HR(object->IsMemberOf(nullptr, 0), S_FALSE);
        object->Release();
    }
    // Files go first, because RemoveDirectoryW removes nothing but empty directories.
    DeleteFileW(pdf.c_str());
    DeleteFileW(drm.c_str());
    DeleteFileW(pfile.c_str());
    DeleteFileW(text.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(dir.c_str());
}

// GetModuleFileNameW cuts a long name and returns the capacity; that must
// count as failure rather than a shorter path.
void moduleNameTruncation(HMODULE dll) {
    // Windows paths stay below 32768 characters, so this call cannot be cut and gives the
    // reference for the checks below.
    const std::wstring full = moduleFileName(dll, 32768);
    CHECK(!full.empty());
    const DWORD length = static_cast<DWORD>(full.size());
    // With a name of 40 characters, a capacity of 40 lacks room for the zero and must give an
    // empty string, while 41 must give the whole name.
    CHECK(moduleFileName(dll, length) == L"");
    CHECK(moduleFileName(dll, 5) == L"");
    CHECK(moduleFileName(dll, length + 1) == full);
    CHECK(folderOf(L"C:\\a\\b.dll") == L"C:\\a");
    CHECK(folderOf(L"b.dll") == L"");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: com_test DLL CORPUS_DIR\n");
        return 2;
    }
    const std::wstring dllPath = windowsPath(argv[1]);
    HMODULE dll = LoadLibraryW(dllPath.c_str());
    CHECK(dll != nullptr);
    if (!dll) return orvel::lock::test::finish();
    // The step through void* avoids compiler warnings about casting between unrelated function
    // types.
    g_getClassObject = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
    g_canUnload = reinterpret_cast<CanUnloadFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
    CHECK(g_getClassObject && g_canUnload);
    if (!g_getClassObject || !g_canUnload) return orvel::lock::test::finish();

    // Asks the module for its path, because the argument may be relative while the overlay objects
    // report full icon paths.
    wchar_t full[MAX_PATH];
    GetModuleFileNameW(dll, full, MAX_PATH);
    // Runs first, while nothing has yet been created from the DLL. The module stays loaded until
    // exit, as the two function pointers lead into it.
    factoryContract();
    overlayInfo(full);
    membership(windowsPath(argv[2]));
    moduleNameTruncation(dll);
    return orvel::lock::test::finish();
}
