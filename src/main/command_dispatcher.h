#pragma once
// The named commands the page sends to the shell. A command takes a JSON
// object of named arguments or a raw byte body with its other inputs in
// request headers, and answers with JSON, bytes, or a plain error text.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace orvel {

// None: JSON, but the command takes no arguments (the page sends "{}").
enum class BodyKind { None, Json, Bytes };

struct CommandEntry {
  const char* name;
  BodyKind body;
  bool bytesResult;
};

// Who called: the tab web view and the window that holds it.
struct Caller {
  QString tab;
  QString window;
};

struct CommandCall {
  QString name;
  Caller caller;
  QJsonObject args;  // JSON commands
  QByteArray body;   // byte-body commands
  // Request headers of byte-body commands: the file name and folder as they
  // arrived (each command applies the file-name and folder rules), the
  // token checked to be printable ASCII.
  std::optional<QByteArray> filename;
  std::optional<QByteArray> dir;
  std::optional<QString> token;
};

struct CommandReply {
  enum class Kind { Json, Bytes, Failed, Refused };
  Kind kind = Kind::Json;
  QJsonValue json;
  QByteArray bytes;
  QString error;

  static CommandReply ok(QJsonValue v = QJsonValue::Null) { return {Kind::Json, v, {}, {}}; }
  static CommandReply data(QByteArray b) { return {Kind::Bytes, {}, std::move(b), {}}; }
  // The command ran and failed.
  static CommandReply fail(QString e) { return {Kind::Failed, {}, {}, std::move(e)}; }
  // The request itself was unusable; nothing ran.
  static CommandReply refuse(QString e) { return {Kind::Refused, {}, {}, std::move(e)}; }
};

// Thrown by argument helpers and handlers; becomes a failed reply.
struct CommandError : std::runtime_error {
  explicit CommandError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Raw request headers as they arrived (still URI-component encoded).
struct RawCommandHeaders {
  std::optional<QByteArray> filename;
  std::optional<QByteArray> dir;
  std::optional<QByteArray> token;
};

using CommandHandler = std::function<CommandReply(const CommandCall&)>;

class CommandDispatcher {
 public:
  // The full command table, in name order.
  static const QList<CommandEntry>& table();
  static const CommandEntry* find(const QString& name);

  // The largest body a command's request may carry; checked on the request's
  // headers before any of the body is read, and again while it streams in.
  // Unknown commands get the smallest.
  static size_t bodyLimit(const CommandEntry* entry);
  static constexpr size_t kNoArgumentsLimit = 4 * 1024;
  // The menu model is the largest JSON argument the page sends.
  static constexpr size_t kArgumentsLimit = 4 * 1024 * 1024;
  static constexpr size_t kBytesLimit = size_t(1) << 30;

  // Installs the behaviour of a command of the table. Commands without one
  // answer "not available yet: <name>".
  void handle(const QString& name, CommandHandler handler);

  CommandReply dispatch(const QString& name, const QByteArray& contentType, const QByteArray& body,
                        const RawCommandHeaders& headers, const Caller& caller) const;

 private:
  QHash<QString, CommandHandler> m_handlers;
};

// Argument helpers: throw CommandError("bad argument: <name>") on a missing
// member or one of the wrong type.
QString argText(const QJsonObject& args, const char* name);
std::optional<QString> argTextOrNull(const QJsonObject& args, const char* name);
bool argBool(const QJsonObject& args, const char* name);
quint64 argUnsigned(const QJsonObject& args, const char* name);
qint64 argInteger(const QJsonObject& args, const char* name);


}  // namespace orvel
