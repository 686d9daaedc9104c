#pragma once
// The native menu built from the page's menu model: parsing, the standard
// items the shell adds, and accelerator texts. Pure data, so the layout can
// be checked without widgets.

#include <QJsonObject>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

struct MenuNode {
  enum class Kind { Command, Check, Separator, Submenu, Paste, Standard };
  Kind kind = Kind::Command;
  QString id;        // command and check items; "__closeWindow" for the shell's own
  QString label;
  QString standard;  // Standard items: "cut", "selectAll", "quit", "fullscreen", "minimize", "zoom"
  std::optional<QKeySequence> accel;
  QList<MenuNode> items;  // Submenu
};

struct MenuBarModel {
  QString lang;          // "en" or "ko"
  QList<MenuNode> menus;  // top-level sub-menus in bar order
};

// Parses the page's model (JSON text) and lays out the bar: the page's
// menus with the standard items added by key, the Window menu, Help last.
// Throws std::runtime_error with the parse error on text that is not JSON.
MenuBarModel buildMenuModel(const QByteArray& json);

// "CmdOrCtrl+Shift+W" and the like; nullopt when the text does not parse.
std::optional<QKeySequence> parseAccelerator(const QString& text);

// Label of a standard item in the given language ("en" or "ko").
QString standardLabel(const QString& key, const QString& lang);

}  // namespace orvel
