#pragma once
// One running Orvel per user. The first launch listens on a local socket in
// the user's runtime folder; a later launch hands its arguments and working
// folder over that socket and ends.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace orvel {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // Either hands the launch to a running instance (answers Forwarded) or
  // becomes the running instance (answers Primary). Failed means neither
  // worked; the caller runs on without the single-instance service.
  enum class Outcome { Forwarded, Primary, Failed };
  Outcome claim(const QStringList& args, const QString& cwd);

  // The socket's path: $XDG_RUNTIME_DIR/orvel/instance, or a private folder
  // under the temporary folder when there is no runtime folder.
  static QString socketPath();

 signals:
  void launched(const QStringList& args, const QString& cwd);

 private:
  void acceptConnection();
  QLocalServer* m_server = nullptr;
};

// Wire format of one hand-over: a JSON object {args, cwd}, sent as one
// line; the running instance answers "ok\n".
QByteArray encodeLaunch(const QStringList& args, const QString& cwd);
bool decodeLaunch(const QByteArray& line, QStringList* args, QString* cwd);

}  // namespace orvel
