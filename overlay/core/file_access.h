// The only way the classifier touches files. The Windows library implements it
// with the Win32 file API; tests and the fuzz target run the same core on Linux
// or from memory. Paths are UTF-16 on every platform, as Explorer hands them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvel::lock {

// Win32 file attribute bits the classifier looks at.
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrOffline = 0x1000;
inline constexpr uint32_t kAttrRecallOnOpen = 0x40000;
inline constexpr uint32_t kAttrRecallOnDataAccess = 0x400000;

struct FileInfo {
    uint32_t attributes = 0;
    uint64_t size = 0;
    uint64_t writeTime = 0;  // opaque; only compared for equality
};

// A file opened for reading. readAt is a positioned read: it returns how many
// bytes it read (fewer at the end of the file). A read that fails for any other
// reason than the end of the file returns what it got and marks the file
// failed(), so that an answer built on it is not remembered.
class RandomAccessFile {
public:
    virtual ~RandomAccessFile() = default;
    virtual uint64_t size() const = 0;
    virtual size_t readAt(uint64_t offset, void* buffer, size_t count) = 0;
    bool failed() const { return m_failed; }

protected:
    void markFailed() { m_failed = true; }

private:
    bool m_failed = false;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Attributes, size and last-write time without opening the file; nullopt
    // when they cannot be had.
    virtual std::optional<FileInfo> info(const std::u16string& path) = 0;
    // Opens for reading with full sharing and the sequential-scan hint; null on
    // failure (including a sharing violation).
    virtual std::unique_ptr<RandomAccessFile> open(const std::u16string& path) = 0;
};

// The platform's own implementation (Win32 on Windows, POSIX elsewhere).
FileAccess& systemFileAccess();

}  // namespace orvel::lock
