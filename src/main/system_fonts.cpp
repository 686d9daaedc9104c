/*
 * Lists the installed fonts through fontconfig and reduces them to one record per face of a file.
 * scanFonts asks for a fixed set of properties, filters and converts each pattern, then sorts and
 * drops duplicates. FontCatalog runs that scan on the first call to faces and hands out the same
 * list afterwards.
 */
#include "system_fonts.h"

#include <QFileInfo>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace orvel {

namespace {

bool isOpenTypeFile(const QString& file) {
  const QString ext = QFileInfo(file).suffix().toLower();
  return ext == QLatin1String("ttf") || ext == QLatin1String("ttc") || ext == QLatin1String("otf") ||
         ext == QLatin1String("otc");
}

QString stringOf(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

}  // namespace

QString faceStyle(int weight, bool italic) {
  if (weight >= 600) return italic ? QStringLiteral("Bold Italic") : QStringLiteral("Bold");
  return italic ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

QList<FontFace> scanFonts(FcConfig* config) {
  QList<FontFace> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_FILE, FC_INDEX,
                                          FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FontFace f;
      f.file = stringOf(p, FC_FILE);
      const QString format = stringOf(p, FC_FONTFORMAT);
      if (f.file.isEmpty() || !isOpenTypeFile(f.file)) continue;
      // A font whose format is not reported passes on its extension alone.
      if (!format.isEmpty() && format != QLatin1String("TrueType") && format != QLatin1String("CFF")) continue;
      QSet<QString> seen;
      // A pattern holds one family entry per name or language; the first missing or empty one ends
      // the loop, and repeats are dropped with their order kept.
      for (int n = 0;; ++n) {
        const QString family = stringOf(p, FC_FAMILY, n);
        if (family.isEmpty()) break;
        if (!seen.contains(family)) {
          seen.insert(family);
          f.families << family;
        }
      }
      if (f.families.isEmpty()) continue;
      f.postscriptName = stringOf(p, FC_POSTSCRIPT_NAME);
      // A failed lookup leaves the variable untouched, so these initial values are the defaults.
      // The conversion moves fontconfig's scale to OpenType's: regular 80 becomes 400, bold 200
      // becomes 700.
      double fcWeight = FC_WEIGHT_REGULAR;
      FcPatternGetDouble(p, FC_WEIGHT, 0, &fcWeight);
      f.weight = int(FcWeightToOpenTypeDouble(fcWeight));
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      f.italic = slant != FC_SLANT_ROMAN;
      FcPatternGetInteger(p, FC_INDEX, 0, &f.index);
      // Variable fonts list their named instances with index bits above the
      // face number; the file's face is what the page can use.
      f.index &= 0xFFFF;
      out.append(f);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // Weight comes last so that the lightest record of a face stands first and survives the removal
  // below. Instances of 400 and 700 that share file and index 0 leave the 400 one.
  std::sort(out.begin(), out.end(), [](const FontFace& a, const FontFace& b) {
    return a.file != b.file ? a.file < b.file : a.index != b.index ? a.index < b.index : a.weight < b.weight;
  });
  // One record per face of a file.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const FontFace& a, const FontFace& b) { return a.file == b.file && a.index == b.index; }),
            out.end());
  return out;
}

const QList<FontFace>& FontCatalog::faces() {
  // Callers on several threads may arrive together: one scans, the others wait, and the list does
  // not change after that.
  std::call_once(m_once, [this] {
    FcInit();
    m_faces = scanFonts(nullptr);
  });
  return m_faces;
}

}  // namespace orvel
