#include "page_server.h"

#include "connection_guard.h"
#include "connection_threads.h"
#include "diagnostics.h"
#include "request_guard.h"
#include "tab_secrets.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <QUrl>

#include <sys/socket.h>

namespace orvel {

namespace {

constexpr const char* kInvokePrefix = "/__invoke/";

// Keeps a missing header (nullopt) apart from an empty one. The explicit size copies the value
// whole, whatever bytes it holds.
std::optional<QByteArray> header(const httplib::Request& req, const char* name) {
  if (!req.has_header(name)) return std::nullopt;
  const std::string v = req.get_header_value(name);
  return QByteArray(v.data(), qsizetype(v.size()));
}

void sendText(httplib::Response& res, int status, const QString& text) {
  res.status = status;
  res.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

// The command a request names: its path after "/__invoke/".
std::string commandName(const httplib::Request& req) {
  const size_t prefix = std::char_traits<char>::length(kInvokePrefix);
  return req.path.rfind(kInvokePrefix, 0) == 0 ? req.path.substr(prefix) : std::string();
}

// Bytes go out from one shared copy, without a copy into the response. An
// empty body is sent as such: the library takes a provider of length 0 for
// one without a length and calls it until it ends the stream, which ours
// never does, so the reply would never finish (a 0-byte file).
void sendBytes(httplib::Response& res, QByteArray bytes, const std::string& type) {
  if (bytes.isEmpty()) return res.set_content(std::string(), type);
  auto shared = std::make_shared<QByteArray>(std::move(bytes));
  res.set_content_provider(size_t(shared->size()), type,
                           [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                             sink.write(shared->constData() + offset, length);
                             return true;
                           });
}

void commonHeaders(httplib::Response& res) {
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Cache-Control", "no-store");
  res.set_header("Cross-Origin-Resource-Policy", "same-origin");
}

}  // namespace

// The result depends on uid alone: 1000 gives (7919000 + 4271) % 30000 = 3271, so port 23271, and
// 1001 lands 7919 higher, on 31190. The arithmetic is unsigned, so a large uid wraps around
// harmlessly and the port stays in range.
quint16 preferredPortForUser(unsigned uid) {
  // Spread users over 20000–49999 so two users of one machine don't meet.
  return quint16(20000 + (uid * 7919u + 4271u) % 30000u);
}

PageServer::PageServer(std::shared_ptr<const AssetSource> assets, const CommandDispatcher& dispatcher,
                       const TabSecrets& secrets, WindowOfTab windowOf)
    : m_assets(std::move(assets)), m_dispatcher(dispatcher), m_secrets(secrets),
      m_windowOf(std::move(windowOf)), m_server(std::make_unique<httplib::Server>()) {
  routes();
}

PageServer::~PageServer() { stop(); }

QUrl PageServer::origin() const {
  QUrl u;
  u.setScheme(QStringLiteral("http"));
  u.setHost(QString::fromLatin1(kPageHost));
  u.setPort(m_port);
  return u;
}

QByteArray PageServer::hostHeader() const {
  return QByteArray(kPageHost) + ':' + QByteArray::number(m_port);
}

bool PageServer::start(quint16 preferredPort) {
  if (preferredPort && m_server->bind_to_port("127.0.0.1", preferredPort)) {
    m_port = preferredPort;
  } else {
    if (preferredPort)
      diag("server", QStringLiteral("port %1 is taken; using another, so pages keep no settings "
                                    "from earlier runs").arg(preferredPort));
    const int any = m_server->bind_to_any_port("127.0.0.1");
    if (any <= 0) return false;
    m_port = quint16(any);
  }
  // The library listens with a queue of 5: connections beyond it (many
  // tabs starting at once, or a burst from elsewhere) wait for the peer's
  // retransmissions, seconds at a time. Listening again sets a longer one.
  if (m_listening >= 0) ::listen(m_listening, SOMAXCONN);
  m_guard = std::make_unique<ConnectionGuard>(m_port);
  m_guard->start();
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  return true;
}

void PageServer::stop() {
  if (m_thread.joinable()) {
    m_server->stop();
    m_thread.join();
  }
  if (m_guard) m_guard->stop();
}

void PageServer::routes() {
  m_server->set_payload_max_length(CommandDispatcher::kBytesLimit);
  // Every connection has a thread of its own while it is open (the page of
  // each tab holds up to six), so slow peers cannot starve the tabs' bridge
  // calls; the guard ends those that are slow to send a request head.
  m_server->new_task_queue = [] { return new ConnectionThreads(kMaxConnections); };
  m_server->set_keep_alive_max_count(kKeepAliveRequests);
  m_server->set_keep_alive_timeout(2);
  m_server->set_read_timeout(10);
  m_server->set_write_timeout(30);
  // Headers and body go out as separate writes; without this each response
  // waits for the peer's delayed acknowledgement (about 40 ms).
  m_server->set_tcp_nodelay(true);
  // The library's default also sets SO_REUSEPORT, which lets a second
  // process bind our port and take a share of our connections: requests
  // would reach a server that does not know their tab. Only SO_REUSEADDR
  // (restart while old connections linger) is wanted.
  m_server->set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    m_listening = sock;
  });

  // Everything a request is judged by is in its head, so it is judged
  // before a byte of its body is read: the wrong host, origin, secret or
  // command, a method we do not serve, or a declared body over the
  // command's limit is refused at once, and the connection reads no more.
  m_server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (m_guard) m_guard->headArrived(req.remote_port);
    commonHeaders(res);
    const auto refuse = [&](int status, const char* text) {
      res.set_header("Connection", "close");
      sendText(res, status, QString::fromLatin1(text));
      if (m_guard) m_guard->closeAfterResponse(req.remote_port);
      return httplib::Server::HandlerResponse::Handled;
    };
    const bool chunked = req.has_header("Transfer-Encoding");
    const std::optional<QByteArray> length = header(req, "Content-Length");
    const bool hasBody = chunked || (length && *length != "0");
    if (req.method == "GET" || req.method == "HEAD") {
      if (!hostMatches(header(req, "Host"), hostHeader())) return refuse(403, "forbidden");
      if (hasBody) return refuse(400, "bad request");
      return httplib::Server::HandlerResponse::Unhandled;
    }
    if (req.method != "POST") return refuse(405, "method not allowed");
    const RequestHeaders h{header(req, "Host"), header(req, "Origin"), header(req, "x-orvel-secret")};
    if (!admitCommand(h, hostHeader(), m_secrets) || req.path.rfind(kInvokePrefix, 0) != 0)
      return refuse(403, "forbidden");
    if (!chunked && !length) return refuse(411, "length required");
    const size_t limit = CommandDispatcher::bodyLimit(CommandDispatcher::find(QString::fromStdString(commandName(req))));
    if (length) {
      bool ok = false;
      const qulonglong declared = length->toULongLong(&ok);
      if (!ok) return refuse(400, "bad request");
      if (declared > limit) return refuse(413, "request too large");
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  m_server->set_logger([this](const httplib::Request& req, const httplib::Response&) {
    if (m_guard) m_guard->responseDone(req.remote_port);
  });

  m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    const QString path = QUrl::fromPercentEncoding(QByteArray::fromStdString(req.path));
    const QString asset = resolveAsset(*m_assets, path);
    auto bytes = m_assets->read(asset);
    if (!bytes) return sendText(res, 500, QStringLiteral("missing page"));
    sendBytes(res, std::move(*bytes), contentTypeFor(asset).toStdString());
  });

  m_server->Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& readBody) {
    // Admitted before routing; asked again for the tab it names.
    const RequestHeaders h{header(req, "Host"), header(req, "Origin"), header(req, "x-orvel-secret")};
    const auto tab = admitCommand(h, hostHeader(), m_secrets);
    if (!tab) return sendText(res, 403, QStringLiteral("forbidden"));

    const QString name = QString::fromStdString(commandName(req));
    const size_t limit = CommandDispatcher::bodyLimit(CommandDispatcher::find(name));
    // A chunked body declares no size: it is held to the limit as it comes.
    QByteArray body;
    if (const auto length = header(req, "Content-Length")) body.reserve(qsizetype(length->toULongLong()));
    bool tooLarge = false;
    const bool read = !req.is_multipart_form_data() && readBody([&](const char* data, size_t length) {
      if (size_t(body.size()) + length > limit) {
        tooLarge = true;
        return false;
      }
      body.append(data, qsizetype(length));
      return true;
    });
    if (!read) {
      res.set_header("Connection", "close");
      if (m_guard) m_guard->closeAfterResponse(req.remote_port);
      return tooLarge ? sendText(res, 413, QStringLiteral("request too large"))
                      : sendText(res, 400, QStringLiteral("bad request"));
    }

    const RawCommandHeaders raw{header(req, "x-filename"), header(req, "x-dir"), header(req, "x-token")};
    const Caller caller{*tab, m_windowOf(*tab)};
    const CommandReply reply =
        m_dispatcher.dispatch(name, header(req, "Content-Type").value_or(QByteArray()), body, raw, caller);

    switch (reply.kind) {
      case CommandReply::Kind::Json: {
        const QJsonValue v = reply.json;
        QByteArray text;
        if (v.isObject()) text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        else if (v.isArray()) text = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        else {
          // QJsonDocument holds only objects and arrays; wrap and cut.
          QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
          text = wrapped.mid(1, wrapped.size() - 2);
        }
        res.status = 200;
        res.set_content(text.toStdString(), "application/json");
        return;
      }
      case CommandReply::Kind::Bytes:
        res.status = 200;
        sendBytes(res, reply.bytes, "application/octet-stream");
        return;
      case CommandReply::Kind::Failed:
        diag("command", name + QStringLiteral(": ") + reply.error);
        return sendText(res, 500, reply.error);
      case CommandReply::Kind::Refused:
        diag("command", name + QStringLiteral(": ") + reply.error);
        return sendText(res, 400, reply.error);
    }
  });

  m_server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      const char* text = res.status == 413 ? "request too large" : "bad request";
      res.set_content(text, "text/plain; charset=utf-8");
    }
  });
}

}  // namespace orvel
