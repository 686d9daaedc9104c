/*
 * Checks how request paths map to asset names and how names map to content types. FakeAssets
 * implements the asset source with a fixed set of names, so the lookups need no files on disk.
 * Each row of the lookup table runs as its own test.
 */
#include "asset_store.h"

#include "case_name.h"

#include <gtest/gtest.h>


#include <QSet>

namespace orvel {
namespace {


class FakeAssets : public AssetSource {
 public:
  explicit FakeAssets(QSet<QString> files) : m_files(std::move(files)) {}
  bool isFile(const QString& p) const override { return m_files.contains(p); }
  // The content is the name itself as UTF-8; a name outside the set gives nullopt, in step with
  // isFile.
  std::optional<QByteArray> read(const QString& p) const override {
    if (!m_files.contains(p)) return std::nullopt;
    return p.toUtf8();
  }

 private:
  QSet<QString> m_files;
};

struct LookupCase {
  const char* request;
  const char* asset;
};

class AssetLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookup, resolvesInTheDocumentedOrder) {
  const FakeAssets assets({"index.html", "orvel/main.js", "help.html", "rhwp/index.html",
                           "vendor/pdfjs/pdf.min.js", "both", "both.html"});
  EXPECT_EQ(resolveAsset(assets, QString::fromUtf8(GetParam().request)), QString::fromUtf8(GetParam().asset));
}

// Test names start with the row index, so /help gives 3__help. gtest needs unique names made of
// letters, digits and underscores, and the index gives even the empty request a name: 1_.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetLookup,
    ::testing::Values(LookupCase{"/", "index.html"}, LookupCase{"", "index.html"},
                      LookupCase{"/orvel/main.js", "orvel/main.js"},
                      LookupCase{"/help", "help.html"},            // + ".html"
                      LookupCase{"/rhwp", "rhwp/index.html"},      // + "/index.html"
                      LookupCase{"/rhwp/", "rhwp/index.html"},
                      LookupCase{"/both", "both"},                 // as-is wins over + ".html"
                      LookupCase{"/tsa", "index.html"},            // a server path: the page
                      LookupCase{"/orvel/mian.js", "index.html"},  // misspelled script: the page
                      LookupCase{"/orvel", "index.html"},          // a folder is no asset
                      LookupCase{"/../etc/passwd", "index.html"},
                      LookupCase{"/vendor/../index.html", "index.html"},
                      LookupCase{"//vendor/pdfjs/pdf.min.js", "vendor/pdfjs/pdf.min.js"}),
    [](const auto& info) { return caseName(info, info.param.request); });

TEST(ContentTypes, followTheExtensionAndDefaultToBytes) {
  EXPECT_EQ(contentTypeFor("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(contentTypeFor("orvel/main.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(contentTypeFor("libheif/libheif-bundle.mjs"), "text/javascript; charset=utf-8");
  // An upper-case extension gets the same type as a lower-case one.
  EXPECT_EQ(contentTypeFor("x/core.WASM"), "application/wasm");
  EXPECT_EQ(contentTypeFor("fonts/plex.woff2"), "font/woff2");
  EXPECT_EQ(contentTypeFor("orvel/style.css"), "text/css; charset=utf-8");
  // An extension without a type of its own and a name with no extension both fall back to plain
  // bytes.
  EXPECT_EQ(contentTypeFor("pdfjs/cmaps/UniKS-UCS2-H.bcmap"), "application/octet-stream");
  EXPECT_EQ(contentTypeFor("LICENSE"), "application/octet-stream");
}

}  // namespace
}  // namespace orvel
