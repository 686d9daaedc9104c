/*
 * Registers the commands by which a tab's page receives, picks, stages, saves and reveals files.
 * Files reach the page in two steps: a file is staged in the shared state under a token, and
 * read_open_file later exchanges that token for the bytes. A staged request holds either a path,
 * read from disk only at that point, or bytes the page sent itself. Handlers run on the server's
 * connection threads, so the two dialogs go through callOnMain and hold their thread until the
 * user answers or the shell stops.
 */
#include "file_commands.h"

#include "atomic_file.h"
#include "diagnostics.h"
#include "external_opener.h"
#include "main_thread.h"
#include "open_requests.h"
#include "shell.h"
#include "shell_window.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

namespace orvel {

namespace {

QJsonArray recordsJson(const QList<StagedRecord>& records) {
  QJsonArray out;
  for (const StagedRecord& r : records)
    out.append(QJsonObject{{QStringLiteral("token"), r.token}, {QStringLiteral("name"), r.name},
                           {QStringLiteral("dir"), r.dir}});
  return out;
}

// The picture filter of the Open dialog. Linux filters match case, so the
// common upper-case spellings are listed too.
QString pictureFilter(const QString& lang) {
  const QString name = lang == QLatin1String("ko") ? QStringLiteral("사진") : QStringLiteral("Photos");
  return name + QStringLiteral(
                    " (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic *.heif *.avif *.svg "
                    "*.JPG *.JPEG *.PNG *.HEIC *.HEIF)");
}

// Shows the file selected in the desktop's file manager; without one on the
// session bus, opens its folder. Never opens the file itself.
void revealPath(const QString& path) {
  const QFileInfo info(path);
  // A relative or missing path is dropped silently, and the reveal command still replies ok.
  if (!info.isAbsolute() || !info.exists()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
  // Blocks the calling thread for at most 3 seconds. An error reply and a timeout both fall
  // through to opening the folder.
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
  if (reply.type() == QDBusMessage::ReplyMessage) return;
  // A directory is opened itself; for a file such as /home/u/a.pdf it is /home/u.
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  openExternally(QUrl::fromLocalFile(folder));
}

}  // namespace

QString caption(const QString& lang, const char* en, const char* ko) {
  return QString::fromUtf8(lang == QLatin1String("ko") ? ko : en);
}

void registerFileCommands(Shell& shell) {
  CommandDispatcher& d = shell.dispatcher();
  // The handlers capture shell and state by reference, so both must outlive every dispatch.
  AppState& state = shell.state();

  // After the staged records, one {name, reason} per file not opened for
  // its kind: no token, nothing to read, no path.
  d.handle(QStringLiteral("take_open_files"), [&state](const CommandCall& c) {
    QJsonArray out = recordsJson(state.takePending(c.caller.tab));
    for (const QString& name : state.takeRefused(c.caller.tab))
      out.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("reason"), QStringLiteral("kind")}});
    return CommandReply::ok(out);
  });

  d.handle(QStringLiteral("read_open_file"), [&state](const CommandCall& c) {
    auto request = state.takeStaged(argText(c.args, "token"));
    if (!request) return CommandReply::fail(QStringLiteral("unknown file"));
    // An empty path marks a request staged with its bytes, as stage_file does.
    if (request->path.isEmpty()) return CommandReply::data(std::move(request->bytes));
    QFile f(request->path);
    if (!f.open(QIODevice::ReadOnly)) return CommandReply::fail(f.errorString());
    QByteArray bytes = f.readAll();
    // readAll returns whatever it got before a failure, so without this check a truncated file
    // would pass for a whole one.
    if (f.error() != QFileDevice::NoError) return CommandReply::fail(f.errorString());
    return CommandReply::data(std::move(bytes));
  });

  d.handle(QStringLiteral("stage_file"), [&state](const CommandCall& c) {
    OpenRequest r;
    r.name = fileNameFromHeader(c.filename);
    r.dir = folderFromHeader(c.dir);
    r.bytes = c.body;
    return CommandReply::ok(state.stage(std::move(r), c.caller.tab));
  });

  d.handle(QStringLiteral("pick_files"), [&shell, &state](const CommandCall& c) {
    const bool images = argBool(c.args, "images");
    const QString lang = state.menuLanguage();
    // The call is queued and may still run after callOnMain gave up at shutdown, so c, images and
    // lang are captured by copy, not by reference to this frame.
    const auto paths = callOnMain<QStringList>(&shell, shell.stopping(), [&shell, c, images, lang] {
      return QFileDialog::getOpenFileNames(shell.window(c.caller.window), caption(lang, "Open", "열기"), QString(),
                                           images ? pictureFilter(lang) : QString());
    });
    QList<StagedRecord> records;
    // A canceled dialog gives an empty list and a shutdown gives no value; both reply with an
    // empty array.
    for (const QString& p : paths.value_or(QStringList())) {
      const QFileInfo info(p);
      OpenRequest r;
      r.path = info.absoluteFilePath();
      r.name = info.fileName();
      r.dir = info.absolutePath();
      // r is staged as a copy, not moved, because its name and folder are read again for the
      // record.
      records.append({state.stage(r, c.caller.tab), r.name, r.dir});
    }
    return CommandReply::ok(recordsJson(records));
  });

  d.handle(QStringLiteral("save_file"), [&shell, &state](const CommandCall& c) {
    const QString name = fileNameFromHeader(c.filename);
    const QString folder = folderFromHeader(c.dir);
    // The page's folder is used only if it exists here: "a.pdf" with /home/u/docs starts the
    // dialog at /home/u/docs/a.pdf, otherwise at the bare name.
    const QString start = !folder.isEmpty() && QFileInfo(folder).isDir() ? QDir(folder).filePath(name) : name;
    const QString lang = state.menuLanguage();
    const auto chosen = callOnMain<QString>(&shell, shell.stopping(), [&shell, c, start, lang] {
      return QFileDialog::getSaveFileName(shell.window(c.caller.window), caption(lang, "Save", "저장"), start);
    });
    // A shutdown during the dialog is reported like a cancel, as a successful reply with no file
    // written.
    if (!chosen || chosen->isEmpty()) return CommandReply::ok(QJsonObject{{QStringLiteral("canceled"), true}});
    if (const auto error = writeFileAtomically(*chosen, c.body)) return CommandReply::fail(*error);
    return CommandReply::ok(QJsonObject{{QStringLiteral("path"), *chosen}});
  });

  d.handle(QStringLiteral("reveal"), [](const CommandCall& c) {
    revealPath(argText(c.args, "path"));
    return CommandReply::ok();
  });
}

}  // namespace orvel
