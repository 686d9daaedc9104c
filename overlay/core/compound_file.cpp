/*
 * Finds named streams in a compound file and reads their first bytes with small positioned reads.
 * open() must succeed first: it sets the sector size and count, lists the FAT sectors and loads
 * the directory, on which find and readStream depend. readStream then takes one of two routes by
 * stream size, through whole sectors or through 64-byte mini sectors packed inside the mini
 * stream. Both routes use chainAt, which turns a position in a chain into a sector number and
 * looks up FAT entries as needed. Damaged links or short reads end a walk early and leave the
 * caller with fewer bytes.
 */
#include "compound_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvel::lock {
namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Sector numbers from 0xFFFFFFFA up are markers (MAXREGSECT + 1 .. FREESECT),
// never real sectors.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFF9;
constexpr uint32_t kMiniSectorShift = 6;  // the only mini-sector size the format defines
constexpr uint32_t kMiniSectorSize = 1u << kMiniSectorShift;
constexpr size_t kDirectoryEntrySize = 128;
// Caps the directory at 1,024 entries with 512-byte sectors and 8,192 with 4,096-byte ones.
constexpr uint32_t kMaxDirectorySectors = 256;
constexpr uint32_t kMaxDifatSectors = 4096;
// Fills the header exactly: 76 + 109 * 4 = 512.
constexpr size_t kHeaderDifatEntries = 109;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// All or nothing, for structures that are useless in part. The offset is tested first so that the
// subtraction cannot wrap.
bool CompoundFile::readFull(uint64_t offset, void* buffer, size_t count) {
    if (offset > m_fileSize || count > m_fileSize - offset) return false;
    return m_file.readAt(offset, buffer, count) == count;
}

bool CompoundFile::open() {
    m_fileSize = m_file.size();
    std::array<uint8_t, 512> header{};
    if (m_fileSize < header.size() || m_file.readAt(0, header.data(), header.size()) != header.size())
        return false;
    if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0) return false;

    const uint16_t sectorShift = le16(&header[30]);
    // Only 512-byte and 4,096-byte sectors are accepted, which also keeps the shift below in
    // range.
    if (sectorShift != 9 && sectorShift != 12) return false;
    if (le16(&header[32]) != kMiniSectorShift) return false;
    m_sectorSize = 1u << sectorShift;
    // Sector k starts at (k + 1) * sector size; count those that start inside
    // the file (the last may be short). No chain can be longer than this.
    const uint64_t sectors = (m_fileSize - 1) / m_sectorSize;
    // The cap is one above the highest regular number, so it excludes no valid sector and the cast
    // loses nothing.
    m_sectorCount = static_cast<uint32_t>(std::min<uint64_t>(sectors, kMaxRegularSector + uint64_t{1}));
    m_miniCutoff = le32(&header[56]);

    // The order matters: the directory is itself a chain, and following it needs the FAT sector
    // list.
    loadFatSectors(header.data());
    loadDirectory(le32(&header[48]));

    m_miniFat.start = le32(&header[60]);
    // The first directory entry is the root, whose start and size describe the mini stream.
    if (!m_entries.empty()) {
        m_miniStream.start = m_entries.front().startSector;
        m_miniStreamSize = m_entries.front().size;
    } else {
        // Without this the default start of 0 would pass for a real sector.
        m_miniStream.ended = true;
    }
    return true;
}

// Gathers the numbers of the sectors that hold the FAT, first from the header, then from the
// linked DIFAT sectors. The FAT itself is not loaded.
void CompoundFile::loadFatSectors(const uint8_t* header) {
    for (size_t i = 0; i < kHeaderDifatEntries && m_fatSectors.size() < m_sectorCount; ++i) {
        const uint32_t s = le32(header + 76 + 4 * i);
        if (s <= kMaxRegularSector) m_fatSectors.push_back(s);
    }
    const uint32_t difatCount = std::min(le32(header + 72), kMaxDifatSectors);
    const size_t perSector = m_sectorSize / 4;
    std::vector<uint8_t> buffer(m_sectorSize);
    std::unordered_set<uint32_t> seen;
    uint32_t sector = le32(header + 68);
    for (uint32_t step = 0; step < difatCount && sector <= kMaxRegularSector && sector < m_sectorCount; ++step) {
        if (!seen.insert(sector).second) break;
        if (!readFull((uint64_t{sector} + 1) * m_sectorSize, buffer.data(), buffer.size())) break;
        // The last slot is left out because it links to the next DIFAT sector: a 512-byte sector
        // gives 127 numbers and one link.
        for (size_t i = 0; i + 1 < perSector && m_fatSectors.size() < m_sectorCount; ++i) {
            const uint32_t s = le32(&buffer[4 * i]);
            if (s <= kMaxRegularSector) m_fatSectors.push_back(s);
        }
        sector = le32(&buffer[4 * (perSector - 1)]);
    }
}

// Reads a single FAT entry from the file. With 512-byte sectors, sector 200 has its entry in the
// second FAT sector (200 / 128 = 1) at slot 72, byte 288. False covers both an end marker and an
// entry that cannot be read.
bool CompoundFile::fatNext(uint32_t sector, uint32_t& next) {
    const uint32_t perSector = m_sectorSize / 4;
    const uint32_t index = sector / perSector;
    if (index >= m_fatSectors.size()) return false;
    uint8_t entry[4];
    const uint64_t offset = (uint64_t{m_fatSectors[index]} + 1) * m_sectorSize + uint64_t{sector % perSector} * 4;
    if (!readFull(offset, entry, sizeof entry)) return false;
    next = le32(entry);
    return next <= kMaxRegularSector;
}

// Sectors found earlier stay in the chain, so asking again for a lower index costs no read. Once
// ended is set, later requests past the end fail at once, even if the cause was a failed read.
bool CompoundFile::chainAt(Chain& chain, uint64_t index, uint32_t& sector) {
    while (chain.sectors.size() <= index) {
        if (chain.ended) return false;
        uint32_t candidate = chain.start;
        if (!chain.sectors.empty() && !fatNext(chain.sectors.back(), candidate)) candidate = kMaxRegularSector + 1;
        if (candidate > kMaxRegularSector || candidate >= m_sectorCount || chain.sectors.size() >= m_sectorCount ||
            !chain.seen.insert(candidate).second) {
            chain.ended = true;
            return false;
        }
        chain.sectors.push_back(candidate);
    }
    sector = chain.sectors[static_cast<size_t>(index)];
    return true;
}

void CompoundFile::loadDirectory(uint32_t firstSector) {
    Chain chain;
    chain.start = firstSector;
    std::vector<uint8_t> buffer(m_sectorSize);
    for (uint32_t i = 0; i < kMaxDirectorySectors; ++i) {
        uint32_t sector = 0;
        if (!chainAt(chain, i, sector)) break;
        if (!readFull((uint64_t{sector} + 1) * m_sectorSize, buffer.data(), buffer.size())) break;
        for (size_t at = 0; at + kDirectoryEntrySize <= buffer.size(); at += kDirectoryEntrySize) {
            const uint8_t* raw = &buffer[at];
            DirectoryEntry entry;
            const uint16_t nameBytes = le16(raw + 64);
            if (nameBytes >= 2 && nameBytes <= 64) {
                // The stored length counts bytes and includes the closing null: "Root Entry" has
                // 22, which gives 22 / 2 - 1 = 10 characters.
                const size_t chars = nameBytes / 2 - 1;
                entry.name.reserve(chars);
                for (size_t c = 0; c < chars; ++c) entry.name.push_back(static_cast<char16_t>(le16(raw + 2 * c)));
            }
            entry.type = raw[66];
            entry.startSector = le32(raw + 116);
            entry.size = le32(raw + 120);
            // Entries without a usable name are kept too, so the root stays at the front for
            // open().
            m_entries.push_back(std::move(entry));
        }
    }
}

// The pointer refers into m_entries and lasts only as long as that list is unchanged.
const DirectoryEntry* CompoundFile::find(std::u16string_view name, bool streamsOnly) const {
    for (const DirectoryEntry& entry : m_entries) {
        if (streamsOnly && entry.type != kStream) continue;
        if (equalsIgnoringCase(entry.name, name)) return &entry;
    }
    return nullptr;
}

std::vector<uint8_t> CompoundFile::readStream(const DirectoryEntry& entry, size_t count) {
    const size_t limit = std::min<size_t>(count, entry.size);
    if (limit == 0) return {};
    // Streams below the cutoff live in the mini stream. With a cutoff of 4,096, one of 3,000 bytes
    // is read by mini sectors and one of 4,096 by whole sectors.
    return entry.size < m_miniCutoff ? readMini(entry.startSector, limit) : readRegular(entry.startSector, limit);
}

std::vector<uint8_t> CompoundFile::readRegular(uint32_t start, size_t limit) {
    std::vector<uint8_t> out;
    Chain chain;
    chain.start = start;
    std::vector<uint8_t> buffer(m_sectorSize);
    for (uint64_t i = 0; out.size() < limit; ++i) {
        uint32_t sector = 0;
        if (!chainAt(chain, i, sector)) break;
        const size_t want = std::min<size_t>(m_sectorSize, limit - out.size());
        // Calls readAt directly because a partial last sector is still useful here.
        const size_t got = m_file.readAt((uint64_t{sector} + 1) * m_sectorSize, buffer.data(), want);
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < want) break;
    }
    return out;
}

// The mini FAT is a chain of ordinary sectors, so its sector is found through chainAt before the
// 4-byte entry is read.
bool CompoundFile::miniFatNext(uint32_t miniSector, uint32_t& next) {
    const uint32_t perSector = m_sectorSize / 4;
    uint32_t sector = 0;
    if (!chainAt(m_miniFat, miniSector / perSector, sector)) return false;
    uint8_t entry[4];
    if (!readFull((uint64_t{sector} + 1) * m_sectorSize + uint64_t{miniSector % perSector} * 4, entry, sizeof entry))
        return false;
    next = le32(entry);
    return next <= kMaxRegularSector;
}

std::vector<uint8_t> CompoundFile::readMini(uint32_t start, size_t limit) {
    std::vector<uint8_t> out;
    const uint32_t miniCount = m_miniStreamSize / kMiniSectorSize;
    std::unordered_set<uint32_t> seen;
    uint8_t buffer[kMiniSectorSize];
    uint32_t mini = start;
    // Mini sectors are not tracked by a Chain, so this set is what stops a looping list.
    while (out.size() < limit && mini < miniCount && seen.insert(mini).second) {
        const uint64_t inStream = uint64_t{mini} * kMiniSectorSize;
        uint32_t sector = 0;
        // With 512-byte sectors, mini sector 10 starts at byte 640 of the mini stream: sector
        // index 1 of its chain, offset 128.
        if (!chainAt(m_miniStream, inStream / m_sectorSize, sector)) break;
        const size_t want = std::min<size_t>(kMiniSectorSize, limit - out.size());
        const uint64_t offset = (uint64_t{sector} + 1) * m_sectorSize + inStream % m_sectorSize;
        const size_t got = m_file.readAt(offset, buffer, want);
        out.insert(out.end(), buffer, buffer + got);
        // Leaves before the next link is looked up, so a finished read costs no further access.
        if (got < want || out.size() >= limit) break;
        if (!miniFatNext(mini, mini)) break;
    }
    return out;
}

}  // namespace orvel::lock
