// print_page: the caller's web view printed through the system print
// dialog (printer, copies, range, print to a PDF file). The page prepares
// what is on paper with its print style; the web view's own print does
// nothing on this platform. The answer comes once printing is done, so the
// page can release what it prepared.
#include "print_commands.h"

#include "file_commands.h"
#include "main_thread.h"
#include "shell.h"
#include "shell_window.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QWebEngineView>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace orvel {

namespace {

const char* const kPrinting = "orvelPrinting";

// One outcome per print: an empty text for done (or cancelled), else the
// failure. Set once; later signals (a view destroyed after its print
// finished) are ignored.
struct PrintOutcome {
  std::promise<QString> promise;
  std::atomic<bool> settled{false};
  void settle(const QString& error) {
    if (!settled.exchange(true)) promise.set_value(error);
  }
};

// The name the dialog proposes for printing to a file: the document's name
// from the window title, marked as a printout so the default never lands
// on the original.
QString printoutName(QString title) {
  if (title.startsWith(QStringLiteral("● "))) title = title.mid(2);
  const QString suffix = QStringLiteral(" — Orvel");
  if (title.endsWith(suffix)) title.chop(suffix.size());
  const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) title.truncate(dot);
  title = title.trimmed();
  return (title.isEmpty() || title == QStringLiteral("Orvel") ? QStringLiteral("document") : title) +
         QStringLiteral("-print");
}

// Starts printing `view` after the dialog; false when the user cancelled.
bool startPrint(Shell& shell, QWebEngineView* target, const QString& window, const QString& lang,
                const std::shared_ptr<PrintOutcome>& outcome) {
  const QPointer<QWebEngineView> view(target);
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(printoutName(view->title()));
  // The sheets carry their own margins (none); the page's print style says so too.
  printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPrintDialog dialog(printer.get(), shell.window(window));
  dialog.setWindowTitle(caption(lang, "Print", "인쇄"));
  if (dialog.exec() != QDialog::Accepted) return false;
  // The tab may have gone while the dialog was open.
  if (!view) {
    outcome->settle(QStringLiteral("the tab was closed"));
    return true;
  }
  // The web view rasterises each sheet at the printer's resolution; for a
  // PDF file the high-resolution default (1200 dpi) makes ~140 million
  // pixels a sheet for pictures drawn at 200 dpi.
  if (printer->outputFormat() == QPrinter::PdfFormat) printer->setResolution(300);

  QWebEngineView* v = view.data();
  v->setProperty(kPrinting, true);
  auto finished = std::make_shared<QMetaObject::Connection>();
  auto gone = std::make_shared<QMetaObject::Connection>();
  // The printer lives until the web view reports the end of printing.
  *finished = QObject::connect(v, &QWebEngineView::printFinished, v,
                               [v, printer, outcome, finished, gone](bool ok) {
                                 QObject::disconnect(*gone);
                                 v->setProperty(kPrinting, false);
                                 outcome->settle(ok ? QString() : QStringLiteral("printing failed"));
                                 QObject::disconnect(*finished);
                               });
  *gone = QObject::connect(v, &QObject::destroyed, [outcome] { outcome->settle(QStringLiteral("the tab was closed")); });
  v->print(printer.get());
  return true;
}

}  // namespace

void registerPrintCommands(Shell& shell) {
  shell.dispatcher().handle(QStringLiteral("print_page"), [&shell](const CommandCall& c) {
    auto outcome = std::make_shared<PrintOutcome>();
    std::future<QString> result = outcome->promise.get_future();
    const QString lang = shell.state().menuLanguage();
    const auto ran = callOnMain<bool>(&shell, shell.stopping(), [&shell, c, lang, outcome] {
      QWebEngineView* view = shell.viewOf(c.caller.tab);
      if (!view) {
        outcome->settle(QStringLiteral("the tab was closed"));
      } else if (view->property(kPrinting).toBool()) {
        outcome->settle(QStringLiteral("already printing"));
      } else if (!startPrint(shell, view, c.caller.window, lang, outcome)) {
        outcome->settle(QString());  // cancelled in the dialog: nothing printed, nothing failed
      }
      return true;
    });
    if (!ran) return CommandReply::fail(QStringLiteral("the program is closing"));
    using namespace std::chrono_literals;
    while (result.wait_for(100ms) != std::future_status::ready) {
      if (shell.stopping().load()) return CommandReply::fail(QStringLiteral("the program is closing"));
    }
    const QString error = result.get();
    if (!error.isEmpty()) return CommandReply::fail(error);
    return CommandReply::ok();
  });
}

}  // namespace orvel
