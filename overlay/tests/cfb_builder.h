// Builds small compound files in memory: a root entry, streams and storages
// listed flat, small streams in the mini stream. Tests patch the result (FAT
// entries, header fields) to make hostile files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::lock::test {

// Collects items and patches, then build() turns them into the bytes of a file. Sectors are laid
// out as large streams, mini stream, mini FAT, directory, FAT. The items and patches are kept, so
// build() can be called again after adding more.
class CfbBuilder {
public:
    static constexpr uint32_t kEnd = 0xFFFFFFFE;
    static constexpr uint32_t kFree = 0xFFFFFFFF;
    static constexpr uint32_t kFatSect = 0xFFFFFFFD;

    // The shift is the sector size as a power of two: 9 gives 512 bytes, 12 gives 4096.
    explicit CfbBuilder(uint16_t sectorShift = 9) : m_shift(sectorShift), m_ss(1u << sectorShift) {}

    CfbBuilder& stream(std::u16string name, std::vector<uint8_t> data) {
        m_items.push_back({std::move(name), std::move(data), 2});
        return *this;
    }
    CfbBuilder& storage(std::u16string name) {
        m_items.push_back({std::move(name), {}, 1});
        return *this;
    }
    // Replaces a FAT entry after layout (sector → next).
    CfbBuilder& patchFat(uint32_t sector, uint32_t next) {
        m_fatPatches[sector] = next;
        return *this;
    }
    // Works on 64-byte mini sectors, not on regular ones. An index beyond the mini FAT makes
    // build() throw.
    CfbBuilder& patchMiniFat(uint32_t miniSector, uint32_t next) {
        m_miniFatPatches[miniSector] = next;
        return *this;
    }

    std::vector<uint8_t> build();

    // Layout of the last build.
    uint32_t directoryStart = kEnd;
    uint32_t directorySectors = 0;
    uint32_t miniStreamStart = kEnd;
    uint32_t miniFatStart = kEnd;
    // For a stream under 4096 bytes this is a mini sector number, otherwise a regular sector
    // number; storages and empty streams hold kEnd.
    std::vector<uint32_t> streamStarts;  // per item, in order

private:
    struct Item {
        std::u16string name;
        std::vector<uint8_t> data;
        uint8_t type;
    };

    uint32_t allocate(const std::vector<uint8_t>& bytes);

    uint16_t m_shift;
    uint32_t m_ss;
    std::vector<Item> m_items;
    std::map<uint32_t, uint32_t> m_fatPatches;
    std::map<uint32_t, uint32_t> m_miniFatPatches;
    // Parallel to m_fat while items are laid out: m_fat[i] is the sector that follows
    // m_sectors[i]. The FAT's own sectors get entries in m_fat but are not stored here.
    std::vector<std::vector<uint8_t>> m_sectors;
    std::vector<uint32_t> m_fat;
};

// Little-endian on every host. Writing past the end throws instead of growing the buffer.
inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Cuts the bytes into consecutive sectors, pads the last with zeros and returns the first sector's
// number. With 512-byte sectors, 1100 bytes take three, linked n, n + 1, n + 2, kEnd. Empty input
// takes none and returns kEnd.
inline uint32_t CfbBuilder::allocate(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return kEnd;
    const uint32_t first = static_cast<uint32_t>(m_sectors.size());
    for (size_t at = 0; at < bytes.size(); at += m_ss) {
        std::vector<uint8_t> sector(m_ss, 0);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), at + m_ss)), sector.begin());
        m_sectors.push_back(std::move(sector));
        // The sector was already added, so the size is the number of the next one; the last link
        // is corrected after the loop.
        m_fat.push_back(static_cast<uint32_t>(m_sectors.size()));
    }
    m_fat.back() = kEnd;
    return first;
}

inline std::vector<uint8_t> CfbBuilder::build() {
    constexpr uint32_t cutoff = 4096;
    m_sectors.clear();
    m_fat.clear();
    streamStarts.assign(m_items.size(), kEnd);

    std::vector<uint8_t> mini;
    std::vector<uint32_t> miniFat;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.type != 2 || item.data.empty()) continue;
        // A stream of exactly 4096 bytes goes to regular sectors. The same limit is written to the
        // header, so that a reader picks the matching chain.
        if (item.data.size() >= cutoff) {
            streamStarts[i] = allocate(item.data);
        } else {
            const uint32_t first = static_cast<uint32_t>(mini.size() / 64);
            streamStarts[i] = first;
            mini.insert(mini.end(), item.data.begin(), item.data.end());
            // Padding lets the next stream start on a mini sector boundary. 70 bytes become 128,
            // linked 0 to 1 and 1 to kEnd.
            mini.resize((mini.size() + 63) / 64 * 64, 0);
            const uint32_t last = static_cast<uint32_t>(mini.size() / 64);
            for (uint32_t m = first; m < last; ++m) miniFat.push_back(m + 1 < last ? m + 1 : kEnd);
        }
    }
    for (const auto& [at, next] : m_miniFatPatches) miniFat.at(at) = next;
    miniStreamStart = allocate(mini);

    std::vector<uint8_t> miniFatBytes;
    if (!miniFat.empty()) {
        // The 0xFF filler makes the unused entries of the last sector read as kFree.
        miniFatBytes.assign((miniFat.size() * 4 + m_ss - 1) / m_ss * m_ss, 0xFF);
        for (size_t i = 0; i < miniFat.size(); ++i) put32(miniFatBytes, 4 * i, miniFat[i]);
    }
    miniFatStart = allocate(miniFatBytes);

    const size_t entries = m_items.size() + 1;
    std::vector<uint8_t> dir((entries * 128 + m_ss - 1) / m_ss * m_ss, 0);
    // Names can have at most 31 characters: the name field is 64 bytes with its terminator, and
    // the length field follows directly. The stored length is in bytes and counts the terminator,
    // so "Root Entry" gives 22.
    auto entry = [&](size_t index, const std::u16string& name, uint8_t type, uint32_t start, uint32_t size) {
        const size_t at = index * 128;
        for (size_t c = 0; c < name.size(); ++c) put16(dir, at + 2 * c, name[c]);
        put16(dir, at + 64, static_cast<uint16_t>((name.size() + 1) * 2));
        dir.at(at + 66) = type;
        dir.at(at + 67) = 1;
        put32(dir, at + 68, kFree);
        put32(dir, at + 72, kFree);
        // Only the first item is linked from the root, and items have no siblings, so the others
        // are found by scanning the entries in order, not by walking the tree.
        put32(dir, at + 76, index == 0 && entries > 1 ? 1 : kFree);
        put32(dir, at + 116, start);
        put32(dir, at + 120, size);
    };
    entry(0, u"Root Entry", 5, miniStreamStart, static_cast<uint32_t>(mini.size()));
    for (size_t i = 0; i < m_items.size(); ++i)
        entry(i + 1, m_items[i].name, m_items[i].type, streamStarts[i], static_cast<uint32_t>(m_items[i].data.size()));
    directoryStart = allocate(dir);
    directorySectors = static_cast<uint32_t>(dir.size() / m_ss);

    const uint32_t perFat = m_ss / 4;
    // The FAT also has to cover its own sectors, hence the loop. With 128 entries per sector, 127
    // other sectors need one FAT sector, but 128 need two.
    uint32_t fatCount = 1;
    while (fatCount * perFat < m_sectors.size() + fatCount) ++fatCount;
    const uint32_t fatFirst = static_cast<uint32_t>(m_sectors.size());
    for (uint32_t i = 0; i < fatCount; ++i) m_fat.push_back(kFatSect);
    m_fat.resize(size_t{fatCount} * perFat, kFree);
    // Applied last, so a patch can also overwrite the entries of the FAT sectors themselves. An
    // index beyond the table throws.
    for (const auto& [at, next] : m_fatPatches) m_fat.at(at) = next;

    std::vector<uint8_t> out(m_ss, 0);
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, out.begin());
    put16(out, 24, 0x3E);
    put16(out, 26, m_shift == 12 ? 4 : 3);
    put16(out, 28, 0xFFFE);
    put16(out, 30, m_shift);
    put16(out, 32, 6);
    put32(out, 44, fatCount);
    put32(out, 48, directoryStart);
    put32(out, 56, cutoff);
    put32(out, 60, miniFatStart);
    put32(out, 64, static_cast<uint32_t>(miniFatBytes.size() / m_ss));
    put32(out, 68, kEnd);
    put32(out, 72, 0);
    // The header lists at most 109 FAT sectors and no further list is written, which limits a
    // 512-byte-sector file to 13,952 sectors, about 6.8 MiB.
    for (uint32_t i = 0; i < 109; ++i) put32(out, 76 + 4 * i, i < fatCount ? fatFirst + i : kFree);
    // The header is not numbered, so sector n starts at (n + 1) * m_ss. The FAT must follow the
    // other sectors, as fatFirst assumes.
    for (const auto& sector : m_sectors) out.insert(out.end(), sector.begin(), sector.end());
    for (uint32_t i = 0; i < fatCount; ++i)
        for (uint32_t e = 0; e < perFat; ++e) {
            const size_t at = out.size();
            out.resize(at + 4);
            put32(out, at, m_fat[size_t{i} * perFat + e]);
        }
    return out;
}

}  // namespace orvel::lock::test
