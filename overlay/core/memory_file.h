// A RandomAccessFile over bytes in memory, for the tests and the fuzz target.
// It counts what is read so that callers can check that reads stay bounded.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "file_access.h"

namespace orvel::lock {

class MemoryFile final : public RandomAccessFile {
public:
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    uint64_t size() const override { return m_bytes.size(); }

    size_t readAt(uint64_t offset, void* buffer, size_t count) override {
        ++m_reads;
        if (offset >= m_bytes.size()) return 0;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count, m_bytes.size() - offset));
        std::memcpy(buffer, m_bytes.data() + offset, n);
        m_bytesRead += n;
        return n;
    }

    uint64_t bytesRead() const { return m_bytesRead; }
    uint64_t reads() const { return m_reads; }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_bytesRead = 0;
    uint64_t m_reads = 0;
};

}  // namespace orvel::lock
