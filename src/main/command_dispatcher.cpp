/*
 * Checks a request from the page against a fixed table of commands, turns its body into a
 * CommandCall and runs the handler installed for that name. Errors found before the handler lookup
 * answer Refused; a missing handler, or a standard exception out of one, answers Failed. Handlers
 * can read `args` through the arg helpers, whose CommandError dispatch() turns into the reply's
 * error text.
 */
#include "command_dispatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace orvel {

// Built on the first call and never changed, so the pointers find() gives out stay valid while the
// program runs.
const QList<CommandEntry>& CommandDispatcher::table() {
  static const QList<CommandEntry> entries = {
      {"app_info", BodyKind::None, false},      {"doc_state", BodyKind::Json, false},
      {"drag_ghost", BodyKind::Json, false},    {"font_bytes", BodyKind::Json, true},
      {"install_update", BodyKind::Bytes, false}, {"menu_set", BodyKind::Json, false},
      {"menu_state", BodyKind::Json, false},    {"mip_close", BodyKind::Json, false},
      {"mip_config", BodyKind::Json, false},    {"mip_data", BodyKind::Json, true},
      {"mip_info", BodyKind::None, false},      {"mip_open", BodyKind::Bytes, false},
      {"mip_save", BodyKind::Bytes, false},     {"mip_shield", BodyKind::Json, false},
      {"mip_signout", BodyKind::None, false},   {"new_window", BodyKind::None, false},
      {"pick_files", BodyKind::Json, false},    {"print_page", BodyKind::Json, false},
      {"read_open_file", BodyKind::Json, true}, {"reveal", BodyKind::Json, false},
      {"save_file", BodyKind::Bytes, false},    {"stage_file", BodyKind::Bytes, false},
      {"sync_scroll", BodyKind::Json, false},   {"system_fonts", BodyKind::None, false},
      {"tab_close", BodyKind::Json, false},     {"tab_detach", BodyKind::Json, false},
      {"tab_list", BodyKind::None, false},      {"tab_move", BodyKind::Json, false},
      {"tab_new", BodyKind::Json, false},       {"tab_select", BodyKind::Json, false},
      {"tab_to_window", BodyKind::Json, false}, {"take_open_files", BodyKind::None, false},
      {"test_report", BodyKind::Json, false},   {"win_control", BodyKind::Json, false},
  };
  return entries;
}

const CommandEntry* CommandDispatcher::find(const QString& name) {
  for (const CommandEntry& s : table())
    if (name == QLatin1String(s.name)) return &s;
  return nullptr;
}

// dispatch() does not check this limit itself, so it has to be applied while the request is read.
size_t CommandDispatcher::bodyLimit(const CommandEntry* entry) {
  if (!entry) return kNoArgumentsLimit;
  switch (entry->body) {
    case BodyKind::None: return kNoArgumentsLimit;
    case BodyKind::Json: return kArgumentsLimit;
    case BodyKind::Bytes: return kBytesLimit;
  }
  return kNoArgumentsLimit;
}

// A second handler for a name replaces the first. Where the assert is compiled out, a handler for
// an unknown name is stored but never reached, since dispatch() looks in the table first.
void CommandDispatcher::handle(const QString& name, CommandHandler handler) {
  Q_ASSERT(find(name));
  m_handlers.insert(name, std::move(handler));
}

namespace {

// Parameters and letter case are ignored, so "Application/JSON; charset=utf-8" matches
// "application/json"; `type` must be given in lower case.
bool isMediaType(const QByteArray& contentType, const char* type) {
  const QByteArray base = contentType.split(';').first().trimmed().toLower();
  return base == type;
}

[[noreturn]] void badArgument(const char* name) {
  throw CommandError(QStringLiteral("bad argument: %1").arg(QLatin1String(name)));
}

}  // namespace

CommandReply CommandDispatcher::dispatch(const QString& name, const QByteArray& contentType,
                                         const QByteArray& body, const RawCommandHeaders& headers,
                                         const Caller& caller) const {
  const CommandEntry* entry = find(name);
  if (!entry) return CommandReply::refuse(QStringLiteral("unknown command: %1").arg(name));

  CommandCall call;
  call.name = name;
  call.caller = caller;
  try {
    if (entry->body == BodyKind::Bytes) {
      if (!isMediaType(contentType, "application/octet-stream"))
        return CommandReply::refuse(QStringLiteral("expected bytes"));
      call.body = body;
      call.filename = headers.filename;
      call.dir = headers.dir;
      if (headers.token) {
        // Tokens travel as they are: short printable ASCII.
        const QByteArray& t = *headers.token;
        // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they are
        // above 0x7f). Spaces and control characters fail too; an empty token passes.
        const bool printable = std::all_of(t.begin(), t.end(), [](char c) { return c > 0x20 && c < 0x7f; });
        if (!printable || t.size() > 256) throw CommandError(QStringLiteral("bad header: x-token"));
        call.token = QString::fromLatin1(t);
      }
    } else {
      // BodyKind::None comes this way too, so those commands also need the JSON type.
      if (!isMediaType(contentType, "application/json"))
        return CommandReply::refuse(QStringLiteral("expected JSON arguments"));
      // A blank body leaves `args` empty; a required argument is then reported by the helper that
      // reads it.
      if (!body.trimmed().isEmpty()) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
        if (err.error != QJsonParseError::NoError)
          return CommandReply::refuse(QStringLiteral("malformed JSON: %1").arg(err.errorString()));
        if (!doc.isObject()) return CommandReply::refuse(QStringLiteral("arguments must be a JSON object"));
        call.args = doc.object();
      }
    }
  } catch (const CommandError& e) {
    // No handler has run yet, so the exception type that means Failed further down means Refused
    // here.
    return CommandReply::refuse(QString::fromStdString(e.what()));
  }

  auto handler = m_handlers.constFind(name);
  if (handler == m_handlers.cend())
    return CommandReply::fail(QStringLiteral("not available yet: %1").arg(name));
  try {
    return (*handler)(call);
  } catch (const CommandError& e) {
    // CommandError carries UTF-8 from toStdString(), while other exceptions are read in the
    // system's 8-bit encoding, so it has to be caught first.
    return CommandReply::fail(QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    return CommandReply::fail(QString::fromLocal8Bit(e.what()));
  }
}

// A missing member reads as Undefined, which is not a string, so it fails like a wrong type; an
// empty string is accepted.
QString argText(const QJsonObject& args, const char* name) {
  const QJsonValue v = args.value(QLatin1String(name));
  if (!v.isString()) badArgument(name);
  return v.toString();
}

// A missing member and an explicit null both answer nullopt; a number or an object still throws.
std::optional<QString> argTextOrNull(const QJsonObject& args, const char* name) {
  const QJsonValue v = args.value(QLatin1String(name));
  if (v.isNull() || v.isUndefined()) return std::nullopt;
  if (!v.isString()) badArgument(name);
  return v.toString();
}

bool argBool(const QJsonObject& args, const char* name) {
  const QJsonValue v = args.value(QLatin1String(name));
  if (!v.isBool()) badArgument(name);
  return v.toBool();
}

// Whole numbers from 0 to 2^53 - 1 pass: 3 and 3.0 do, -1 and 2.5 do not.
quint64 argUnsigned(const QJsonObject& args, const char* name) {
  const QJsonValue v = args.value(QLatin1String(name));
  const double d = v.toDouble(-1);
  // Integers up to 2^53 survive a JSON number exactly.
  if (!v.isDouble() || d < 0 || d > 9007199254740991.0 || std::floor(d) != d) badArgument(name);
  return static_cast<quint64>(d);
}

qint64 argInteger(const QJsonObject& args, const char* name) {
  const QJsonValue v = args.value(QLatin1String(name));
  // The fallback is not whole, so a non-number fails the floor test as well. Negative whole
  // numbers pass, but -2.5 does not, as its floor is -3.
  const double d = v.toDouble(0.5);
  if (!v.isDouble() || std::fabs(d) > 9007199254740991.0 || std::floor(d) != d) badArgument(name);
  return static_cast<qint64>(d);
}

}  // namespace orvel
