#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The process's file-creation mask, read without changing it (umask() both
// reads and sets, which races with other threads creating files).
mode_t currentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return mode_t(mask & 0777);
    }
  }
  return 022;
}

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QFileInfo target(path);
  // Saving over a link keeps the link and replaces the file it names.
  if (target.isSymLink()) {
    const QString resolved = target.canonicalFilePath();
    if (!resolved.isEmpty()) target = QFileInfo(resolved);
  }
  if (target.exists() && !target.isFile()) return QStringLiteral("Not a regular file");

  const QString finalPath = target.absoluteFilePath();
  const QByteArray finalName = QFile::encodeName(finalPath);
  // mkostemp's template: it turns the six trailing X's into a name no file
  // in the folder has, and creates that file.
  QByteArray temp = QFile::encodeName(QDir(target.absolutePath()).filePath(
      QStringLiteral(".") + target.fileName() + QLatin1Char('.') + QString(6, QLatin1Char('X'))));
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return systemText(errno);

  auto fail = [&](int err) -> std::optional<QString> {
    ::close(fd);
    ::unlink(temp.constData());
    return systemText(err);
  };

  // The new file gets the old one's permissions, or those a newly created
  // file would get.
  struct stat old {};
  const mode_t mode = ::stat(finalName.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
  if (::fchmod(fd, mode) != 0) return fail(errno);

  if (!writeAll(fd, bytes)) return fail(errno);
  // Some filesystems report a full disk only when the data is flushed.
  if (::fsync(fd) != 0) return fail(errno);
  struct stat written {};
  if (::fstat(fd, &written) != 0) return fail(errno);
  if (written.st_size != off_t(bytes.size())) return fail(EIO);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.constData());
    return systemText(err);
  }
  if (::rename(temp.constData(), finalName.constData()) != 0) {
    const int err = errno;
    ::unlink(temp.constData());
    return systemText(err);
  }
  // The rename itself reaches the disk with the folder's entry.
  const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

}  // namespace orvel
