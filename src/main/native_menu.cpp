/*
 * Builds a menu bar from the parsed model and turns clicks into two signals. The constructor makes
 * one menu per top-level entry, and fill walks down the tree, wiring each action and recording
 * command and check actions by id in m_items. applyState later uses that table to enable and tick
 * them.
 */
#include "native_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace orvel {

namespace {
// Qt shows the text after a tab character in the shortcut column, so the key is drawn there
// although no shortcut is set on the action.
QString withHint(const MenuNode& n) {
  if (!n.accel) return n.label;
  return n.label + QLatin1Char('\t') + n.accel->toString(QKeySequence::NativeText);
}
}  // namespace

NativeMenu::NativeMenu(const MenuBarModel& model, QObject* parent) : QObject(parent), m_bar(new QMenuBar) {
  m_bar->setNativeMenuBar(true);
  for (const MenuNode& top : model.menus) {
    QMenu* menu = m_bar->addMenu(top.label);
    fill(menu, top.items);
  }
}

// A bar that has been given a parent is left to that parent; deleting it here too would free it
// twice.
NativeMenu::~NativeMenu() {
  if (m_bar && !m_bar->parent()) delete m_bar;
}

void NativeMenu::fill(QMenu* menu, const QList<MenuNode>& items) {
  for (const MenuNode& n : items) {
    switch (n.kind) {
      case MenuNode::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuNode::Kind::Submenu:
        fill(menu->addMenu(n.label), n.items);
        break;
      case MenuNode::Kind::Paste: {
        QAction* a = menu->addAction(n.label);
        connect(a, &QAction::triggered, this, [this] { emit standardChosen(QStringLiteral("paste")); });
        break;
      }
      case MenuNode::Kind::Standard: {
        QAction* a = menu->addAction(n.label);
        connect(a, &QAction::triggered, this, [this, key = n.standard] { emit standardChosen(key); });
        break;
      }
      case MenuNode::Kind::Command:
      case MenuNode::Kind::Check: {
        QAction* a = menu->addAction(withHint(n));
        a->setCheckable(n.kind == MenuNode::Kind::Check);
        // setChecked does not emit triggered, so a tick set by applyState is not sent back as a
        // command.
        connect(a, &QAction::triggered, this, [this, id = n.id] { emit commandChosen(id); });
        if (!n.id.isEmpty()) m_items.insert(n.id, a);
        break;
      }
    }
  }
}

void NativeMenu::applyState(const QJsonObject& states) {
  for (auto it = states.begin(); it != states.end(); ++it) {
    QAction* a = m_items.value(it.key());
    if (!a) continue;
    const QJsonObject st = it.value().toObject();
    if (st.contains(QStringLiteral("e"))) {
      const bool e = st.value(QStringLiteral("e")).toBool();
      if (a->isEnabled() != e) a->setEnabled(e);
    }
    if (a->isCheckable() && st.contains(QStringLiteral("c"))) {
      const bool c = st.value(QStringLiteral("c")).toBool();
      if (a->isChecked() != c) a->setChecked(c);
    }
  }
}

}  // namespace orvel
