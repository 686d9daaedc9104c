/*
 * Runs KindCache against FakeFileAccess, so no real file is needed. The tests script a file, call
 * kind, then change the file or ask again. The fake's openCalls and infoCalls tell an answer from
 * memory apart from a fresh read, and size shows what was stored. The cache works on the same fake
 * the test goes on editing, so a later add is visible to the next kind call.
 */
#include "kind_cache.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"

namespace orvel::lock::test {
namespace {

const std::vector<uint8_t> kDrm = bytesOf("SCDSA0001 protected body");
const std::vector<uint8_t> kPlainPdf = bytesOf("%PDF-1.4\n%%EOF\n");
const std::vector<uint8_t> kEncryptedPdf = bytesOf("%PDF-1.4\ntrailer<</Encrypt 3 0 R>>\n%%EOF\n");

TEST(KindCache, AnswersAnUnchangedFileFromMemoryAndASavedOneAnew) {
    FakeFileAccess files;
    const std::u16string path = u"C:\\docs\\a.pdf";
    files.add(path, kPlainPdf);
    KindCache cache(files);

    EXPECT_EQ(cache.kind(path), kNone);
    EXPECT_EQ(cache.kind(path), kNone);
    EXPECT_EQ(files.openCalls, 1);

    // Saved again with a new size.
    files.add(path, kEncryptedPdf);
    EXPECT_EQ(cache.kind(path), kPassword);
    EXPECT_EQ(files.openCalls, 2);

    // Same size, new last-write time.
    std::vector<uint8_t> other = kEncryptedPdf;
    // Turns "%PDF-" into "SCDSA" without changing the length, so the write time set below is all
    // that tells info this is another file.
    std::copy(kDrm.begin(), kDrm.begin() + 5, other.begin());
    files.add(path, other).writeTime = 2;
    EXPECT_EQ(cache.kind(path), kCompanyDrm);
    EXPECT_EQ(files.openCalls, 3);
}

TEST(KindCache, ComparesPathsExactly) {
    FakeFileAccess files;
    files.add(u"C:\\a.pdf", kDrm);
    files.add(u"C:\\A.pdf", kDrm);
    KindCache cache(files);
    EXPECT_EQ(cache.kind(u"C:\\a.pdf"), kCompanyDrm);
    EXPECT_EQ(cache.kind(u"C:\\A.pdf"), kCompanyDrm);
    EXPECT_EQ(files.openCalls, 2);
    EXPECT_EQ(cache.size(), 2u);
}

// A sharing violation or a vanished file must not stick as "no padlock".
TEST(KindCache, DoesNotRememberFailures) {
    FakeFileAccess files;
    const std::u16string path = u"C:\\locked.docx";
    // The first open returns null and uses up the one scripted failure; the second finds the file
    // readable.
    files.add(path, kDrm).failingOpens = 1;
    KindCache cache(files);
    EXPECT_EQ(cache.kind(path), kNone);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.kind(path), kCompanyDrm);
    EXPECT_EQ(cache.kind(u"C:\\missing.pdf"), kNone);
    // Only the successful retry is stored; the missing file adds no entry.
    EXPECT_EQ(cache.size(), 1u);
}

TEST(KindCache, NeverAsksAboutNetworkPaths) {
    FakeFileAccess files;
    files.add(u"\\\\server\\share\\a.pdf", kDrm);
    KindCache cache(files);
    // The fake does hold this file as DRM, so kNone here comes from the path alone, as the zero
    // counters below confirm.
    EXPECT_EQ(cache.kind(u"\\\\server\\share\\a.pdf"), kNone);
    EXPECT_EQ(cache.kind(u"C:\\a.txt"), kNone);
    EXPECT_EQ(files.infoCalls, 0);
    EXPECT_EQ(files.openCalls, 0);
}

TEST(KindCache, PlaceholderIsReadOnceItIsDownloaded) {
    FakeFileAccess files;
    const std::u16string path = u"C:\\OneDrive\\a.hwp";
    files.add(path, kDrm).attributes = 0x400020;
    KindCache cache(files);
    EXPECT_EQ(cache.kind(path), kNone);
    // add replaces only the bytes, so the size and write time 1 stay as they were. An answer kept
    // on those two alone would still be kNone.
    files.add(path, kDrm).attributes = 0x20;  // same size and time, now local
    EXPECT_EQ(cache.kind(path), kCompanyDrm);
}

TEST(KindCache, HoldsAtMostTwentyThousandAnswers) {
    FakeFileAccess files;
    KindCache cache(files);
    std::u16string last;
    // Runs to 20000 inclusive, which makes 20,001 different paths, one more than the cache may
    // hold.
    for (int i = 0; i <= 20000; ++i) {
        const std::string number = std::to_string(i);
        last = u"C:\\f" + std::u16string(number.begin(), number.end()) + u".pdf";
        files.add(last, kDrm);
        ASSERT_EQ(cache.kind(last), kCompanyDrm);
        ASSERT_LE(cache.size(), KindCache::kMaxEntries);
    }
    EXPECT_EQ(cache.size(), 1u);  // emptied when the 20,001st answer came
    const int opens = files.openCalls;
    EXPECT_EQ(cache.kind(last), kCompanyDrm);
    EXPECT_EQ(files.openCalls, opens);
}

TEST(KindCache, ManyThreadsGetConsistentAnswers) {
    FakeFileAccess files;
    std::vector<std::pair<std::u16string, int>> expected;
    for (int i = 0; i < 64; ++i) {
        // The 64 characters from 'A' on include both 'A' (i = 0) and 'a' (i = 32), so the size
        // check at the end also relies on exact path comparison.
        std::u16string path = u"C:\\t" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u".pdf";
        files.add(path, i % 3 == 0 ? kDrm : i % 3 == 1 ? kEncryptedPdf : kPlainPdf);
        expected.emplace_back(path, i % 3 == 0 ? kCompanyDrm : i % 3 == 1 ? kPassword : kNone);
    }
    KindCache cache(files);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (size_t i = 0; i < expected.size(); ++i) {
                    // Each thread starts 7 entries after the previous one, thread 3 at index 21
                    // for example, so threads meet on the same paths at different moments.
                    const auto& [path, kind] = expected[(i + static_cast<size_t>(t) * 7) % expected.size()];
                    if (cache.kind(path) != kind) ++wrong;
                }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cache.size(), expected.size());
    // Threads may miss the same path at once and each read it, but no thread should need to read a
    // path twice: at most 512 opens for 102,400 questions.
    EXPECT_LE(files.openCalls, 8 * 64);
}

}  // namespace
}  // namespace orvel::lock::test
