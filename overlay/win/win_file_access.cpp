// FileAccess on Windows: attributes without opening, then a shared,
// sequential-scan read handle with positioned reads.
#include <windows.h>

#include <algorithm>

#include "file_access.h"

namespace orvel::lock {
namespace {

// wchar_t has 16 bits on Windows, so the text needs no conversion. The pointer is valid only while
// `path` lives unchanged.
const wchar_t* wide(const std::u16string& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

// Owns the handle and closes it once, which is why copying is deleted. The size is the one seen at
// opening and does not follow later writes.
class Win32File final : public RandomAccessFile {
public:
    Win32File(HANDLE handle, uint64_t size) : m_handle(handle), m_size(size) {}
    ~Win32File() override { CloseHandle(m_handle); }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    uint64_t size() const override { return m_size; }

    // Reads until `count` bytes are in, the file ends or an error occurs, and returns the bytes
    // obtained. A short result can mean either of the last two; markFailed marks the error.
    size_t readAt(uint64_t offset, void* buffer, size_t count) override {
        size_t done = 0;
        while (done < count) {
            const uint64_t at = offset + done;
            // The position travels with the call: offset 0x100000005 becomes Offset 5 and
            // OffsetHigh 1.
            OVERLAPPED position{};
            position.Offset = static_cast<DWORD>(at);
            position.OffsetHigh = static_cast<DWORD>(at >> 32);
            // ReadFile takes a 32-bit count, so larger reads go in pieces of at most 1 GiB.
            const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(m_handle, static_cast<char*>(buffer) + done, want, &got, &position)) {
                // Reading at or past the end with an explicit position reports this code, which is
                // an ordinary end.
                if (GetLastError() != ERROR_HANDLE_EOF) markFailed();
                break;
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

private:
    HANDLE m_handle;
    uint64_t m_size;
};

class Win32FileAccess final : public FileAccess {
public:
    std::optional<FileInfo> info(const std::u16string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data)) return std::nullopt;
        FileInfo info;
        info.attributes = data.dwFileAttributes;
        // Widening before the shift keeps the high half.
        info.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        info.writeTime = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
        return info;
    }

    std::unique_ptr<RandomAccessFile> open(const std::u16string& path) override {
        const HANDLE handle = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
            // No Win32File owns the handle yet, so it is closed here.
            CloseHandle(handle);
            return nullptr;
        }
        return std::make_unique<Win32File>(handle, static_cast<uint64_t>(size.QuadPart));
    }
};

}  // namespace

FileAccess& systemFileAccess() {
    static Win32FileAccess access;
    return access;
}

}  // namespace orvel::lock
