#pragma once
// The installed fonts, for web views without Local Font Access: every face
// of every TrueType/OpenType file or collection fontconfig knows, with all
// its family names (localized ones too), built once per run.

#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

typedef struct _FcConfig FcConfig;

namespace orvel {

struct FontFace {
  QStringList families;  // every name, e.g. "NanumGothic" and "나눔고딕"
  QString postscriptName;
  int weight = 400;      // OpenType scale
  bool italic = false;
  QString file;
  int index = 0;         // face within a collection
};

// "Regular", "Italic", "Bold" or "Bold Italic" (bold from weight 600).
QString faceStyle(int weight, bool italic);

// Faces of the given configuration (the system's when null), sorted by file
// and face index so ids are stable within a run.
QList<FontFace> scanFonts(FcConfig* config);

class FontCatalog {
 public:
  const QList<FontFace>& faces();

 private:
  std::once_flag m_once;
  QList<FontFace> m_faces;
};

}  // namespace orvel
