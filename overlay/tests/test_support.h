// Shared helpers for the core tests: a scripted file system that records what
// was asked of it, temporary folders, and corpus paths.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "file_access.h"
#include "memory_file.h"

namespace orvel::lock::test {

// Pass a relative path: with an absolute one, operator/ would drop the corpus folder.
inline std::filesystem::path corpus(const std::string& relative) {
    return std::filesystem::path(ORVEL_CORPUS_DIR) / relative;
}

// Goes through UTF-8 and builds the UTF-16 units by hand, so the result does not depend on the
// platform's native path type. Expects well-formed UTF-8.
inline std::u16string u16(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = static_cast<uint8_t>(utf8[i]);
        // The lead byte tells how many continuation bytes follow; the mask below then strips its
        // length marker, leaving only payload bits.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        i += extra + 1;
        if (c >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed. U+1F512 leaves 0xF512, whose upper bits
            // 0x3D give 0xD83D and lower bits 0x112 give 0xDD12.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing content. The folder must exist already, since ofstream does not create
// directories.
inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("orvellock-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Files that exist only in memory, with scripted attributes and failures. It
// counts every question, so tests can tell which files were touched.
class FakeFileAccess final : public FileAccess {
public:
    struct File {
        std::vector<uint8_t> bytes;
        uint32_t attributes = 0x80;
        uint64_t writeTime = 1;
        int failingOpens = 0;  // the next this many opens fail
    };

    // Adding a known path again replaces its bytes but keeps attributes, write time and pending
    // failures. The returned reference stays valid because map nodes do not move, but the caller
    // writes through it after the lock is released, so set files up before other threads start
    // asking.
    File& add(const std::u16string& path, std::vector<uint8_t> bytes) {
        std::lock_guard lock(m_mutex);
        File& file = m_files[path];
        file.bytes = std::move(bytes);
        return file;
    }

    std::optional<FileInfo> info(const std::u16string& path) override {
        ++infoCalls;
        std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        if (it == m_files.end()) return std::nullopt;
        return FileInfo{it->second.attributes, it->second.bytes.size(), it->second.writeTime};
    }

    std::unique_ptr<RandomAccessFile> open(const std::u16string& path) override {
        // Counted before the lookup, so failed opens and unknown paths show up too.
        ++openCalls;
        std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        if (it == m_files.end()) return nullptr;
        if (it->second.failingOpens > 0) {
            --it->second.failingOpens;
            return nullptr;
        }
        return std::make_unique<MemoryFile>(it->second.bytes);
    }

    std::atomic<int> infoCalls{0};
    std::atomic<int> openCalls{0};

private:
    std::mutex m_mutex;
    std::map<std::u16string, File> m_files;
};

}  // namespace orvel::lock::test
