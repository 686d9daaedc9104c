// A reader for the Compound File Binary format (the container of legacy Office
// and HWP 5 documents) that seeks through the file and never loads it whole.
// Every walk is bounded: chains stop at the end of the file, at a sector seen
// before, or after as many steps as the file has sectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "file_access.h"

namespace orvel::lock {

struct DirectoryEntry {
    std::u16string name;  // empty when the stored name length is out of range
    uint8_t type = 0;     // 1 storage, 2 stream, 5 root
    uint32_t startSector = 0;
    uint32_t size = 0;  // low 32 bits of the stored size
};

class CompoundFile {
public:
    static constexpr uint8_t kStream = 2;

    explicit CompoundFile(RandomAccessFile& file) : m_file(file) {}

    // Reads the header, the FAT sector list and the directory. False when the
    // file is not a compound file this reader accepts.
    bool open();

    const std::vector<DirectoryEntry>& entries() const { return m_entries; }

    // First entry whose name equals `name` without regard to ASCII case; with
    // streamsOnly, only stream entries count. Null when there is none.
    const DirectoryEntry* find(std::u16string_view name, bool streamsOnly) const;

    // Up to the first `count` bytes of a stream (fewer when the stream is
    // shorter or a read comes up short).
    std::vector<uint8_t> readStream(const DirectoryEntry& entry, size_t count);

private:
    struct Chain {
        uint32_t start = 0;
        std::vector<uint32_t> sectors;
        std::unordered_set<uint32_t> seen;
        bool ended = false;
    };

    bool readFull(uint64_t offset, void* buffer, size_t count);
    bool fatNext(uint32_t sector, uint32_t& next);
    bool miniFatNext(uint32_t miniSector, uint32_t& next);
    // The index-th sector of a chain (0 = its start), extending the chain as far
    // as needed; false when the chain ends before it.
    bool chainAt(Chain& chain, uint64_t index, uint32_t& sector);
    void loadFatSectors(const uint8_t* header);
    void loadDirectory(uint32_t firstSector);
    std::vector<uint8_t> readRegular(uint32_t start, size_t limit);
    std::vector<uint8_t> readMini(uint32_t start, size_t limit);

    RandomAccessFile& m_file;
    uint64_t m_fileSize = 0;
    uint32_t m_sectorSize = 512;
    uint32_t m_sectorCount = 0;  // sectors that start inside the file
    uint32_t m_miniCutoff = 4096;
    std::vector<uint32_t> m_fatSectors;
    std::vector<DirectoryEntry> m_entries;
    Chain m_miniFat;
    Chain m_miniStream;
    uint32_t m_miniStreamSize = 0;
};

// ASCII case-insensitive comparison of a UTF-16 name with another.
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace orvel::lock
