// The pages on screen: one canvas per page inside #pages (10 px apart),
// painted from the engine's display lists when they come into view and
// repainted when an edit changes them. Pictures are decoded from their
// data: addresses, so the canvases never become tainted. The caret and the
// selection are drawn over the canvases, not into them.

import { paintPage } from './engine/display/canvas.js';
import { BUNDLED_FILES, CSS_FAMILY } from './engine/layout/fonts.js';

let facesReady = null;

/** Registers the bundled faces for canvas text (the files the layout measured). */
export function loadFaces() {
  if (!facesReady) {
    const jobs = [];
    for (const [key, file] of Object.entries(BUNDLED_FILES)) {
      const face = new FontFace(CSS_FAMILY[key], `url(fonts/${file}.woff2)`, { weight: /B$/.test(key) ? '700' : '400' });
      document.fonts.add(face);
      jobs.push(face.load().catch(() => null));
    }
    facesReady = Promise.all(jobs);
  }
  return facesReady;
}

export class PageView {
  constructor(container, pagesEl) {
    this.container = container;
    this.pagesEl = pagesEl;
    this.editor = null;
    this.zoom = 1;
    this.pages = []; // {wrap, canvas, painted, sel:[]}
    this.images = new Map();
    this.observer = new IntersectionObserver((entries) => {
      for (const e of entries) {
        const i = Number(e.target.dataset.page);
        const p = this.pages[i];
        if (!p) continue;
        p.visible = e.isIntersecting;
        if (p.visible && !p.painted) this.paint(i);
      }
    }, { root: container, rootMargin: '600px 0px' });
    this.caret = document.createElement('div');
    this.caret.id = 'caret';
  }

  setEditor(editor) {
    this.editor = editor;
    // Canvases kept from the previous document hold its pictures.
    for (const p of this.pages) p.painted = false;
    this.images.clear();
    this.rebuild();
  }

  /** Makes one canvas per page (kept ones stay), sized to the zoom. */
  rebuild() {
    const ed = this.editor;
    const n = ed ? ed.pageCount : 0;
    while (this.pages.length > n) {
      const p = this.pages.pop();
      this.observer.unobserve(p.wrap);
      p.wrap.remove();
    }
    for (let i = 0; i < n; i++) {
      let p = this.pages[i];
      if (!p) {
        const wrap = document.createElement('div');
        wrap.className = 'page';
        wrap.dataset.page = String(i);
        const canvas = document.createElement('canvas');
        wrap.appendChild(canvas);
        this.pagesEl.appendChild(wrap);
        p = { wrap, canvas, painted: false, visible: false, sel: [] };
        this.pages[i] = p;
        this.observer.observe(wrap);
      }
      this.size(i);
    }
  }

  size(i) {
    const p = this.pages[i];
    const pg = this.editor.pages[i];
    const w = Math.round(pg.width / 75);
    const h = Math.round(pg.height / 75);
    const dpr = window.devicePixelRatio || 1;
    const cw = Math.round(w * this.zoom * dpr);
    const ch = Math.round(h * this.zoom * dpr);
    if (p.canvas.width !== cw || p.canvas.height !== ch) {
      p.canvas.width = cw;
      p.canvas.height = ch;
      p.painted = false;
    }
    p.canvas.style.width = `${w * this.zoom}px`;
    p.canvas.style.height = `${h * this.zoom}px`;
    p.wrap.style.width = `${w * this.zoom}px`;
    p.wrap.style.height = `${h * this.zoom}px`;
    if (p.visible && !p.painted) this.paint(i);
  }

  image(href) {
    let e = this.images.get(href);
    if (!e) {
      const img = new Image();
      e = { img, ok: false, pages: new Set() };
      this.images.set(href, e);
      img.onload = () => {
        e.ok = true;
        for (const i of e.pages) if (this.pages[i]) { this.pages[i].painted = false; if (this.pages[i].visible) this.paint(i); }
      };
      img.src = href;
    }
    return e;
  }

  paint(i) {
    const p = this.pages[i];
    if (!p || !this.editor || i >= this.editor.pageCount) return;
    const list = this.editor.displayList(i);
    const g = p.canvas.getContext('2d');
    const dpr = window.devicePixelRatio || 1;
    g.setTransform(this.zoom * dpr, 0, 0, this.zoom * dpr, 0, 0);
    paintPage(g, list, (href) => {
      const e = this.image(href);
      e.pages.add(i);
      return e.ok ? e.img : null;
    });
    p.painted = true;
  }

  /** After an edit: resize to the new page count and repaint changed pages. */
  update(result) {
    if (!result) return;
    if (result.countChanged) this.rebuild();
    for (const i of result.changed) {
      if (!this.pages[i]) continue;
      this.size(i);
      this.pages[i].painted = false;
      if (this.pages[i].visible) this.paint(i);
    }
  }

  setZoom(z) {
    this.zoom = Math.max(0.25, Math.min(5, z));
    for (let i = 0; i < this.pages.length; i++) this.size(i);
  }

  /** Page index and page-pixel point under a client point, or null. */
  pointAt(clientX, clientY) {
    for (let i = 0; i < this.pages.length; i++) {
      const r = this.pages[i].wrap.getBoundingClientRect();
      if (clientY >= r.top - 5 && clientY <= r.bottom + 5) {
        return { page: i, x: (clientX - r.left) / this.zoom, y: (clientY - r.top) / this.zoom };
      }
    }
    return null;
  }

  showCaret(rect) {
    if (!rect || !this.pages[rect.page]) { this.caret.remove(); return; }
    const wrap = this.pages[rect.page].wrap;
    if (this.caret.parentNode !== wrap) wrap.appendChild(this.caret);
    this.caret.style.left = `${rect.x * this.zoom}px`;
    this.caret.style.top = `${rect.y * this.zoom}px`;
    this.caret.style.height = `${rect.h * this.zoom}px`;
    // Restart the blink so the caret is seen right after it moved.
    this.caret.style.animation = 'none';
    void this.caret.offsetWidth;
    this.caret.style.animation = '';
  }

  /** Draws selection rectangles: [{page, x, y, w, h}] in page pixels. */
  showSelection(rects) {
    for (const p of this.pages) { for (const s of p.sel) s.remove(); p.sel = []; }
    for (const r of rects) {
      const p = this.pages[r.page];
      if (!p) continue;
      const d = document.createElement('div');
      d.className = 'sel';
      d.style.left = `${r.x * this.zoom}px`;
      d.style.top = `${r.y * this.zoom}px`;
      d.style.width = `${Math.max(2, r.w * this.zoom)}px`;
      d.style.height = `${r.h * this.zoom}px`;
      p.wrap.appendChild(d);
      p.sel.push(d);
    }
  }

  scrollToRect(rect) {
    if (!rect || !this.pages[rect.page]) return;
    const wrap = this.pages[rect.page].wrap;
    const c = this.container.getBoundingClientRect();
    const w = wrap.getBoundingClientRect();
    const top = w.top + rect.y * this.zoom;
    const bottom = top + rect.h * this.zoom;
    if (top < c.top + 10) this.container.scrollTop -= c.top + 10 - top;
    else if (bottom > c.bottom - 10) this.container.scrollTop += bottom - c.bottom + 10;
  }
}
