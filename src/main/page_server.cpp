/*
 * Runs an HTTP server on its own thread and answers two kinds of request. GET serves a page file
 * once the Host header matches; POST must also carry the right origin and a tab's secret, and is
 * then handed to the dispatcher, whose reply is turned into JSON, raw bytes or an error text. The
 * constructor installs the routes, start binds and begins listening, and stop ends the thread.
 * Handlers run on the server's worker threads, so whatever the dispatcher calls runs there too.
 */
#include "page_server.h"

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

// Binding happens on the calling thread, so a failure can be returned and m_port is set before the
// first request is handled. A preferred port of 0 goes straight to any free port, without the
// message. listen_after_bind blocks until the server is stopped, which is why it gets a thread.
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
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  return true;
}

// Stopping makes listen_after_bind return, and the join then waits for it to finish. After that
// the thread is no longer joinable, so a second call, such as the destructor's, does nothing.
void PageServer::stop() {
  if (m_thread.joinable()) {
    m_server->stop();
    m_thread.join();
  }
}

void PageServer::routes() {
  // A larger body is turned down by the library with status 413; the error handler below supplies
  // its text.
  m_server->set_payload_max_length(kMaxBody);
  // The server gives each connection a thread for as long as it is kept
  // alive, and every tab's page holds up to six. Enough threads for many
  // tabs, and idle connections let go soon so none starves.
  m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  m_server->set_keep_alive_max_count(10000);
  m_server->set_keep_alive_timeout(2);
  // Headers and body go out as separate writes; without this each response
  // waits for the peer's delayed acknowledgement (about 40 ms).
  m_server->set_tcp_nodelay(true);
  // The library's default also sets SO_REUSEPORT, which lets a second
  // process bind our port and take a share of our connections: requests
  // would reach a server that does not know their tab. Only SO_REUSEADDR
  // (restart while old connections linger) is wanted.
  m_server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    commonHeaders(res);
    // The host is checked before the path is looked at, so a request under another name learns
    // nothing about which files exist.
    if (!hostMatches(header(req, "Host"), hostHeader())) return sendText(res, 403, QStringLiteral("forbidden"));
    const QString path = QUrl::fromPercentEncoding(QByteArray::fromStdString(req.path));
    const QString asset = resolveAsset(*m_assets, path);
    auto bytes = m_assets->read(asset);
    if (!bytes) return sendText(res, 500, QStringLiteral("missing page"));
    // The provider is called after this handler has returned, while the response is being written.
    // It therefore owns the bytes through the shared pointer; a reference to the local would
    // dangle.
    auto shared = std::make_shared<QByteArray>(std::move(*bytes));
    const size_t size = size_t(shared->size());
    res.set_content_provider(size, contentTypeFor(asset).toStdString(),
                             [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                               sink.write(shared->constData() + offset, length);
                               return true;
                             });
  });

  m_server->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
    commonHeaders(res);
    RequestHeaders h{header(req, "Host"), header(req, "Origin"), header(req, "x-orvel-secret")};
    const auto tab = admitCommand(h, hostHeader(), m_secrets);
    // rfind with position 0 tests the start of the path. An admitted tab asking for a path outside
    // the prefix gets the same 403 as a stranger.
    if (!tab || req.path.rfind(kInvokePrefix, 0) != 0) return sendText(res, 403, QStringLiteral("forbidden"));

    // "/__invoke/menu_set" leaves "menu_set", the name the command was registered under.
    const QString name = QString::fromStdString(req.path.substr(std::char_traits<char>::length(kInvokePrefix)));
    const RawCommandHeaders raw{header(req, "x-filename"), header(req, "x-dir"), header(req, "x-token")};
    const QByteArray body(req.body.data(), qsizetype(req.body.size()));
    // The window is looked up for each request, not remembered with the tab, because a tab can
    // move to another window.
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
          // Drops the brackets: true is wrapped as [true], six characters, and the four from index
          // 1 are kept.
          text = wrapped.mid(1, wrapped.size() - 2);
        }
        res.status = 200;
        res.set_content(text.toStdString(), "application/json");
        return;
      }
      case CommandReply::Kind::Bytes: {
        // The reply is a local of this handler, so the bytes are held by the shared pointer until
        // they are sent, as for page files.
        auto shared = std::make_shared<QByteArray>(reply.bytes);
        res.status = 200;
        res.set_content_provider(size_t(shared->size()), "application/octet-stream",
                                 [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                                   sink.write(shared->constData() + offset, length);
                                   return true;
                                 });
        return;
      }
      case CommandReply::Kind::Failed:
        diag("command", name + QStringLiteral(": ") + reply.error);
        return sendText(res, 500, reply.error);
      case CommandReply::Kind::Refused:
        diag("command", name + QStringLiteral(": ") + reply.error);
        return sendText(res, 400, reply.error);
    }
  });

  m_server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Runs for error statuses, including those set by the handlers above. A body that sendText
    // already wrote is kept; the fixed texts serve errors the library raises itself.
    if (res.body.empty()) {
      const char* text = res.status == 413 ? "request too large" : "bad request";
      res.set_content(text, "text/plain; charset=utf-8");
    }
  });
}

}  // namespace orvel
