/*
 * Checks that writeFileAtomically either replaces a file whole or reports an error and leaves the
 * folder as it was. The FullDisk cases mount a tiny tmpfs, put a document on it and use up the
 * remaining space, so the save meets a real out-of-space error; they skip where mounting is not
 * possible. The AtomicWrite cases use an ordinary temporary folder for permissions, symbolic
 * links, empty content and unusable targets. Both groups count directory entries afterwards to
 * catch a leftover temporary file.
 */
#include "atomic_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace orvel {
namespace {

// Answers a marker text on failure, so an unreadable file cannot pass for an empty one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT returns from this helper only; the calling test records the failure but runs on.
void writePlain(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The period of 97 does not divide 4096, so a repeated or shifted block would not compare equal.
QByteArray pattern(qsizetype size, char seed) {
  QByteArray b(size, '\0');
  for (qsizetype i = 0; i < size; ++i) b[i] = char(seed + i % 97);
  return b;
}

// A 1 MiB tmpfs of the test's own, filled to the last byte after the
// document is on it.
class FullDisk : public ::testing::TestWithParam<qsizetype> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    ASSERT_TRUE(m_tmp.isValid());
    m_mount = QFile::encodeName(m_tmp.path());
    if (::mount("tmpfs", m_mount.constData(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "this machine refuses to mount a tmpfs: " << std::strerror(errno);
    m_mounted = true;
    m_doc = QDir(m_tmp.path()).filePath(QStringLiteral("report.pdf"));
    writePlain(m_doc, m_original);
    QFile filler(QDir(m_tmp.path()).filePath(QStringLiteral("filler")));
    // Unbuffered, so a full disk shows at once as a short write; a buffer would accept bytes that
    // never reach the disk.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // Fill whatever is left below a block, byte by byte.
    while (filler.write("x", 1) == 1) {
    }
  }
  void TearDown() override {
    // Runs after a skip too, hence the flag. The unmount comes before m_tmp's destructor removes
    // the folder.
    if (m_mounted) ::umount2(m_mount.constData(), MNT_DETACH);
  }

  QTemporaryDir m_tmp;
  QByteArray m_mount;
  bool m_mounted = false;
  QString m_doc;
  const QByteArray m_original = pattern(5000, 'a');
};

TEST_P(FullDisk, aSaveThatDoesNotFitFailsWithTheSystemsTextAndLeavesTheOriginal) {
  const auto error = writeFileAtomically(m_doc, pattern(GetParam(), 'k'));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_EQ(readAll(m_doc), m_original);
  // Nothing half-written is left beside it.
  EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// 2,714 and 16,384 bytes fitted in the old writer's buffer, so its writes
// seemed to succeed; 17,000 did not.
INSTANTIATE_TEST_SUITE_P(Sizes, FullDisk, ::testing::Values(2714, 16384, 17000));

TEST(AtomicWrite, replacesTheFileKeepingItsPermissionsAndTheLinkToIt) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  const QString real = dir.filePath(QStringLiteral("real.pdf"));
  const QString link = dir.filePath(QStringLiteral("link.pdf"));
  writePlain(real, "old");
  ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ASSERT_TRUE(QFile::link(real, link));

  // Saving through the link must change the file it points to, not put a plain file in the link's
  // place.
  ASSERT_EQ(writeFileAtomically(link, "new bytes"), std::nullopt);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readAll(real), "new bytes");
  // Qt also reports the current user's own access, so the User flags appear although only Owner
  // and Group were set.
  EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                          QFile::WriteUser | QFile::ReadGroup);

  const QString fresh = dir.filePath(QStringLiteral("fresh.pdf"));
  ASSERT_EQ(writeFileAtomically(fresh, QByteArray()), std::nullopt);
  EXPECT_TRUE(QFileInfo(fresh).isFile());
  EXPECT_EQ(QFileInfo(fresh).size(), 0);
  EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(AtomicWrite, aFolderInTheWayOrAMissingFolderIsAFailureNotAWrite) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkdir(QStringLiteral("taken.pdf")));
  EXPECT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("taken.pdf")), "x").has_value());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.pdf"))).isDir());
  EXPECT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("no/such/x.pdf")), "x").has_value());
  // The folder "taken.pdf" is not counted here, so any entry would be a leftover.
  EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 0);
}

}  // namespace
}  // namespace orvel
