// FileAccess on POSIX systems, where the core is built for its tests and the
// fuzz target. UTF-16 paths are converted to UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_access.h"

namespace orvel::lock {
namespace {

// Shares no bit with those attributesForbidReading tests, so files that are not directories pass
// it.
constexpr uint32_t kAttrNormal = 0x80;

// Gives nullopt for text that cannot be turned into a faithful path, and the callers treat that
// like a file they cannot reach.
std::optional<std::string> toUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
            // Joins a surrogate pair and steps over its second half: D83D DE00 becomes 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        // A null inside the text would cut the path short at c_str() and name another file.
        if (c == 0) return std::nullopt;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+D55C becomes ED 95 9C.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Owns the descriptor and closes it on destruction. Copying is deleted because two owners would
// close it twice.
class PosixFile final : public RandomAccessFile {
public:
    PosixFile(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    ~PosixFile() override { ::close(m_fd); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    uint64_t size() const override { return m_size; }

    // pread may return less than asked, so the loop goes on until the count is met, the file ends
    // or an error occurs. An interrupted call is repeated and is not a failure. Bytes read before
    // an error are still returned.
    size_t readAt(uint64_t offset, void* buffer, size_t count) override {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(m_fd, static_cast<char*>(buffer) + done, count - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                markFailed();
                break;
            }
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

private:
    int m_fd;
    // Taken when the file was opened; later growth or shrinking does not change it.
    uint64_t m_size;
};

class PosixFileAccess final : public FileAccess {
public:
    std::optional<FileInfo> info(const std::u16string& path) override {
        const std::optional<std::string> native = toUtf8(path);
        struct stat st {};
        if (!native || ::stat(native->c_str(), &st) != 0) return std::nullopt;
        FileInfo info;
        info.attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrNormal;
        info.size = static_cast<uint64_t>(st.st_size);
        // Seconds and nanoseconds are joined into one number so that two writes within a second
        // can differ: 2 s and 5 ns give 2,000,000,005.
        info.writeTime = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
        return info;
    }

    std::unique_ptr<RandomAccessFile> open(const std::u16string& path) override {
        const std::optional<std::string> native = toUtf8(path);
        if (!native) return nullptr;
        const int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        // Checks the opened descriptor, not the path, which could name another file by now. No
        // PosixFile owns the descriptor yet, so it is closed by hand.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return std::make_unique<PosixFile>(fd, static_cast<uint64_t>(st.st_size));
    }
};

}  // namespace

// The object is created on the first call, which C++ makes safe across threads, and it holds no
// state of its own.
FileAccess& systemFileAccess() {
    static PosixFileAccess access;
    return access;
}

}  // namespace orvel::lock
