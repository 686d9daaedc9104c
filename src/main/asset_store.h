#pragma once
// The page's files, compiled into the program, and the rule that maps a
// request path to one of them.

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual bool isFile(const QString& path) const = 0;  // path relative to the web root
  virtual std::optional<QByteArray> read(const QString& path) const = 0;
};

// Assets under the ":/web/" resource root.
class ResourceAssets final : public AssetSource {
 public:
  bool isFile(const QString& path) const override;
  std::optional<QByteArray> read(const QString& path) const override;
};

// Maps a request path (percent-decoded, with its leading "/") to an asset:
// the root is index.html; otherwise the path as it is, then with ".html",
// then with "/index.html"; anything else, including paths that try to climb
// out of the root, is answered with index.html.
QString resolveAsset(const AssetSource& assets, const QString& requestPath);

// Content type by file extension; unknown extensions are plain bytes.
QByteArray contentTypeFor(const QString& path);

}  // namespace orvel
