/*
 * Starts the program: it prepares the environment for the web views, passes the arguments to a
 * copy that is already running or else builds the shell, starts its server and runs the event
 * loop. Exceptions end as a message on stderr and exit code 1.
 */
#include "application.h"

#include "diagnostics.h"
#include "shell.h"
#include "single_instance.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdio>
#include <exception>

namespace orvel {

namespace {

// Chromium switches the web views start with. Linux runs on X11: Wayland
// gives no global pointer position or window placement.
void prepareEnvironment() {
  // A platform chosen in the environment wins over the default.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // The leading space separates the switch from existing ones; trimming removes it when there were
  // none.
  if (!flags.contains("--autoplay-policy")) flags += " --autoplay-policy=no-user-gesture-required";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
  // Qt requires this attribute before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int run(int argc, char** argv) {
  prepareEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationDomain(QStringLiteral("orvel.app"));
  QCoreApplication::setApplicationName(QStringLiteral("orvel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("orvel"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/orvel.svg")));

  const QStringList args = app.arguments().mid(1);
  const QString cwd = QDir::currentPath();

  SingleInstance instance;
  // Comes before the shell is built, so a forwarded launch exits without starting a server.
  if (instance.claim(args, cwd) == SingleInstance::Outcome::Forwarded) return 0;

  Shell shell;
  QObject::connect(&instance, &SingleInstance::launched, &shell, &Shell::onLaunch);
  if (!shell.startServer()) {
    diag("server", QStringLiteral("could not bind a loopback port"));
    return 1;
  }
  shell.setUp(args, cwd);
  const int code = app.exec();
  shell.stopServer();
  return code;
}

}  // namespace

int runApplication(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while building Orvel: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "error while building Orvel\n");
  }
  return 1;
}

}  // namespace orvel
