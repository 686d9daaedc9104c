// Installed fonts for the page: the face list and a face's file.
#include "font_commands.h"

#include "shell.h"
#include "system_fonts.h"

#include <QFile>
#include <QJsonArray>

#include <memory>

namespace orvel {

void registerFontCommands(Shell& shell) {
  auto catalog = std::make_shared<FontCatalog>();
  CommandDispatcher& d = shell.dispatcher();

  d.handle(QStringLiteral("system_fonts"), [catalog](const CommandCall&) {
    QJsonArray list;
    const auto& faces = catalog->faces();
    for (qsizetype i = 0; i < faces.size(); ++i) {
      const FontFace& f = faces[i];
      list.append(QJsonObject{{QStringLiteral("id"), double(i)},
                              {QStringLiteral("families"), QJsonArray::fromStringList(f.families)},
                              {QStringLiteral("postscriptName"), f.postscriptName},
                              {QStringLiteral("style"), faceStyle(f.weight, f.italic)}});
    }
    return CommandReply::ok(list);
  });

  // The whole file the face came from (the whole collection for a face of
  // one); the page cuts the face out itself.
  d.handle(QStringLiteral("font_bytes"), [catalog](const CommandCall& c) {
    const quint64 id = argUnsigned(c.args, "id");
    const auto& faces = catalog->faces();
    if (id >= quint64(faces.size())) return CommandReply::fail(QStringLiteral("no such font"));
    QFile f(faces[qsizetype(id)].file);
    if (!f.open(QIODevice::ReadOnly)) return CommandReply::fail(f.errorString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return CommandReply::fail(f.errorString());
    return CommandReply::data(std::move(bytes));
  });
}

}  // namespace orvel
