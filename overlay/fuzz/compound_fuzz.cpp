// libFuzzer target for the compound-file reader and the checks built on it.
// Any input must be answered without a crash, a hang or unbounded reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "classify.h"
#include "compound_file.h"
#include "memory_file.h"

using namespace orvel::lock;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);

    MemoryFile file(bytes);
    CompoundFile cf(file);
    if (cf.open()) {
        size_t streams = 0;
        for (const DirectoryEntry& entry : cf.entries()) {
            if (entry.type != CompoundFile::kStream || ++streams > 16) continue;
            const std::vector<uint8_t> head = cf.readStream(entry, 4096);
            if (head.size() > 4096 || head.size() > entry.size) std::abort();
        }
    }

    MemoryFile again(bytes);
    const Answer answer = classifyOpenFile(again);
    if (answer.kind < 0 || answer.kind > 3) std::abort();
    // A compound file costs its header, the FAT sector list, 256 directory
    // sectors and a few thousand bytes of one stream, plus 4 bytes per chain
    // step: never more than a few times the file itself.
    if (again.bytesRead() > 8 * uint64_t{size} + (1u << 20)) std::abort();
    return 0;
}
