/*
 * Checks the classifier from its path rules down to single bits in document headers. The path and
 * attribute rules run against a fake file access that counts calls, so a test can tell that a file
 * was never opened. Format checks run on bytes in memory, either written out by hand, filled with
 * markers, or laid out by CfbBuilder. Real documents from the corpus, and copies encrypted by
 * qpdf, go through the system's own file access. Expected kinds in the tables are the values of
 * Kind: 0 none, 1 password, 2 Purview, 3 company DRM.
 */
#include "classify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "cfb_builder.h"
#include "test_support.h"

namespace orvel::lock::test {
namespace {

namespace fs = std::filesystem;

// ---- rules decided from the path text and the attributes --------------------

TEST(PathText, CheckedExtensionsAreMatchedAtTheEndInAnyCase) {
    struct Case {
        std::u16string path;
        bool checked;
    };
    // The dot is part of the match, so a file called just "pdf" does not count, while ".ppdf" with
    // nothing before the dot does. Only the last extension matters, as "a.pdf.txt" shows.
    const Case cases[] = {
        {u"C:\\a.pdf", true},       {u"C:\\a.PDF", true},      {u"C:\\a.HwPx", true},   {u"C:\\a.potx", true},
        {u"C:\\a.pfile", true},     {u"a.xltm", true},         {u"C:\\a.pdf.txt", false}, {u"C:\\a.zip", false},
        {u"C:\\pdf", false},        {u"C:\\a.docxx", false},   {u"", false},            {u".ppdf", true},
    };
    for (const Case& c : cases) EXPECT_EQ(hasCheckedExtension(c.path), c.checked) << fs::path(c.path).string();
}

// One path that must be settled without reading. The content is bait: "SCDSA..." is eight bytes
// long and would be classified as 3 if the file were read.
struct NoReadCase {
    const char* name;
    std::u16string path;
    uint32_t attributes;
    std::string content;
    int kind;
    bool asksForAttributes;
};

class RulesBeforeReading : public ::testing::TestWithParam<NoReadCase> {};

// Each of these files must be answered without opening it; network paths
// without even asking for their attributes.
TEST_P(RulesBeforeReading, AnswerWithoutOpeningTheFile) {
    const NoReadCase& c = GetParam();
    FakeFileAccess files;
    files.add(c.path, bytesOf(c.content)).attributes = c.attributes;
    EXPECT_EQ(classifyPath(files, c.path).kind, c.kind);
    EXPECT_EQ(files.openCalls, 0);
    // Asking for a share's attributes would already contact its server, so for the text rules the
    // count must be 0, not just the open count.
    EXPECT_EQ(files.infoCalls, c.asksForAttributes ? 1 : 0);
}

// The attributes outrank the extension: a .pfile is kind 2 by its name alone, but 0 when it is a
// cloud placeholder. Values such as 0x40020 combine a recall bit with an ordinary one, so the rule
// has to test the bit and not compare the whole word.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulesBeforeReading,
    ::testing::Values(
        NoReadCase{"share", u"\\\\server\\share\\a.pdf", 0x80, "SCDSA...", 0, false},
        NoReadCase{"long_form", u"\\\\?\\C:\\a.pdf", 0x80, "SCDSA...", 0, false},
        NoReadCase{"forward_slashes", u"//server/share/a.hwp", 0x80, "SCDSA...", 0, false},
        NoReadCase{"unchecked_extension", u"C:\\a.txt", 0x80, "SCDSA...", 0, false},
        NoReadCase{"folder", u"C:\\x.pdf", 0x10, "", 0, true},
        NoReadCase{"offline", u"C:\\a.pdf", 0x1000, "SCDSA...", 0, true},
        NoReadCase{"recall_on_open", u"C:\\a.pdf", 0x40020, "SCDSA...", 0, true},
        NoReadCase{"recall_on_data_access", u"C:\\a.docx", 0x400020, "SCDSA...", 0, true},
        NoReadCase{"pfile_upper_case", u"C:\\report.PFILE", 0x20, "", 2, true},
        NoReadCase{"ppdf", u"C:\\report.ppdf", 0x20, "%PDF-1.7", 2, true},
        NoReadCase{"pfile_in_the_cloud", u"C:\\report.pfile", 0x400000, "", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirstBytes, DecideTheFormat) {
    struct Case {
        const char* name;
        std::string content;
        int kind;
    };
    // At least eight bytes are needed before a signature counts: "SCDSA123" is company DRM,
    // "SCDSA" alone is nothing. A compound signature with no usable header behind it must give 0,
    // not an error.
    const Case cases[] = {
        {"company DRM on a pdf", "SCDSA\x01\x02\x03 and more", 3},
        {"company DRM exactly eight bytes", "SCDSA123", 3},
        {"shorter than eight bytes", "SCDSA", 0},
        {"zip document", std::string("PK\x03\x04", 4) + std::string(100, 'x'), 0},
        {"plain pdf", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n", 0},
        {"compound signature but no header", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 short", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        MemoryFile file(bytesOf(c.content));
        EXPECT_EQ(classifyOpenFile(file).kind, c.kind) << c.name;
    }
}

// ---- PDF ---------------------------------------------------------------------

// qpdf makes password-protected copies of a real PDF with each security
// revision, then decrypts them again.
class QpdfEncrypted : public ::testing::TestWithParam<std::string> {};

// Encrypts a real PDF and decrypts it again, so that both answers come from files written by the
// same tool and differ only in the protection. The test is skipped where qpdf is not available.
TEST_P(QpdfEncrypted, IsPasswordProtectedAndItsDecryptedCopyIsNot) {
    if (std::string(ORVEL_QPDF).empty()) GTEST_SKIP() << "qpdf not installed";
    TempDir dir;
    const fs::path source = corpus("pdf/pdfjs__alphatrans.pdf");
    const fs::path encrypted = dir / "encrypted.pdf";
    const fs::path decrypted = dir / "decrypted.pdf";
    const std::string qpdf = std::string("'") + ORVEL_QPDF + "'";
    // The parameter goes in without quotes because it can hold several arguments, as in "128
    // --use-aes=n". The paths are in single quotes, so they must not contain one themselves.
    const std::string encrypt = qpdf + " --allow-weak-crypto --encrypt user owner " + GetParam() + " -- '" +
                                source.string() + "' '" + encrypted.string() + "'";
    // An assertion, not an expectation: without the output file the classification below would say
    // nothing about encryption.
    ASSERT_EQ(std::system(encrypt.c_str()), 0) << encrypt;
    const std::string decrypt =
        qpdf + " --password=user --decrypt '" + encrypted.string() + "' '" + decrypted.string() + "'";
    ASSERT_EQ(std::system(decrypt.c_str()), 0) << decrypt;

    EXPECT_EQ(classifyPath(systemFileAccess(), u16(encrypted)).kind, kPassword);
    EXPECT_EQ(classifyPath(systemFileAccess(), u16(decrypted)).kind, kNone);
}

INSTANTIATE_TEST_SUITE_P(Revisions, QpdfEncrypted,
                         ::testing::Values("40", "128 --use-aes=n", "128 --use-aes=y", "256",
                                           "256 --force-R5", "128 --use-aes=y --cleartext-metadata"));

// Fills the file with spaces, writes the header at 0 and then copies each marker to its offset.
// Nothing checks the bounds: the size must be at least 9, and each marker has to end within it.
std::vector<uint8_t> pdfWithMarkers(size_t size, const std::vector<std::pair<size_t, std::string>>& markers) {
    std::vector<uint8_t> bytes(size, ' ');
    const std::string header = "%PDF-1.7\n";
    std::copy(header.begin(), header.end(), bytes.begin());
    for (const auto& [at, text] : markers) std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at));
    return bytes;
}

struct PdfCase {
    const char* name;
    size_t size;
    std::vector<std::pair<size_t, std::string>> markers;
    int kind;
};

class PdfMarkers : public ::testing::TestWithParam<PdfCase> {};

// The tables rely on three regions: the first 4096 bytes, the last 65,536, and the whole file up
// to 8 MiB. For larger files the reading limit is 8 + 4096 + 65536 = 69,640 bytes, however large
// the file is.
TEST_P(PdfMarkers, DecideByHeadTailAndSmallWholeFiles) {
    const PdfCase& c = GetParam();
    MemoryFile file(pdfWithMarkers(c.size, c.markers));
    EXPECT_EQ(classifyOpenFile(file).kind, c.kind);
    // Beyond 8 MiB only the first 4 KiB and the last 64 KiB are ever read.
    if (c.size > 8u << 20) EXPECT_LE(file.bytesRead(), 8u + 4096u + 65536u);
}

constexpr size_t MiB = 1u << 20;
// 47 bytes long, so it fits in the last 100 bytes, where the cases place it.
const std::string kTrailer = "trailer\n<< /Encrypt 7 0 R /Root 1 0 R >>\n%%EOF\n";
const std::string kIrm = "MicrosoftIRMServices";

// In a 200,000-byte file the tail starts at 134,464, so a marker at 100,000 lies in neither end,
// and /Encrypt there is not found. Once /Encrypt is seen at an end, the IRM marker counts anywhere
// in a file of up to 8 MiB; one byte more and it is missed, leaving 1. The seam case puts 7 of the
// marker's 20 bytes before the 2 MiB mark and 13 after it. /EncryptedPayload must give 2, although
// it begins with /Encrypt.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfMarkers,
    ::testing::Values(
        PdfCase{"encrypt_in_tail", 200000, {{200000 - 100, kTrailer}}, 1},
        PdfCase{"encrypt_in_head_only", 200000, {{100, "/Encrypt 7 0 R"}}, 1},
        PdfCase{"encrypt_only_in_the_middle", 200000, {{100000, "/Encrypt 7 0 R"}}, 0},
        PdfCase{"irm_in_head_without_encrypt", 200000, {{200, kIrm}}, 2},
        PdfCase{"payload_in_tail", 200000, {{199000, "/EncryptedPayload (x)"}}, 2},
        PdfCase{"payload_in_head", 200000, {{300, "/EncryptedPayload (x)"}}, 2},
        PdfCase{"irm_in_tail_with_encrypt", 200000, {{150000, kIrm}, {200000 - 100, kTrailer}}, 2},
        PdfCase{"irm_in_middle_at_20_MiB", 20 * MiB, {{10 * MiB, kIrm}, {20 * MiB - 100, kTrailer}}, 1},
        PdfCase{"irm_in_middle_at_7_MiB", 7 * MiB, {{3 * MiB + 17, kIrm}, {7 * MiB - 100, kTrailer}}, 2},
        PdfCase{"irm_across_a_megabyte_seam", 7 * MiB, {{2 * MiB - 7, kIrm}, {7 * MiB - 100, kTrailer}}, 2},
        PdfCase{"irm_in_middle_at_exactly_8_MiB", 8 * MiB, {{4 * MiB, kIrm}, {8 * MiB - 100, kTrailer}}, 2},
        PdfCase{"irm_in_middle_one_byte_past_8_MiB", 8 * MiB + 1, {{4 * MiB, kIrm}, {8 * MiB - 99, kTrailer}}, 1},
        PdfCase{"tiny_encrypted", 30, {{10, "/Encrypt"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- documents made by other software ------------------------------------------

std::vector<fs::path> filesIn(const std::string& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(corpus(folder))) out.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes failures appear in the same order on
    // each run.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Corpus, EncryptedDocumentsArePasswordProtected) {
    // This file lies among the encrypted ones but carries no encryption itself.
    const std::set<std::string> notEncrypted = {"pypdf__unencrypted.pdf"};
    int checked = 0;
    for (const std::string folder : {"office-encrypted", "pdf-encrypted"}) {
        for (const fs::path& path : filesIn(folder)) {
            const int expected = notEncrypted.count(path.filename().string()) ? kNone : kPassword;
            EXPECT_EQ(classifyPath(systemFileAccess(), u16(path)).kind, expected) << path;
            ++checked;
        }
    }
    // A loop over empty folders would pass without testing anything, so the number of files is
    // checked too.
    EXPECT_GE(checked, 60);
}

TEST(Corpus, OrdinaryDocumentsGetNoPadlock) {
    // The only files here that carry standard PDF security.
    const std::set<std::string> encrypted = {"qpdf__20-pages.pdf", "pdfjs__PDFBOX-4352-0.pdf"};
    int checked = 0;
    for (const std::string folder : {"pdf", "pdf-signed", "doc", "xls", "ppt", "hwp", "hwp3", "docx", "xlsx", "pptx",
                                     "hwpx"}) {
        for (const fs::path& path : filesIn(folder)) {
            const int expected = encrypted.count(path.filename().string()) ? kPassword : kNone;
            EXPECT_EQ(classifyPath(systemFileAccess(), u16(path)).kind, expected) << path;
            ++checked;
        }
    }
    // As above, guards against a corpus that is missing most of its files.
    EXPECT_GE(checked, 300);
}

// The HWP 5 FileHeader properties word of a real document, set to each
// protection bit in turn.
TEST(Corpus, HwpFileHeaderBitsDecide) {
    // The file is changed only in memory, from a fresh copy for each case.
    const std::vector<uint8_t> original = readBytes(corpus("hwp/pyhwp__table.hwp"));
    // The signature also lies in a stale sector of this file: set every copy.
    const std::string signature = "HWP Document File";
    // Offsets of the properties words, not of the signatures: the word lies 36 bytes after the
    // start of each signature.
    std::vector<size_t> headers;
    for (auto at = original.begin();
         (at = std::search(at, original.end(), signature.begin(), signature.end())) != original.end(); ++at)
        headers.push_back(static_cast<size_t>(at - original.begin()) + 36);
    // With no hit the loops below would change nothing, and the cases would all test the original
    // file.
    ASSERT_FALSE(headers.empty());

    // Bits 0x2 and 0x100 mean password, 0x10 and 0x400 mean DRM. DRM wins when both are set: 0x12
    // is 0x10 plus 0x2 and gives 3. Bits 0x1 and 0x20 protect nothing.
    const std::pair<uint32_t, int> cases[] = {{0, 0},     {0x2, 1},  {0x100, 1}, {0x10, 3},
                                              {0x400, 3}, {0x12, 3}, {0x1, 0},   {0x20, 0}};
    for (const auto& [bits, kind] : cases) {
        std::vector<uint8_t> bytes = original;
        for (size_t props : headers) {
            // 0x512 is 0x400 + 0x100 + 0x10 + 0x2. Clearing these four bits leaves the document's
            // other properties as they were, so that the case alone decides.
            const uint32_t base = (bytes[props] | bytes[props + 1] << 8 | bytes[props + 2] << 16 |
                                   static_cast<uint32_t>(bytes[props + 3]) << 24) & ~0x512u;
            put32(bytes, props, base | bits);
        }
        MemoryFile file(bytes);
        EXPECT_EQ(classifyOpenFile(file).kind, kind) << "bits " << bits;
    }
}

// ---- compound files built here -----------------------------------------------------

std::vector<uint8_t> biff(std::initializer_list<uint16_t> types) {
    // Each record is 12 bytes: type, data length, then eight zero bytes. The length does not count
    // the 4-byte header, so a reader has to step by 4 + 8 to reach the next type.
    std::vector<uint8_t> out;
    for (uint16_t type : types) {
        const size_t at = out.size();
        out.resize(at + 4 + 8, 0);
        put16(out, at, type);
        put16(out, at + 2, 8);
    }
    return out;
}

// The start of a WordDocument stream: the magic number at 0 and the flags at 10, where 0x100 marks
// encryption. At 600 bytes the stream lands in the mini stream.
std::vector<uint8_t> wordFib(uint16_t flags) {
    std::vector<uint8_t> fib(600, 0);
    put16(fib, 0, 0xA5EC);
    put16(fib, 10, flags);
    return fib;
}

// The unsigned variant has the same size and properties but other text at the start, to show that
// the bits count only behind the right signature.
std::vector<uint8_t> hwpHeader(uint32_t properties, bool signed_ = true) {
    std::vector<uint8_t> header(256, 0);
    const std::string signature = signed_ ? "HWP Document File" : "Not an HWP header";
    std::copy(signature.begin(), signature.end(), header.begin());
    put32(header, 36, properties);
    return header;
}

// Holds a function instead of finished bytes, because each case is built once for each sector
// size.
struct CfbCase {
    const char* name;
    std::function<void(CfbBuilder&)> fill;
    int kind;
};

class CompoundDocuments : public ::testing::TestWithParam<std::tuple<CfbCase, uint16_t>> {};

TEST_P(CompoundDocuments, AreClassifiedByTheirStreams) {
    const auto& [c, shift] = GetParam();
    CfbBuilder builder(shift);
    c.fill(builder);
    MemoryFile file(builder.build());
    EXPECT_EQ(classifyOpenFile(file).kind, c.kind);
}

// At 5000 bytes this is above the 4096 limit, so the package gets regular sectors while the small
// streams beside it go to the mini stream.
const std::vector<uint8_t> kPayload(5000, 0x5A);

// Several cases are about which stream wins. A DRM name, as a stream or a storage and in any
// letter case, turns an encrypted package from 1 into 2. A FileHeader without the HWP signature is
// passed over for WordDocument, giving 1 and not the 3 its bits would suggest. In a workbook,
// record 0x002F counts only if it comes before 0x0085 and 0x000A.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompoundDocuments,
    ::testing::Combine(
        ::testing::Values(
            CfbCase{"encrypted_package", [](CfbBuilder& b) { b.stream(u"EncryptionInfo", {1, 2, 3}).stream(u"EncryptedPackage", kPayload); }, 1},
            CfbCase{"purview_data_space",
                    [](CfbBuilder& b) {
                        b.storage(u"\x06" u"DataSpaces").stream(u"DRMEncryptedDataSpace", {1, 2}).stream(u"EncryptedPackage", kPayload);
                    },
                    2},
            CfbCase{"purview_transform",
                    [](CfbBuilder& b) { b.storage(u"drmencryptedtransform").stream(u"EncryptedPackage", kPayload); }, 2},
            CfbCase{"names_in_other_case", [](CfbBuilder& b) { b.stream(u"ENCRYPTEDPACKAGE", kPayload); }, 1},
            CfbCase{"encrypted_summary", [](CfbBuilder& b) { b.stream(u"EncryptedSummary", {1}).stream(u"PowerPoint Document", kPayload); }, 1},
            CfbCase{"hwp_plain", [](CfbBuilder& b) { b.stream(u"FileHeader", hwpHeader(0x1)); }, 0},
            CfbCase{"hwp_password", [](CfbBuilder& b) { b.stream(u"FileHeader", hwpHeader(0x2)); }, 1},
            CfbCase{"hwp_drm", [](CfbBuilder& b) { b.stream(u"FileHeader", hwpHeader(0x10)); }, 3},
            CfbCase{"hwp_header_too_short", [](CfbBuilder& b) { b.stream(u"FileHeader", {'H', 'W', 'P'}); }, 0},
            CfbCase{"foreign_file_header_is_skipped",
                    [](CfbBuilder& b) { b.stream(u"FileHeader", hwpHeader(0x10, false)).stream(u"WordDocument", wordFib(0x100)); }, 1},
            CfbCase{"file_header_storage_is_not_a_stream",
                    [](CfbBuilder& b) { b.storage(u"FileHeader").stream(u"WordDocument", wordFib(0x0)); }, 0},
            CfbCase{"word_encrypted", [](CfbBuilder& b) { b.stream(u"WordDocument", wordFib(0x100 | 0x200)); }, 1},
            CfbCase{"word_plain", [](CfbBuilder& b) { b.stream(u"WordDocument", wordFib(0x200)); }, 0},
            CfbCase{"word_large_stream_encrypted",
                    [](CfbBuilder& b) {
                        // Growing the stream to 9000 bytes moves it out of the mini stream into 18
                        // sectors of 512 bytes or 3 of 4096. The first 600 bytes stay as they
                        // were, so the flag is still found, now through the regular chain.
                        std::vector<uint8_t> fib = wordFib(0x100);
                        fib.resize(9000, 7);
                        b.stream(u"WordDocument", fib);
                    },
                    1},
            CfbCase{"workbook_filepass", [](CfbBuilder& b) { b.stream(u"Workbook", biff({0x0809, 0x00E1, 0x002F, 0x000A})); }, 1},
            CfbCase{"workbook_boundsheet_first", [](CfbBuilder& b) { b.stream(u"Workbook", biff({0x0809, 0x0085, 0x002F})); }, 0},
            CfbCase{"workbook_eof_first", [](CfbBuilder& b) { b.stream(u"Workbook", biff({0x0809, 0x000A, 0x002F})); }, 0},
            CfbCase{"book_filepass", [](CfbBuilder& b) { b.stream(u"Book", biff({0x0809, 0x002F})); }, 1},
            CfbCase{"empty_container", [](CfbBuilder&) {}, 0}),
        ::testing::Values<uint16_t>(9, 12)),
    [](const auto& info) {
        // The sector size is part of the name because each case runs twice and test names must be
        // unique.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 9 ? "_512" : "_4096");
    });

}  // namespace
}  // namespace orvel::lock::test
