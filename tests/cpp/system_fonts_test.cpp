/*
 * Checks how font faces are named and how a folder of fonts is scanned. The scan runs against a
 * fontconfig configuration built inside the test, so the machine's installed fonts cannot change
 * the count. faceStyle is then applied to the scanned weight and slant.
 */
#include "system_fonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>

namespace orvel {
namespace {

TEST(FaceStyle, boldFromWeight600) {
  EXPECT_EQ(faceStyle(400, false), "Regular");
  // 599 and 600 sit on either side of the bold threshold.
  EXPECT_EQ(faceStyle(599, true), "Italic");
  EXPECT_EQ(faceStyle(600, false), "Bold");
  EXPECT_EQ(faceStyle(900, true), "Bold Italic");
}

// A private configuration that knows only the fonts copied into a folder.
TEST(ScanFonts, listsEveryNameOfAFaceAndSkipsOtherFormats) {
  const QString nanum = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
  if (!QFile::exists(nanum)) GTEST_SKIP() << "fonts-nanum is not installed";
  QTemporaryDir dir;
  // The upper-case extension makes the scan prove that suffix case doesn't matter.
  ASSERT_TRUE(QFile::copy(nanum, dir.filePath("NanumGothicBold.TTF")));
  QFile pcf(dir.filePath("bitmap.pcf"));
  ASSERT_TRUE(pcf.open(QIODevice::WriteOnly));
  pcf.write("not a font");
  pcf.close();

  FcConfig* config = FcConfigCreate();
  ASSERT_TRUE(FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir.path().toUtf8().constData())));
  const auto faces = scanFonts(config);
  FcConfigDestroy(config);

  // Stops here on an empty list, before faces[0] is read.
  ASSERT_EQ(faces.size(), 1);
  EXPECT_TRUE(faces[0].families.contains("NanumGothic"));
  EXPECT_TRUE(faces[0].families.contains(QString::fromUtf8("나눔고딕")));
  EXPECT_EQ(faces[0].postscriptName, "NanumGothicBold");
  EXPECT_EQ(faceStyle(faces[0].weight, faces[0].italic), "Bold");
  EXPECT_TRUE(faces[0].file.endsWith("NanumGothicBold.TTF"));
}

}  // namespace
}  // namespace orvel
