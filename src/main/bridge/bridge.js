// The shell's bridge, injected before any page script into the top frame of
// every document a tab loads. It defines window.orvel and the callbacks the
// shell calls. The tab's secret lives only in this closure.
(function (SECRET, ORIGIN) {
  'use strict';
  if (window.top !== window || location.origin !== ORIGIN || 'orvel' in window) return;

  const nativeFetch = window.fetch.bind(window);
  const enc = encodeURIComponent;

  function isBytes(v) {
    return v instanceof ArrayBuffer || ArrayBuffer.isView(v);
  }

  // One named command. JSON arguments or a byte body (with its other inputs
  // in headers); JSON or bytes back; a rejection carries the shell's text.
  async function invoke(command, args, options) {
    const headers = { 'x-orvel-secret': SECRET };
    let body;
    if (isBytes(args)) {
      headers['content-type'] = 'application/octet-stream';
      Object.assign(headers, (options && options.headers) || {});
      // A Blob body goes to the network service without the chunked copy
      // an array buffer takes: two to three times faster for large files.
      body = new Blob([args]);
    } else {
      headers['content-type'] = 'application/json';
      body = JSON.stringify(args == null ? {} : args);
    }
    let res;
    try {
      res = await nativeFetch('/__invoke/' + command, {
        method: 'POST', headers, body, cache: 'no-store', credentials: 'omit',
      });
    } catch (e) {
      throw String((e && e.message) || e);
    }
    if (!res.ok) throw await res.text();
    const type = res.headers.get('content-type') || '';
    if (type.startsWith('application/octet-stream')) return (await res.blob()).arrayBuffer();
    const text = await res.text();
    return text ? JSON.parse(text) : null;
  }

  const menuCbs = [], openCbs = [], tabCbs = [], syncCbs = [];
  let lastTabs = null;
  let infoPromise = null;

  function each(list, value, what) {
    for (const cb of list.slice()) {
      try { cb(value); } catch (e) { console.error('orvel: ' + what + ' callback failed', e); }
    }
  }

  // Each file is read on its own: one that cannot be read comes back with
  // `error` (and no data) instead of keeping the others from opening. A
  // file the shell does not open for its kind has no token: only its name
  // and the reason come through, as `refused`.
  async function takeOpenFiles(metas) {
    const list = metas || (await invoke('take_open_files', {}));
    const out = [];
    for (const m of list || []) {
      if (!m.token && m.reason) {
        out.push({ name: m.name, data: null, dir: '', refused: String(m.reason) });
        continue;
      }
      try {
        const data = await invoke('read_open_file', { token: m.token });
        out.push({ name: m.name, data: new Uint8Array(data), dir: m.dir || '' });
      } catch (e) {
        out.push({ name: m.name, data: null, dir: m.dir || '', error: String(e) });
      }
    }
    return out;
  }

  function fixed(obj, name, value) {
    Object.defineProperty(obj, name, { value, writable: false, configurable: false, enumerable: true });
  }

  fixed(window, '__orvelMenu', (id) => each(menuCbs, id, 'menu'));
  fixed(window, '__orvelOpen', async () => {
    const list = await takeOpenFiles();
    if (list.length) each(openCbs, list, 'open-files');
  });
  fixed(window, '__orvelTabs', (list) => { lastTabs = list; each(tabCbs, list, 'tab'); });
  fixed(window, '__orvelSync', (text) => {
    let msg;
    try { msg = JSON.parse(text); } catch { return; }
    each(syncCbs, msg, 'sync');
  });

  const bridge = {
    shell: true,
    save(filename, data, dir) {
      const headers = { 'x-filename': enc(filename) };
      if (dir) headers['x-dir'] = enc(dir);
      return invoke('save_file', data, { headers });
    },
    async pickFiles(opts) {
      const metas = await invoke('pick_files', { images: !!(opts && opts.images) });
      return takeOpenFiles(metas || []);
    },
    setMenu: (model) => invoke('menu_set', { model: JSON.stringify(model) }),
    setMenuState: (st) => invoke('menu_state', { items: JSON.stringify(st) }),
    onMenu(cb) { menuCbs.push(cb); },
    checkUpdates() {
      if (typeof window.orvelUpdate === 'function') window.orvelUpdate(true);
    },
    takeOpenFiles,
    onOpenFiles(cb) { openCbs.push(cb); },
    docState(st) {
      st = st || {};
      return invoke('doc_state', {
        doc: !!st.doc, dirty: !!st.dirty,
        title: String(st.title || document.title || 'Orvel'), name: String(st.name || ''),
      });
    },
    onTabs(cb) {
      tabCbs.push(cb);
      if (lastTabs) cb(lastTabs);
      else invoke('tab_list', {}).catch((e) => console.error('orvel: tab_list failed', e));
    },
    async tabNew(files) {
      const tokens = [];
      for (const f of files || []) {
        const headers = { 'x-filename': enc(f.name) };
        if (f.dir) headers['x-dir'] = enc(f.dir);
        tokens.push(await invoke('stage_file', f.data, { headers }));
      }
      return invoke('tab_new', { tokens });
    },
    tabSelect: (id) => invoke('tab_select', { id }),
    tabClose: (id) => invoke('tab_close', { id: id || null }),
    tabMove: (id, to) => invoke('tab_move', { id, to }),
    tabList: () => invoke('tab_list', {}),
    tabDetach: (id) => invoke('tab_detach', { id }),
    tabMoveToNew: (id) => invoke('tab_to_window', { id }),
    dragGhost: (on, html, w, h) =>
      invoke('drag_ghost', { on: !!on, html: html == null ? null : html, w: w == null ? null : w, h: h == null ? null : h }),
    syncScroll: (m) => invoke('sync_scroll', { msg: JSON.stringify(m) }),
    onSync(cb) { syncCbs.push(cb); },
    newWindow: () => invoke('new_window', {}),
    info() {
      if (!infoPromise) infoPromise = invoke('app_info', {});
      return infoPromise;
    },
    installUpdate: (file, bytes) => invoke('install_update', bytes, { headers: { 'x-filename': enc(file) } }),
    reveal: (path) => invoke('reveal', { path }),
    winControl: (action) => invoke('win_control', { action }),
    mipInfo: () => invoke('mip_info', {}),
    mipConfigure: (clientId, tenant) => invoke('mip_config', { clientId, tenant: tenant || '' }),
    mipSignOut: () => invoke('mip_signout', {}),
    async mipOpen(name, data) {
      const r = await invoke('mip_open', data, { headers: { 'x-filename': enc(name) } });
      if (r && r.ok) r.data = new Uint8Array(await invoke('mip_data', { token: r.token }));
      return r;
    },
    mipSave: (token, filename, data) =>
      invoke('mip_save', data, { headers: { 'x-token': token, 'x-filename': enc(filename) } }),
    mipClose: (token) => invoke('mip_close', { token }),
    mipShield: (on) => invoke('mip_shield', { on: !!on }),
  };
  fixed(window, 'orvel', Object.freeze(bridge));

  // Installed fonts for web views without Local Font Access: one descriptor
  // per face and family name, so a face is found under each of its names.
  if (typeof window.queryLocalFonts !== 'function') {
    window.queryLocalFonts = async function queryLocalFonts() {
      const faces = (await invoke('system_fonts', {})) || [];
      const out = [];
      for (const face of faces) {
        for (const family of face.families || []) {
          out.push({
            family,
            fullName: face.style === 'Regular' ? family : family + ' ' + face.style,
            postscriptName: face.postscriptName,
            style: face.style,
            blob: async () => new Blob([await invoke('font_bytes', { id: face.id })]),
          });
        }
      }
      return out;
    };
  }

  // Printing: this web view's own print does nothing, so the shell prints.
  const started = invoke('app_info', {});
  started.then((info) => {
    infoPromise = started;
    if (info && info.os !== 'windows') {
      // Settles once printing is done (or failed: ignored), so the page
      // knows when it may take down what it prepared for paper.
      window.print = function print() { return invoke('print_page', {}).then(() => undefined, () => undefined); };
    }
  }, () => {});
})(__ORVEL_SECRET__, __ORVEL_ORIGIN__);
