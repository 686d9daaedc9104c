#include "kind_cache.h"

namespace orvel::lock {

int KindCache::kind(const std::u16string& path) {
    // The path text is judged before anything is asked of the file system:
    // asking for a share's attributes already contacts its server.
    if (!hasCheckedExtension(path) || isNetworkPath(path)) return kNone;
    const std::optional<FileInfo> info = m_files.info(path);
    if (!info) return kNone;
    if (attributesForbidReading(info->attributes)) return kNone;

    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(path);
        if (it != m_entries.end() && it->second.size == info->size && it->second.writeTime == info->writeTime)
            return it->second.kind;
    }

    const Answer answer = classifyWithInfo(m_files, path, *info);
    if (!answer.cacheable) return answer.kind;

    std::lock_guard lock(m_mutex);
    // Emptied rather than trimmed: simple, and a folder of 20,000 documents is
    // answered again at the price of reading their first bytes once more.
    if (m_entries.size() >= kMaxEntries && m_entries.find(path) == m_entries.end()) m_entries.clear();
    m_entries[path] = Entry{info->size, info->writeTime, answer.kind};
    return answer.kind;
}

size_t KindCache::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

}  // namespace orvel::lock
