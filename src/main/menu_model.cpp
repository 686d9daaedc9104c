/*
 * Turns the page's JSON menu description into a MenuBarModel. buildMenuModel reads the language
 * first, since the labels it adds depend on it, then walks the menus in order and lets parseItems
 * convert their entries recursively. Standard entries are appended to menus with certain keys, and
 * a Window menu is added to the bar. Malformed JSON throws, while missing members fall back to
 * defaults.
 */
#include "menu_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

namespace orvel {

namespace {

// Bounds the recursion on nested input. A menu's own items are depth 0, so items at depth 16 are
// still read; a submenu at that depth is kept but comes out empty.
constexpr int kMaxDepth = 16;

// Carries the key as well as the label, so the entry can be recognised whatever the language.
MenuNode standardItem(const QString& key, const QString& lang) {
  MenuNode n;
  n.kind = MenuNode::Kind::Standard;
  n.standard = key;
  n.label = standardLabel(key, lang);
  return n;
}

MenuNode separator() {
  MenuNode n;
  n.kind = MenuNode::Kind::Separator;
  return n;
}

QList<MenuNode> parseItems(const QJsonArray& items, int depth) {
  QList<MenuNode> out;
  if (depth > kMaxDepth) return out;
  for (const QJsonValue& v : items) {
    const QJsonObject o = v.toObject();
    MenuNode n;
    n.label = o.value(QStringLiteral("label")).toString();
    // The order of these tests decides when an entry has several members: "sep" wins over "items",
    // and "items" over "role". An entry that is not an object reads as empty and becomes a command
    // with no label or id.
    if (o.value(QStringLiteral("sep")).toBool()) {
      n.kind = MenuNode::Kind::Separator;
    } else if (o.contains(QStringLiteral("items"))) {
      n.kind = MenuNode::Kind::Submenu;
      n.items = parseItems(o.value(QStringLiteral("items")).toArray(), depth + 1);
    } else if (o.value(QStringLiteral("role")).toString() == QLatin1String("paste")) {
      n.kind = MenuNode::Kind::Paste;
      n.id = o.value(QStringLiteral("id")).toString();
    } else {
      // Only this branch reads an accelerator, so one given on a separator, submenu or paste entry
      // is ignored.
      n.kind = o.value(QStringLiteral("check")).toBool() ? MenuNode::Kind::Check : MenuNode::Kind::Command;
      n.id = o.value(QStringLiteral("id")).toString();
      // A missing "register" counts as true: only an explicit false keeps
      // the key for the page alone.
      if (o.value(QStringLiteral("register")).toBool(true))
        n.accel = parseAccelerator(o.value(QStringLiteral("accel")).toString());
    }
    out.append(n);
  }
  return out;
}

}  // namespace

// A key missing from the table is returned as its own label. Any language other than "ko" gets the
// English text.
QString standardLabel(const QString& key, const QString& lang) {
  static const QHash<QString, QPair<const char*, const char*>> labels = {
      {"cut", {"Cut", "오려 두기"}},
      {"selectAll", {"Select All", "모두 선택"}},
      {"paste", {"Paste", "붙이기"}},
      {"fullscreen", {"Toggle Full Screen", "전체 화면 켜기/끄기"}},
      {"reload", {"Reload", "새로 고침"}},
      {"quit", {"Exit", "끝내기"}},
      {"window", {"Window", "창"}},
      {"minimize", {"Minimize", "최소화"}},
      {"zoom", {"Zoom", "확대/축소"}},
      {"close", {"Close Window", "창 닫기"}},
      {"about", {"About Orvel", "Orvel 정보"}},
      {"services", {"Services", "서비스"}},
      {"hide", {"Hide Orvel", "Orvel 가리기"}},
      {"hideOthers", {"Hide Others", "기타 가리기"}},
      {"unhide", {"Show All", "모두 보기"}},
      {"front", {"Bring All to Front", "모두 앞으로 가져오기"}},
  };
  const auto it = labels.constFind(key);
  if (it == labels.cend()) return key;
  return QString::fromUtf8(lang == QLatin1String("ko") ? it->second : it->first);
}

// Gives nullopt for blank text, an unknown modifier or a key Qt does not know, so a bad shortcut
// leaves the entry without one instead of failing the whole menu.
std::optional<QKeySequence> parseAccelerator(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const QStringList parts = text.split(QLatin1Char('+'));
  QStringList out;
  for (int i = 0; i < parts.size(); ++i) {
    const QString p = parts[i].trimmed();
    // Each part before the last must be a modifier; the last is the key. "CmdOrCtrl+Shift+W"
    // becomes "Ctrl+Shift+W", and "Hyper+W" is rejected.
    const bool last = i == parts.size() - 1;
    if (!last) {
      const QString m = p.toLower();
      if (m == "cmdorctrl" || m == "commandorcontrol" || m == "ctrl" || m == "control" || m == "cmd" ||
          m == "command")
        out << QStringLiteral("Ctrl");
      else if (m == "shift") out << QStringLiteral("Shift");
      else if (m == "alt" || m == "option") out << QStringLiteral("Alt");
      else return std::nullopt;
      continue;
    }
    if (p.isEmpty()) {
      // "Ctrl++": the key is "+" itself.
      if (i > 0 && parts[i - 1].isEmpty()) out << QStringLiteral("+");
      else return std::nullopt;
      continue;
    }
    out << p;
  }
  // The portable form is read the same in each locale, which matches the English modifier names
  // built above.
  const QKeySequence seq(out.join(QLatin1Char('+')), QKeySequence::PortableText);
  if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown) return std::nullopt;
  return seq;
}

MenuBarModel buildMenuModel(const QByteArray& json) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  // Empty input is malformed too and throws.
  if (err.error != QJsonParseError::NoError) throw std::runtime_error(err.errorString().toStdString());
  // Valid JSON that is not an object reads as an empty one, giving an English bar with just the
  // Window menu.
  const QJsonObject model = doc.object();
  MenuBarModel bar;
  bar.lang = model.value(QStringLiteral("lang")).toString() == QLatin1String("ko") ? QStringLiteral("ko")
                                                                                      : QStringLiteral("en");
  std::optional<MenuNode> help;
  for (const QJsonValue& v : model.value(QStringLiteral("menus")).toArray()) {
    const QJsonObject m = v.toObject();
    const QString key = m.value(QStringLiteral("key")).toString();
    MenuNode menu;
    menu.kind = MenuNode::Kind::Submenu;
    menu.label = m.value(QStringLiteral("label")).toString();
    menu.items = parseItems(m.value(QStringLiteral("items")).toArray(), 0);
    // Compares the key, not the label, because labels are text for display and may be translated.
    if (key == QLatin1String("Edit")) {
      menu.items << separator() << standardItem("cut", bar.lang) << standardItem("selectAll", bar.lang);
    } else if (key == QLatin1String("File")) {
      menu.items << separator() << standardItem("quit", bar.lang);
    } else if (key == QLatin1String("View") || key == QLatin1String("rh-view")) {
      menu.items << separator() << standardItem("fullscreen", bar.lang);
    } else if (key == QLatin1String("Help")) {
      // Held back so that it can follow the Window menu, which is appended after the loop. If
      // several menus have this key, the last one is kept.
      help = menu;
      continue;
    }
    bar.menus.append(menu);
  }
  MenuNode window;
  window.kind = MenuNode::Kind::Submenu;
  window.label = standardLabel("window", bar.lang);
  MenuNode close;
  close.id = QStringLiteral("__closeWindow");
  close.label = standardLabel("close", bar.lang);
  close.accel = parseAccelerator(QStringLiteral("CmdOrCtrl+Shift+W"));
  // The window entries are built here and do not come from the page, so they are present even when
  // it sends no menus.
  window.items << standardItem("minimize", bar.lang) << standardItem("zoom", bar.lang) << separator() << close;
  bar.menus.append(window);
  // For File, Help, View the bar becomes File, View, Window, Help.
  if (help) bar.menus.append(*help);
  return bar;
}

}  // namespace orvel
