/*
 * Checks the compound file reader and the classifier on files built in memory: a CfbBuilder lays
 * out the streams, some cases damage the result, and a MemoryFile hands the bytes to CompoundFile
 * or classifyOpenFile. Sound files must give back their streams and names, damaged ones a fixed
 * answer within limits on time and bytes read. Cases that bend a chain at a sector known only from
 * the layout build once to learn its number, patch the table and build again. The last test runs
 * the classifier over saved inputs from a folder.
 */
#include "compound_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "cfb_builder.h"
#include "classify.h"
#include "test_support.h"

namespace orvel::lock::test {
namespace {

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> out(size);
    // i * 7 alone repeats every 256 bytes, which would make all sectors of a stream alike. The i /
    // 251 term shifts them: byte 512 is 2 higher than byte 0, so swapped or repeated sectors show
    // up in a comparison.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return out;
}

std::u16string streamName(size_t i) {
    const std::string number = "Stream" + std::to_string(i);
    // Widening char by char is right only because the name is plain ASCII.
    return std::u16string(number.begin(), number.end());
}

class Reader : public ::testing::TestWithParam<uint16_t> {};

// Streams come back byte for byte from the mini stream (several mini sectors,
// spread over several regular sectors of the mini stream) and from regular
// sectors.
TEST_P(Reader, ReadsStreamsBackFromMiniAndRegularSectors) {
    CfbBuilder builder(GetParam());
    std::vector<std::vector<uint8_t>> streams;
    // Sizes run from 100 to 607 bytes, all below the 4096-byte cutoff, so these streams take 2 to
    // 10 mini sectors of 64 bytes each.
    for (int i = 0; i < 40; ++i) streams.push_back(pattern(100 + 13 * i, static_cast<uint8_t>(i)));
    streams.push_back(pattern(4096, 99));   // exactly the cutoff: regular sectors
    streams.push_back(pattern(20000, 42));  // several regular sectors
    for (size_t i = 0; i < streams.size(); ++i)
        builder.stream(streamName(i), streams[i]);
    MemoryFile file(builder.build());

    CompoundFile cf(file);
    ASSERT_TRUE(cf.open());
    // Every 128-byte slot of the directory's sectors is listed, used or not.
    const size_t perSector = (size_t{1} << GetParam()) / 128;
    // The count is rounded up to whole sectors. 42 streams and the root make 43 entries: 44 slots
    // with 512-byte sectors (4 per sector), 64 with 4096-byte sectors (32 per sector).
    ASSERT_EQ(cf.entries().size(), (streams.size() + 1 + perSector - 1) / perSector * perSector);
    EXPECT_EQ(cf.entries()[0].name, u"Root Entry");
    for (size_t i = 0; i < streams.size(); ++i) {
        const DirectoryEntry* entry = cf.find(streamName(i), true);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(cf.readStream(*entry, 1u << 20), streams[i]) << "stream " << i;
        // A limit of 70 ends 6 bytes into the second mini sector, so the cut has to work in the
        // middle of a sector. The shortest stream has 100 bytes, which keeps begin() + 70 in
        // range.
        const std::vector<uint8_t> head = cf.readStream(*entry, 70);
        EXPECT_EQ(head, std::vector<uint8_t>(streams[i].begin(), streams[i].begin() + 70)) << "stream " << i;
    }
}

// The parameter is the sector shift: 9 gives 512-byte sectors, 12 gives 4096-byte ones.
INSTANTIATE_TEST_SUITE_P(SectorSizes, Reader, ::testing::Values<uint16_t>(9, 12));

TEST(Reader, ReadsTheLongNameAndLeavesOutOfRangeNamesEmpty) {
    CfbBuilder builder;
    // 31 characters and the closing null take 64 bytes, the whole name field of a directory entry,
    // so this is the longest name that fits.
    builder.stream(u"ThirtyOneCharactersLongNameXYZW", {1}).stream(u"x", {2});
    std::vector<uint8_t> bytes = builder.build();
    // Second listed entry (index 2): name length 66 bytes is out of range.
    const size_t entry2 = (size_t{builder.directoryStart} + 1) * 512 + 2 * 128;
    // Sector n starts at (n + 1) * 512 because the header fills the first 512 bytes. The name
    // length sits at offset 64 of the 128-byte entry; only that field changes, the name itself
    // stays.
    put16(bytes, entry2 + 64, 66);
    MemoryFile file(bytes);
    CompoundFile cf(file);
    ASSERT_TRUE(cf.open());
    EXPECT_EQ(cf.entries()[1].name, u"ThirtyOneCharactersLongNameXYZW");
    EXPECT_EQ(cf.entries()[2].name, u"");
}

// ---- hostile files -------------------------------------------------------------

struct HostileCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A function rather than bytes, so that a file is built only when its test runs.
    std::function<std::vector<uint8_t>()> make;
    // What open() must return. A file can open and still have broken chains further in.
    bool opens;
    // The classifier's expected answer: 0 when no protection is found, 1 for a password.
    int kind;
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

// Each crafted file ends quickly, reads little, and gets the answer the bytes
// that could be read give.
TEST_P(Hostile, IsAnsweredQuicklyWithBoundedReads) {
    const HostileCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.make();
    // The clock starts after make(), so building the file does not count against the limit.
    const auto started = std::chrono::steady_clock::now();
    MemoryFile file(bytes);
    CompoundFile cf(file);
    EXPECT_EQ(cf.open(), c.opens);
    // A fresh file for the classifier, so that bytesRead() below leaves out what the open() above
    // has read.
    MemoryFile again(bytes);
    EXPECT_EQ(classifyOpenFile(again).kind, c.kind);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LT(elapsed, std::chrono::milliseconds(100));
    // The bound grows with the file, not with the sizes the file claims. A 512-byte file may cost
    // 6144 bytes of reading; a walk going round in a circle would soon pass that.
    EXPECT_LE(again.bytesRead(), 4u * bytes.size() + 4096);
}

// Takes the bytes by value, so the caller's copy stays whole. The cases use it on the header's
// sector shift (offset 30, normally 9 or 12) and mini sector shift (offset 32, normally 6).
std::vector<uint8_t> withHeader16(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    put16(bytes, at, value);
    return bytes;
}
std::vector<uint8_t> withHeader32(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    put32(bytes, at, value);
    return bytes;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> passwordDocx() {
    CfbBuilder b;
    // 5000 bytes lie above the cutoff, so the package is in regular sectors, while the one-byte
    // stream goes to the mini stream.
    b.stream(u"EncryptionInfo", {1}).stream(u"EncryptedPackage", std::vector<uint8_t>(5000, 1));
    return b.build();
}

std::vector<uint8_t> encryptedWord() {
    std::vector<uint8_t> fib(600, 0);
    // Sets the encrypted bit in the flags word at offset 10 of a Word document's header block. At
    // 600 bytes the stream lies in the mini stream.
    put16(fib, 10, 0x100);
    CfbBuilder b;
    b.stream(u"WordDocument", fib);
    return b.build();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hostile,
    ::testing::Values(
        HostileCase{"directory_chain_points_at_itself",
                    [] {
                        CfbBuilder b;
                        b.stream(u"EncryptedPackage", std::vector<uint8_t>(5000, 1));
                        b.build();
                        const uint32_t dir = b.directoryStart;
                        // The directory's first sector names itself as its successor. The stream's
                        // entry is in that sector, so the answer is still 1 once the repeat is
                        // noticed.
                        return b.patchFat(dir, dir).build();
                    },
                    true, 1},
        HostileCase{"long_directory_chain_closes_a_circle",
                    [] {
                        CfbBuilder b;
                        // With the root and the stream this makes 302 entries, or 76 sectors of 4.
                        // The stream comes last, so the walk has to get through the whole chain
                        // before it meets the circle.
                        for (int i = 0; i < 300; ++i) b.storage(u"dir");
                        b.stream(u"EncryptedPackage", std::vector<uint8_t>(5000, 1));
                        b.build();
                        // The directory's last sector leads back to its first.
                        const uint32_t first = b.directoryStart;
                        return b.patchFat(first + b.directorySectors - 1, first).build();
                    },
                    true, 1},
        HostileCase{"directory_past_256_sectors_is_not_listed",
                    [] {
                        CfbBuilder b;
                        // 1102 entries need 276 sectors. The stream's entry is in the last one,
                        // beyond the 256 that are listed, hence the answer 0.
                        for (int i = 0; i < 1100; ++i) b.storage(u"dir");
                        b.stream(u"EncryptedPackage", std::vector<uint8_t>(5000, 1));
                        return b.build();
                    },
                    true, 0},
        HostileCase{"stream_chain_points_at_itself",
                    [] {
                        std::vector<uint8_t> workbook(5000, 0);
                        put16(workbook, 0, 0x0809);
                        // The next record header would be at 4 + 4000 = 4004, in the stream's
                        // eighth sector, but the patched chain never leaves the first.
                        put16(workbook, 2, 4000);  // one long record, then the walk needs more sectors
                        CfbBuilder b;
                        b.stream(u"Workbook", workbook);
                        b.build();
                        const uint32_t first = b.streamStarts[0];
                        return b.patchFat(first, first).build();
                    },
                    true, 0},
        HostileCase{"mini_fat_chain_points_at_itself",
                    [] {
                        std::vector<uint8_t> workbook(1000, 0);
                        put16(workbook, 0, 0x0809);
                        put16(workbook, 2, 200);
                        CfbBuilder b;
                        b.stream(u"Workbook", workbook);
                        // No first build is needed here: the only stream starts at mini sector 0.
                        // The next record header, at 204, lies in its fourth mini sector and
                        // cannot be reached.
                        return b.patchMiniFat(0, 0).build();
                    },
                    true, 0},
        HostileCase{"mini_stream_chain_points_at_itself",
                    [] {
                        CfbBuilder b;
                        // Each pad takes 2 mini sectors, 40 in all, so the fib starts at byte 2560
                        // of the mini stream, in its sixth regular sector.
                        for (int i = 0; i < 20; ++i) b.stream(u"pad", std::vector<uint8_t>(100, 0));
                        std::vector<uint8_t> fib(600, 0);
                        put16(fib, 10, 0x100);
                        b.stream(u"WordDocument", fib);
                        b.build();
                        const uint32_t mini = b.miniStreamStart;
                        return b.patchFat(mini, mini).build();  // the fib lies past the first sector
                    },
                    true, 0},
        HostileCase{"mini_fat_chain_points_at_itself_in_the_fat",
                    [] {
                        CfbBuilder b;
                        // The pads use up mini-FAT entries 0 to 149. A 512-byte sector holds 128
                        // entries, so the workbook's first entry, 150, falls in the second one.
                        for (int i = 0; i < 150; ++i) b.stream(u"pad", std::vector<uint8_t>(64, 0));
                        // FILEPASS lies in the stream's second mini sector, whose
                        // mini-FAT entry is in the unreachable second mini-FAT sector.
                        std::vector<uint8_t> workbook(1000, 0);
                        put16(workbook, 0, 0x0809);
                        put16(workbook, 2, 100);
                        // The first record ends at 4 + 100 = 104, so this is where the walk looks
                        // for the next record type.
                        put16(workbook, 104, 0x002F);
                        b.stream(u"Workbook", workbook);
                        b.build();
                        const uint32_t miniFat = b.miniFatStart;
                        return b.patchFat(miniFat, miniFat).build();
                    },
                    true, 0},
        HostileCase{"same_workbook_with_a_sound_mini_fat",
                    [] {
                        // The counterpart to the case above: same content, chain left alone,
                        // answer 1. It shows that the 0 there comes from the broken chain and not
                        // from the workbook.
                        CfbBuilder b;
                        for (int i = 0; i < 150; ++i) b.stream(u"pad", std::vector<uint8_t>(64, 0));
                        std::vector<uint8_t> workbook(1000, 0);
                        put16(workbook, 0, 0x0809);
                        put16(workbook, 2, 100);
                        put16(workbook, 104, 0x002F);
                        b.stream(u"Workbook", workbook);
                        return b.build();
                    },
                    true, 1},
        HostileCase{"mini_sector_shift_65535", [] { return withHeader16(encryptedWord(), 32, 0xFFFF); }, false, 0},
        HostileCase{"mini_sector_shift_7", [] { return withHeader16(encryptedWord(), 32, 7); }, false, 0},
        HostileCase{"sector_shift_65535", [] { return withHeader16(encryptedWord(), 30, 0xFFFF); }, false, 0},
        HostileCase{"sector_shift_10", [] { return withHeader16(encryptedWord(), 30, 10); }, false, 0},
        HostileCase{"difat_chain_points_at_itself_with_a_huge_count",
                    [] {
                        std::vector<uint8_t> bytes = passwordDocx();
                        const uint32_t self = static_cast<uint32_t>(bytes.size() / 512 - 1);
                        bytes.resize(bytes.size() + 512, 0xFF);
                        put32(bytes, bytes.size() - 4, self + 1);  // the new last sector names itself
                        put32(bytes, 68, self + 1);
                        // The claimed sector count must not set the size of a loop or a buffer.
                        // The FAT sectors listed in the header itself are untouched, so the answer
                        // stays 1.
                        put32(bytes, 72, 0xFFFFFFFF);
                        return bytes;
                    },
                    true, 1},
        HostileCase{"fat_sectors_outside_the_file",
                    [] {
                        std::vector<uint8_t> bytes = passwordDocx();
                        // Fills all 109 FAT slots of the header, offsets 76 to 511. No chain can
                        // be followed, but the directory's first sector is found from the header
                        // and already lists the package. Byte offsets of such sectors do not fit
                        // in 32 bits.
                        for (int i = 0; i < 109; ++i) put32(bytes, 76 + 4 * i, 0x7FFFFFF0u + i);
                        return bytes;
                    },
                    true, 1},
        HostileCase{"directory_start_outside_the_file", [] { return withHeader32(passwordDocx(), 48, 0xFFFFFFF0); }, true, 0},
        HostileCase{"stream_claims_four_gigabytes",
                    [] {
                        CfbBuilder b;
                        b.stream(u"WordDocument", std::vector<uint8_t>(5000, 0));
                        std::vector<uint8_t> bytes = b.build();
                        // Entry 1 is the stream, and its size field is at offset 120. The claim is
                        // 4 GiB less one byte, with 5000 bytes present.
                        put32(bytes, (size_t{b.directoryStart} + 1) * 512 + 128 + 120, 0xFFFFFFFF);
                        return bytes;
                    },
                    true, 0},
        HostileCase{"header_only", [] { return cut(passwordDocx(), 512); }, true, 0},
        HostileCase{"truncated_header", [] { return cut(passwordDocx(), 511); }, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs the fuzz target once stumbled on; each must still be answered.
TEST(FuzzRegressions, AreAnsweredWithoutFault) {
    const std::filesystem::path dir(ORVEL_FUZZ_REGRESSION_DIR);
    // A checkout without saved inputs skips the test instead of failing it.
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no regression inputs";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        MemoryFile file(readBytes(entry.path()));
        const int kind = classifyOpenFile(file).kind;
        // Which answer is right is not known for these inputs, so only the range is checked; the
        // main point is that the call returns.
        EXPECT_TRUE(kind >= 0 && kind <= 3) << entry.path();
    }
}

}  // namespace
}  // namespace orvel::lock::test
