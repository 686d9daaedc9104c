#pragma once
// The one way the shell writes a file: the bytes go to a new file beside the
// target, every write and the flush to the disk are checked, the size on
// disk is compared with the bytes, and only then is the new file renamed
// over the target. On any failure the target is left exactly as it was and
// the new file is removed.

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

// Writes `bytes` to `path`, replacing an existing file (through a symbolic
// link, the file it points to). Answers nothing on success, or the system's
// text of the first failure ("No space left on device").
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace orvel
