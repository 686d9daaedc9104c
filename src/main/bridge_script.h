#pragma once
// The bridge script injected into a tab: the shell's bridge source with the
// tab's secret and our origin filled in.

#include <QUrl>
#include <QWebEngineScript>

namespace orvel {

QString bridgeSource(const QString& secret, const QUrl& origin);
// Runs before any page script, in the main world, in the top frame only.
QWebEngineScript bridgeScript(const QString& secret, const QUrl& origin);

}  // namespace orvel
