// Decides from a file's first bytes whether it is protected, and how.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_access.h"

namespace orvel::lock {

// Protection kind of a file.
enum Kind : int { kNone = 0, kPassword = 1, kPurview = 2, kCompanyDrm = 3 };

// A classification and whether it may be remembered: an answer that rests on a
// failed open or read (a momentary sharing violation, say) must be asked again.
struct Answer {
    int kind = kNone;
    bool cacheable = true;
};

// True when the path ends with one of the checked document extensions, in any case.
bool hasCheckedExtension(std::u16string_view path);

// True for paths that start with two separators: network shares (\\server\share)
// and the \\?\ and \\.\ forms. Such files are never opened, and nothing is
// asked about them, so that no server is contacted.
bool isNetworkPath(std::u16string_view path);

// True when the attributes rule out reading: a folder, or an offline or
// cloud-placeholder file that reading would download.
bool attributesForbidReading(uint32_t attributes);

// Kind of a path without the cache. Takes the path text rules first, then the
// attributes, then the file's bytes.
Answer classifyPath(FileAccess& files, const std::u16string& path);

// The part of classifyPath after the attributes were read.
Answer classifyWithInfo(FileAccess& files, const std::u16string& path, const FileInfo& info);

// The checks on an open file, by its first bytes.
Answer classifyOpenFile(RandomAccessFile& file);

// The PDF and compound-file checks on their own (the file starts with "%PDF",
// or with the compound-file signature).
int pdfKind(RandomAccessFile& file);
int compoundKind(RandomAccessFile& file);

}  // namespace orvel::lock
