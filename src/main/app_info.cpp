/*
 * Builds the JSON record describing the running copy, with fixed platform fields and an install
 * kind derived from its path and the AppImage variable.
 */
#include "app_info.h"

#include "version.h"

namespace orvel {

QString installKind(const QString& programPath, const QString& appImageEnv) {
  // Tested before the path, so a non-empty variable wins even for a program under /usr/.
  if (!appImageEnv.isEmpty()) return QStringLiteral("appimage");
  if (programPath.startsWith(QLatin1String("/usr/"))) return QStringLiteral("deb");
  return QStringLiteral("portable");
}

QJsonObject appInfo(const QString& programPath, const QString& appImageEnv, bool firstTab) {
  return {
      {QStringLiteral("version"), QStringLiteral(ORVEL_VERSION)},
      {QStringLiteral("os"), QStringLiteral("linux")},
      {QStringLiteral("arch"), QStringLiteral("x86_64")},
      {QStringLiteral("kind"), installKind(programPath, appImageEnv)},
      {QStringLiteral("store"), false},
      {QStringLiteral("first"), firstTab},
  };
}

}  // namespace orvel
