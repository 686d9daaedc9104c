/*
 * Checks how the page's menu JSON becomes a menu model: standard items are added by menu key, a
 * Window menu is put in, and accelerator texts become key sequences. The tests compare whole label
 * lists first and then single nodes by index.
 */
#include "menu_model.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Flattens one level to text with a dash for each separator, so order and grouping are compared in
// one step.
QStringList labels(const QList<MenuNode>& nodes) {
  QStringList out;
  for (const MenuNode& n : nodes) out << (n.kind == MenuNode::Kind::Separator ? QStringLiteral("—") : n.label);
  return out;
}

TEST(MenuModel, addsStandardItemsByKeyAndPutsWindowThenHelpLast) {
  const auto bar = buildMenuModel(R"({"lang":"en","menus":[
      {"key":"File","label":"File","items":[{"id":"file.open","label":"Open…","accel":"CmdOrCtrl+O"}]},
      {"key":"Help","label":"Help","items":[{"id":"help.guide","label":"Guide"}]},
      {"key":"Edit","label":"Edit","items":[{"role":"paste","label":"Paste here"}]},
      {"key":"View","label":"View","items":[{"label":"Zoom","items":[{"id":"z.in","label":"In"}]}]},
      {"key":"Tools","label":"Tools","items":[{"sep":true},{"id":"t.pen","label":"Pen","accel":"P","register":false,"check":true}]}
    ]})");
  EXPECT_EQ(bar.lang, "en");
  EXPECT_EQ(labels(bar.menus), (QStringList{"File", "Edit", "View", "Tools", "Window", "Help"}));
  EXPECT_EQ(labels(bar.menus[0].items), (QStringList{"Open…", "—", "Exit"}));
  // The page's own paste entry keeps its label and place; the added items follow after a
  // separator.
  EXPECT_EQ(labels(bar.menus[1].items), (QStringList{"Paste here", "—", "Cut", "Select All"}));
  EXPECT_EQ(bar.menus[1].items[0].kind, MenuNode::Kind::Paste);
  EXPECT_EQ(labels(bar.menus[2].items), (QStringList{"Zoom", "—", "Toggle Full Screen"}));
  EXPECT_EQ(bar.menus[2].items[0].items[0].id, "z.in");
  // The page sent no Window menu, so everything here is added. Window has index 4 because Help,
  // second in the input, moves behind it.
  EXPECT_EQ(labels(bar.menus[4].items), (QStringList{"Minimize", "Zoom", "—", "Close Window"}));
  EXPECT_EQ(bar.menus[4].items[3].id, "__closeWindow");
  EXPECT_EQ(bar.menus[4].items[3].accel, QKeySequence("Ctrl+Shift+W"));
  EXPECT_EQ(bar.menus[0].items[0].accel, QKeySequence("Ctrl+O"));
  const MenuNode& pen = bar.menus[3].items[1];
  EXPECT_EQ(pen.kind, MenuNode::Kind::Check);
  EXPECT_FALSE(pen.accel) << "register false keeps the key for the page";
}

TEST(MenuModel, koreanOnlyForExactlyKo) {
  // An empty File menu still gets a separator and the exit item, and Window follows at index 1
  // because no other menu was sent.
  const auto ko = buildMenuModel(R"({"lang":"ko","menus":[{"key":"File","label":"파일","items":[]}]})");
  EXPECT_EQ(ko.lang, "ko");
  EXPECT_EQ(labels(ko.menus[0].items), (QStringList{"—", "끝내기"}));
  EXPECT_EQ(ko.menus[1].label, "창");
  // The match is case-sensitive, and a missing lang also gives English.
  EXPECT_EQ(buildMenuModel(R"({"lang":"KO","menus":[]})").lang, "en");
  EXPECT_EQ(buildMenuModel(R"({"menus":[]})").lang, "en");
  EXPECT_THROW(buildMenuModel("{not json"), std::runtime_error);
}

TEST(Accelerators, parseThePageFormsAndRejectTheRest) {
  EXPECT_EQ(parseAccelerator("CmdOrCtrl+Shift+W"), QKeySequence("Ctrl+Shift+W"));
  EXPECT_EQ(parseAccelerator("Alt+F4"), QKeySequence("Alt+F4"));
  EXPECT_EQ(parseAccelerator("CmdOrCtrl+="), QKeySequence("Ctrl+="));
  EXPECT_EQ(parseAccelerator("F4"), QKeySequence("F4"));
  // An empty text, an unknown modifier and an unknown key each give no value rather than a partial
  // sequence.
  EXPECT_FALSE(parseAccelerator(""));
  EXPECT_FALSE(parseAccelerator("Hyper+Q"));
  EXPECT_FALSE(parseAccelerator("CmdOrCtrl+NoSuchKey"));
}

}  // namespace
}  // namespace orvel
