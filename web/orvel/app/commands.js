// The page's commands by id, registered one way: each feature defines its
// own as it installs itself (its index.js, run before the menus' in
// web/index.html), the menus define those of the workbench itself (app,
// stage and ui install nothing of their own: menu/commands.js) and theirs,
// and the menus, the ribbon and the keys run them. An item whose command is
// not here (its tool is not part of the page yet) stays in the menus,
// greyed, and its keys do nothing.
const COMMANDS = new Map();

export function defineCommand(id, fn) {
  COMMANDS.set(id, fn);
}

export const hasCommand = (id) => COMMANDS.has(id);

export function commandOf(id) {
  return COMMANDS.get(id);
}
