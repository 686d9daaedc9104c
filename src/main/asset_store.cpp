/*
 * Maps request paths to files under one resource root and names their content type. resolveAsset
 * cleans the path, refuses unusual segments, then probes candidates through AssetSource::isFile;
 * its result is a root-relative path that read and contentTypeFor can take. No state is kept
 * between calls.
 */
#include "asset_store.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace orvel {

namespace {
const QString kIndex = QStringLiteral("index.html");
const QString kRoot = QStringLiteral(":/web/");
}  // namespace

// False for a folder, which lets resolveAsset pass over "docs" and go on to "docs/index.html".
bool ResourceAssets::isFile(const QString& path) const {
  return QFileInfo(kRoot + path).isFile();
}

std::optional<QByteArray> ResourceAssets::read(const QString& path) const {
  QFile f(kRoot + path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

QString resolveAsset(const AssetSource& assets, const QString& requestPath) {
  QString path = requestPath;
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  // "/" and "//" both end up empty here.
  if (path.isEmpty()) return kIndex;
  const auto segments = path.split(QLatin1Char('/'));
  // Whole segments are compared before any lookup: "a/../b" falls back to index.html, while
  // "a/..b" goes on. Empty segments pass.
  for (const QString& s : segments) {
    if (s == QLatin1String("..") || s == QLatin1String(".") || s.contains(QLatin1Char('\\')) ||
        s.contains(QChar(0)))
      return kIndex;
  }
  // "/docs/" is "docs/" by now and becomes "docs", so the candidates are "docs", "docs.html" and
  // "docs/index.html", in that order.
  if (path.endsWith(QLatin1Char('/'))) path.chop(1);
  for (const QString& candidate : {path, path + QStringLiteral(".html"), path + QStringLiteral("/index.html")}) {
    if (!candidate.isEmpty() && assets.isFile(candidate)) return candidate;
  }
  return kIndex;
}

QByteArray contentTypeFor(const QString& path) {
  static const QHash<QString, QByteArray> types = {
      {QStringLiteral("html"), "text/html; charset=utf-8"},
      {QStringLiteral("htm"), "text/html; charset=utf-8"},
      {QStringLiteral("js"), "text/javascript; charset=utf-8"},
      {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
      {QStringLiteral("css"), "text/css; charset=utf-8"},
      {QStringLiteral("json"), "application/json"},
      {QStringLiteral("map"), "application/json"},
      {QStringLiteral("wasm"), "application/wasm"},
      {QStringLiteral("svg"), "image/svg+xml"},
      {QStringLiteral("png"), "image/png"},
      {QStringLiteral("jpg"), "image/jpeg"},
      {QStringLiteral("jpeg"), "image/jpeg"},
      {QStringLiteral("gif"), "image/gif"},
      {QStringLiteral("webp"), "image/webp"},
      {QStringLiteral("ico"), "image/x-icon"},
      {QStringLiteral("woff"), "font/woff"},
      {QStringLiteral("woff2"), "font/woff2"},
      {QStringLiteral("ttf"), "font/ttf"},
      {QStringLiteral("otf"), "font/otf"},
      {QStringLiteral("txt"), "text/plain; charset=utf-8"},
      {QStringLiteral("md"), "text/plain; charset=utf-8"},
      {QStringLiteral("xml"), "application/xml"},
      {QStringLiteral("pdf"), "application/pdf"},
  };
  // Only the part after the last dot counts, in lower case: "app.min.JS" gives "js".
  const QString suffix = QFileInfo(path).suffix().toLower();
  return types.value(suffix, "application/octet-stream");
}

}  // namespace orvel
