/*
 * Decides whether this launch becomes the running instance or hands its arguments to one that
 * already runs. claim takes a lock file, probes the socket, and then either sends one JSON line
 * and waits for "ok" or starts listening itself. On the listening side acceptConnection checks the
 * peer's user, reads that line, answers it and emits launched. Both sides find each other through
 * socketPath, so they must see the same runtime folder.
 */
#include "single_instance.h"

#include "diagnostics.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// 1,048,576 bytes: a peer with more than this buffered is cut off unread.
constexpr int kMaxLaunchBytes = 1 << 20;

// A folder only this user may enter.
QString privateFolder() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString dir = base.isEmpty() ? QDir::tempPath() + QStringLiteral("/orvel-") + QString::number(getuid())
                               : base + QStringLiteral("/orvel");
  QDir().mkpath(dir);
  const QByteArray path = QFile::encodeName(dir);
  struct stat st {};
  // Refuse a folder someone else made for us (the temporary-folder case).
  if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
  // mkpath leaves the mode of an existing folder alone, so it is set on each call.
  chmod(path.constData(), 0700);
  return dir;
}

// The kernel supplies the peer's user id, so nothing the peer sends can change it. A failed query
// counts as a stranger.
bool peerIsThisUser(QLocalSocket* socket) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  const int fd = int(socket->socketDescriptor());
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

}  // namespace

// Compact JSON escapes line breaks inside strings, so an argument that contains one still travels
// as a single line.
QByteArray encodeLaunch(const QStringList& args, const QString& cwd) {
  QJsonObject o{{QStringLiteral("args"), QJsonArray::fromStringList(args)}, {QStringLiteral("cwd"), cwd}};
  return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool decodeLaunch(const QByteArray& line, QStringList* args, QString* cwd) {
  const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed());
  if (!doc.isObject()) return false;
  const QJsonObject o = doc.object();
  if (!o.value(QStringLiteral("args")).isArray() || !o.value(QStringLiteral("cwd")).isString()) return false;
  // A non-string item further on returns false with args partly filled; cwd is written only on
  // success.
  args->clear();
  for (const QJsonValue& v : o.value(QStringLiteral("args")).toArray()) {
    if (!v.isString()) return false;
    args->append(v.toString());
  }
  *cwd = o.value(QStringLiteral("cwd")).toString();
  return true;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() {
  const QString dir = privateFolder();
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance");
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& args, const QString& cwd) {
  const QString path = socketPath();
  if (path.isEmpty()) {
    diag("instance", QStringLiteral("no private runtime folder; running without a single instance"));
    return Outcome::Failed;
  }
  // Two launches at once must not both become the running instance.
  QLockFile lock(path + QStringLiteral(".lock"));
  // Zero turns off expiry by age, so a slow launch keeps its lock. The lock lasts until claim
  // returns, by which time a new primary is already listening.
  lock.setStaleLockTime(0);
  if (!lock.tryLock(5000)) return Outcome::Failed;

  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(500)) {
    probe.write(encodeLaunch(args, cwd));
    probe.waitForBytesWritten(1000);
    // The running instance answers once it has the request.
    if (probe.waitForReadyRead(1000) && probe.readLine().startsWith("ok")) return Outcome::Forwarded;
    diag("instance", QStringLiteral("the running instance did not answer"));
    return Outcome::Failed;
  }

  QLocalServer::removeServer(path);  // a socket left by a crashed run
  m_server = new QLocalServer(this);
  // Has to precede listen, which creates the socket with these access rights.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(path)) {
    diag("instance", m_server->errorString());
    return Outcome::Failed;
  }
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
  return Outcome::Primary;
}

void SingleInstance::acceptConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket)) {
      socket->abort();
      continue;
    }
    auto handle = [this, socket] {
      // This can run twice, from the queued call and from readyRead; once one run has answered,
      // the other stops here.
      if (socket->state() != QLocalSocket::ConnectedState) return;
      if (socket->bytesAvailable() > kMaxLaunchBytes) return socket->abort();
      // With only part of the line here, the next readyRead tries again.
      if (!socket->canReadLine()) return;
      QStringList args;
      QString cwd;
      if (decodeLaunch(socket->readLine(kMaxLaunchBytes), &args, &cwd)) {
        socket->write("ok\n");
        socket->flush();
        emit launched(args, cwd);
      }
      // Bytes still waiting to be written, such as the "ok", go out before the socket closes.
      socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, handle);
    // The line may already be buffered before readyRead was connected.
    QMetaObject::invokeMethod(this, handle, Qt::QueuedConnection);
  }
}

}  // namespace orvel
