#pragma once
// The description of the running copy that the page asks for.

#include <QJsonObject>
#include <QString>

namespace orvel {

// "appimage" when run from an AppImage, "deb" when installed under /usr,
// else "portable".
QString installKind(const QString& programPath, const QString& appImageEnv);

QJsonObject appInfo(const QString& programPath, const QString& appImageEnv, bool firstTab);

}  // namespace orvel
