/*
 * Turns launch arguments into open requests and decodes the file name and folder that the page
 * sends in headers. Both header functions first insist on printable ASCII, then share one lenient
 * percent decoder; only the file name has characters replaced afterwards.
 */
#include "open_requests.h"

#include <QDir>
#include <QFileInfo>

namespace orvel {

namespace {

bool printableAscii(const QByteArray& raw) {
  for (char c : raw) {
    const auto u = static_cast<unsigned char>(c);
    if (u != '\t' && (u < 32 || u > 126)) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%" + two hex digits becomes that byte; any other "%" stays as it is.
QString percentDecodeLenient(const QByteArray& raw) {
  QByteArray bytes;
  bytes.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // Needs two characters after the "%", so "50%" and "%4" at the end stay as they are. In
    // "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space.
    if (raw[i] == '%' && i + 2 < raw.size()) {
      const int hi = hexValue(raw[i + 1]);
      const int lo = hexValue(raw[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.append(char(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.append(raw[i]);
  }
  // Converted only once all bytes are joined, since one character may span several escapes:
  // %EA%B0%80 is a single Korean syllable.
  return QString::fromUtf8(bytes);  // invalid sequences become U+FFFD
}

}  // namespace

const QStringList& acceptedExtensions() {
  static const QStringList list = {
      "pdf", "hwp", "hwpx", "docx", "docm", "dotx", "xlsx", "xlsm", "xltx", "xltm", "pptx",
      "pptm", "ppsx", "potx", "doc", "dot", "xls", "xlt", "ppt", "pps", "pot", "heic",
      "heif", "svg", "png", "jpg", "jpeg", "webp", "gif", "bmp", "avif"};
  return list;
}

QList<OpenRequest> filterArguments(const QStringList& args, const QString& cwd, QStringList* refused) {
  QList<OpenRequest> out;
  for (const QString& a : args) {
    if (a.isEmpty() || a.startsWith(QLatin1Char('-'))) continue;
    // An absolute argument ignores cwd.
    const QFileInfo info(QDir(cwd), a);
    if (!info.exists() || !info.isFile()) continue;
    // The extension is what follows the last "." of the final component; a
    // name whose only dot leads it has none.
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Report.PDF" gives "pdf"; ".pdf" has its dot at 0 and gives an empty extension, so it counts
    // as refused.
    const QString ext = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    if (!acceptedExtensions().contains(ext)) {
      if (refused) refused->append(name);
      continue;
    }
    OpenRequest r;
    // Cleaning works on the text alone: "../x.pdf" from /home/u becomes /home/x.pdf, with symbolic
    // links left unresolved.
    r.path = QDir::cleanPath(info.absoluteFilePath());
    r.name = name;
    r.dir = QDir::cleanPath(info.absolutePath());
    out.append(r);
  }
  return out;
}

QString fileNameFromHeader(const std::optional<QByteArray>& raw) {
  // A header that is present but empty passes this test and yields an empty name, not "document".
  if (!raw || !printableAscii(*raw)) return QStringLiteral("document");
  QString name = percentDecodeLenient(*raw);
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    // Must come after decoding: "a%2Fb.pdf" shows its slash only then, and becomes "a_b.pdf".
    if (u < 32 || (u >= 127 && u <= 159) || QStringView(u"/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
  }
  return name;
}

QString folderFromHeader(const std::optional<QByteArray>& raw) {
  if (!raw || !printableAscii(*raw)) return {};
  return percentDecodeLenient(*raw);
}

}  // namespace orvel
