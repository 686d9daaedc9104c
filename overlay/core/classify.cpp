/*
 * Sorts a document into a protection kind through tests of rising cost: path text, then
 * attributes, then bytes. classifyPath and classifyWithInfo both lead to classifyOpenFile, which
 * reads eight bytes and hands the file to pdfKind or compoundKind when they match. Those two
 * return a bare kind and report no read errors. The file object remembers a failure instead, and
 * classifyOpenFile turns it into an answer that is not cacheable. Nothing is kept here between
 * calls.
 */
#include "classify.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "compound_file.h"

namespace orvel::lock {
namespace {

// Compared as suffixes with the dot included, so ".doc" does not cover "a.docx" and each longer
// form needs its own entry.
constexpr std::array<std::u16string_view, 23> kCheckedExtensions = {
    u".pdf",  u".hwp",  u".hwpx", u".doc",  u".dot",  u".docx", u".docm", u".dotx",
    u".xls",  u".xlt",  u".xlsx", u".xlsm", u".xltx", u".xltm", u".ppt",  u".pps",
    u".pot",  u".pptx", u".pptm", u".ppsx", u".potx", u".ppdf", u".pfile"};

constexpr uint64_t kPdfHead = 4096;
constexpr uint64_t kPdfTail = 65536;
constexpr uint64_t kPdfWholeReadLimit = 8 * 1024 * 1024;
constexpr size_t kScanChunk = 1024 * 1024;

constexpr std::string_view kIrmMarker = "MicrosoftIRMServices";
constexpr std::string_view kEncryptedPayload = "/EncryptedPayload";
constexpr std::string_view kEncrypt = "/Encrypt";
constexpr std::string_view kHwpSignature = "HWP Document File";

// HWP 5 FileHeader properties (offset 36): bit 4 DRM document, bit 10
// certificate DRM; bit 1 password, bit 8 certificate encryption.
constexpr uint32_t kHwpDrmBits = 0x410;
constexpr uint32_t kHwpPasswordBits = 0x102;
// Word FIB base, flags word at offset 10: fEncrypted.
constexpr uint16_t kWordEncrypted = 0x100;
constexpr uint16_t kBiffFilePass = 0x002F;
constexpr uint16_t kBiffEof = 0x000A;
constexpr uint16_t kBiffBoundSheet = 0x0085;

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() && equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool contains(const std::vector<uint8_t>& bytes, std::string_view needle) {
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

// The result shrinks to what was really read, so a short read leaves no zero padding for the
// searches to scan.
std::vector<uint8_t> readSpan(RandomAccessFile& file, uint64_t offset, uint64_t count) {
    std::vector<uint8_t> out(static_cast<size_t>(count));
    out.resize(file.readAt(offset, out.data(), out.size()));
    return out;
}

// Looks for the marker in the whole file, a chunk at a time; each chunk keeps
// the last bytes of the one before so a marker across the seam is found.
bool wholeFileContains(RandomAccessFile& file, uint64_t size, std::string_view needle) {
    std::vector<uint8_t> window;
    window.reserve(kScanChunk + needle.size());
    uint64_t offset = 0;
    while (offset < size) {
        // Keeping one byte less than the marker is enough for any split: for the 20-character IRM
        // marker 19 bytes stay. The first pass has an empty window and keeps none.
        const size_t keep = std::min(window.size(), needle.size() - 1);
        window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kScanChunk, size - offset));
        const size_t before = window.size();
        window.resize(before + want);
        const size_t got = file.readAt(offset, window.data() + before, want);
        window.resize(before + got);
        if (contains(window, needle)) return true;
        if (got < want) break;
        offset += got;
    }
    return false;
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are widened before shifting, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Walks the workbook's records, each a 2-byte type and a 2-byte length followed by that many
// bytes. A FilePass record means a password. The first sheet entry or end-of-file record stops the
// walk with kNone, as does a record that runs past the bytes supplied.
int biffKind(const std::vector<uint8_t>& stream) {
    size_t at = 0;
    while (stream.size() - at >= 4) {
        const uint16_t type = le16(&stream[at]);
        const uint16_t length = le16(&stream[at + 2]);
        if (type == kBiffFilePass) return kPassword;
        if (type == kBiffEof || type == kBiffBoundSheet) return kNone;
        // Each step moves at least 4 bytes forward, so the walk ends.
        if (length > stream.size() - at - 4) return kNone;
        // A first record of length 16 moves the position from 0 to 20. The check above keeps it
        // within the stream, so the subtraction in the loop condition cannot wrap.
        at += 4 + size_t{length};
    }
    return kNone;
}

}  // namespace

bool hasCheckedExtension(std::u16string_view path) {
    return std::any_of(kCheckedExtensions.begin(), kCheckedExtensions.end(),
                       [&](std::u16string_view ext) { return endsWithIgnoringCase(path, ext); });
}

bool isNetworkPath(std::u16string_view path) {
    auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

bool attributesForbidReading(uint32_t attributes) {
    return (attributes & (kAttrDirectory | kAttrOffline | kAttrRecallOnOpen | kAttrRecallOnDataAccess)) != 0;
}

Answer classifyPath(FileAccess& files, const std::u16string& path) {
    if (!hasCheckedExtension(path) || isNetworkPath(path)) return {kNone, true};
    const std::optional<FileInfo> info = files.info(path);
    if (!info) return {kNone, false};
    return classifyWithInfo(files, path, *info);
}

Answer classifyWithInfo(FileAccess& files, const std::u16string& path, const FileInfo& info) {
    // Tested again because callers can arrive here without going through classifyPath. The answer
    // rests on the text alone, so it may be remembered.
    if (!hasCheckedExtension(path) || isNetworkPath(path)) return {kNone, true};
    // A placeholder's attributes change when it is downloaded while its size and
    // time may not, so these answers are not remembered.
    if (attributesForbidReading(info.attributes)) return {kNone, false};
    // For these two the extension settles the kind and the file is not opened.
    if (endsWithIgnoringCase(path, u".pfile") || endsWithIgnoringCase(path, u".ppdf")) return {kPurview, true};
    const std::unique_ptr<RandomAccessFile> file = files.open(path);
    if (!file) return {kNone, false};
    return classifyOpenFile(*file);
}

Answer classifyOpenFile(RandomAccessFile& file) {
    Answer answer{kNone, true};
    uint8_t magic[8];
    if (file.size() >= sizeof magic && file.readAt(0, magic, sizeof magic) == sizeof magic) {
        if (std::memcmp(magic, "SCDSA", 5) == 0)
            answer.kind = kCompanyDrm;
        else if (std::memcmp(magic, "%PDF", 4) == 0)
            answer.kind = pdfKind(file);
        else if (magic[0] == 0xD0 && magic[1] == 0xCF && magic[2] == 0x11 && magic[3] == 0xE0)
            answer.kind = compoundKind(file);
    }
    // Must come after the checks: the failed mark can be set by any read they make. A file shorter
    // than eight bytes is no failure and gives a cacheable kNone.
    answer.cacheable = !file.failed();
    return answer;
}

// Head and tail overlap in small files. With 10,000 bytes the tail is the whole file; with 100,000
// it starts at 34,464.
int pdfKind(RandomAccessFile& file) {
    const uint64_t size = file.size();
    const uint64_t tailLength = std::min(size, kPdfTail);
    const std::vector<uint8_t> head = readSpan(file, 0, std::min(size, kPdfHead));
    const std::vector<uint8_t> tail = readSpan(file, size - tailLength, tailLength);

    // Has to precede the test for "/Encrypt", which is a prefix of "/EncryptedPayload" and would
    // match the same bytes.
    if (contains(head, kIrmMarker) || contains(head, kEncryptedPayload) || contains(tail, kEncryptedPayload))
        return kPurview;
    if (!contains(tail, kEncrypt) && !contains(head, kEncrypt)) return kNone;
    if (contains(tail, kIrmMarker)) return kPurview;
    // The costly search runs only for files already known to be encrypted and no larger than 8
    // MiB. In larger ones a marker outside head and tail is not looked for, and the answer is
    // kPassword.
    if (size <= kPdfWholeReadLimit && wholeFileContains(file, size, kIrmMarker)) return kPurview;
    return kPassword;
}

// Tells the formats apart by the names of their directory entries; the first name found decides. A
// container that cannot be opened, or has none of these names, gives kNone.
int compoundKind(RandomAccessFile& file) {
    CompoundFile cf(file);
    if (!cf.open()) return kNone;

    if (cf.find(u"EncryptedPackage", false)) {
        const bool drm = cf.find(u"DRMEncryptedDataSpace", false) || cf.find(u"DRMEncryptedTransform", false);
        return drm ? kPurview : kPassword;
    }
    if (cf.find(u"EncryptedSummary", false)) return kPassword;

    if (const DirectoryEntry* header = cf.find(u"FileHeader", true)) {
        // 40 bytes reach just past the 4-byte properties at offset 36. If the signature differs,
        // the search goes on with the Word and Excel names.
        const std::vector<uint8_t> bytes = cf.readStream(*header, 40);
        if (bytes.size() == 40 && std::memcmp(bytes.data(), kHwpSignature.data(), kHwpSignature.size()) == 0) {
            const uint32_t properties = le32(&bytes[36]);
            // DRM wins when both groups are set: properties of 0x12 give kCompanyDrm, not
            // kPassword.
            if (properties & kHwpDrmBits) return kCompanyDrm;
            if (properties & kHwpPasswordBits) return kPassword;
            return kNone;
        }
    }
    if (const DirectoryEntry* word = cf.find(u"WordDocument", true)) {
        const std::vector<uint8_t> fib = cf.readStream(*word, 12);
        return fib.size() == 12 && (le16(&fib[10]) & kWordEncrypted) ? kPassword : kNone;
    }
    const DirectoryEntry* book = cf.find(u"Workbook", true);
    if (!book) book = cf.find(u"Book", true);
    if (book) return biffKind(cf.readStream(*book, 4096));
    return kNone;
}

}  // namespace orvel::lock
