// Remembers each file's protection kind while its size and last-write time
// stay the same. Explorer asks from several threads at once: one mutex guards
// the map, held only to look up and to store, never while a file is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "classify.h"
#include "file_access.h"

namespace orvel::lock {

class KindCache {
public:
    static constexpr size_t kMaxEntries = 20000;

    explicit KindCache(FileAccess& files) : m_files(files) {}

    // Protection kind of the path (0 none, 1 password, 2 Purview, 3 company DRM).
    // Network paths and paths without a checked extension are answered from
    // their text alone. Answers built on a failed open or read are not kept.
    int kind(const std::u16string& path);

    size_t size() const;

private:
    struct Entry {
        uint64_t size;
        uint64_t writeTime;
        int kind;
    };

    FileAccess& m_files;
    mutable std::mutex m_mutex;
    std::unordered_map<std::u16string, Entry> m_entries;
};

}  // namespace orvel::lock
