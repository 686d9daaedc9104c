#pragma once
// A tab's native menu, built from the page's model. On desktops with an
// application menu bar it is shown there for the focused window's active
// tab; elsewhere it is kept, unattached, and the page's own menus are what
// the user sees. Shortcut keys are the page's: accelerators are shown as
// hints and never registered, so no key is handled twice.

#include "menu_model.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace orvel {

class NativeMenu : public QObject {
  Q_OBJECT
 public:
  explicit NativeMenu(const MenuBarModel& model, QObject* parent = nullptr);
  ~NativeMenu() override;

  QMenuBar* bar() const { return m_bar; }
  // Applies {id: {e, c}}; unknown ids are ignored, unchanged values untouched.
  void applyState(const QJsonObject& states);

 signals:
  void commandChosen(const QString& id);
  void standardChosen(const QString& key);

 private:
  void fill(QMenu* menu, const QList<MenuNode>& items);
  QMenuBar* m_bar;
  QHash<QString, QAction*> m_items;
};

}  // namespace orvel
