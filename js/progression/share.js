// share: the end of a run as a 1200 × 630 score card, saved or shared by the player.
//
// Publishes: KZ.share { W, H, card(win) → canvas, fileName(), go(win) → promise of a status
//   line, facts(win) (what the card says) }. Wraps nothing.
//
// go() tries, in order: the save dialog of an embedding environment, the system share sheet
// with the file, a download through a temporary link (released after 4 s). Each way answers
// with a French status line; nothing throws out of it.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const CW = 1200,
    CH = 630;
  const fmt = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(n));
  const cut = (s, n) => {
    s = String(s == null ? '' : s);
    return s.length > n ? s.slice(0, n - 1) + '…' : s;
  };
  const FONT = "'Baloo 2', 'Arial Black', sans-serif";

  function newCanvas(w, h) {
    if (KZ.TH && fn(KZ.TH.newCanvas)) return KZ.TH.newCanvas(w, h);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }
  const shortDate = (d) =>
    String(d.getDate()).padStart(2, '0') + '/' + String(d.getMonth() + 1).padStart(2, '0') + '/' + d.getFullYear();

  // What the card tells, from the run's state and the recap's statistics.
  function facts(win) {
    const rpp = KZ.ROUNDS_PER_PLANET || 5;
    const pl = G.planet || (KZ.PLANETS && KZ.PLANETS[G.planetIdx || 0]) || { name: 'KESSA' };
    const d = (KZ.DIFF && KZ.DIFF[G.diffKey]) || { name: String(G.diffKey || 'normal').toUpperCase() };
    const asc = Math.max(0, Number(G.load && G.load.asc) || 0);
    let fav = '—',
      combo = G.combo || 0,
      bosses = 0;
    try {
      const rows = fn(KZ.recapRows) ? KZ.recapRows() : [];
      if (rows.length) fav = rows[0].name;
      const rs = fn(KZ.recapStats) ? KZ.recapStats() : null;
      if (rs) {
        combo = Math.max(combo, rs.combo || 0);
        bosses = (rs.boss || []).filter((b) => !b.lost).length;
      }
    } catch (e) {
      /* the card still draws */
    }
    const bounty = Math.round((Number(G.bounty) || 0) + (Number(G.roundCash) || 0));
    return {
      win: !!win,
      head: win ? 'VICTOIRE ★' : 'CHASSE TERMINÉE',
      bounty,
      line:
        pl.name +
        ' ' +
        (((G.round || 0) % rpp) + 1) +
        '/' +
        rpp +
        ' · ' +
        d.name +
        (asc > 0 ? '  ·  ASCENSION ' + asc : ''),
      col: d.color || '#7fe3ff',
      tiles: [
        ['ARME FAVORITE', cut(fav, 15)],
        ['COMBO MAX', cut('×' + combo, 15)],
        [bosses > 1 ? 'BOSS VAINCUS' : 'BOSS VAINCU', cut(String(bosses), 15)],
      ],
      date: 'Corvexa : Primara · ' + shortDate(new Date()),
    };
  }

  function dunes(c, y0, amp, col, k) {
    c.fillStyle = col;
    c.beginPath();
    c.moveTo(0, CH);
    for (let x = 0; x <= CW; x += 20)
      c.lineTo(x, y0 + Math.sin(x * 0.006 * k + k) * amp + Math.sin(x * 0.017) * amp * 0.3);
    c.lineTo(CW, CH);
    c.closePath();
    c.fill();
  }
  function shipKey() {
    const S = KZ.skins;
    if (S && fn(S.keyFor) && G.p) {
      try {
        const k = S.keyFor(G.p, 1);
        if (k && KZ.img && KZ.img[k]) return k;
      } catch (e) {
        /* plain hull */
      }
    }
    return G.p && G.p.sprite;
  }

  function card(win) {
    const cv = newCanvas(CW, CH);
    const c = cv.getContext('2d');
    const F = facts(win);
    // sky, stars, moon, dunes, the cyan line
    const g = c.createLinearGradient(0, 0, 0, CH);
    g.addColorStop(0, '#060910');
    g.addColorStop(0.55, '#122038');
    g.addColorStop(1, '#22365a');
    c.fillStyle = g;
    c.fillRect(0, 0, CW, CH);
    let seed = 7;
    const rnd = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
    c.fillStyle = '#dfe9ff';
    for (let i = 0; i < 90; i++) {
      c.globalAlpha = 0.3 + rnd() * 0.6;
      c.fillRect(rnd() * CW, rnd() * CH * 0.62, 1 + rnd() * 2, 1 + rnd() * 2);
    }
    c.globalAlpha = 1;
    c.fillStyle = '#e9eefc';
    c.beginPath();
    c.arc(930, 150, 62, 0, Math.PI * 2);
    c.fill();
    c.strokeStyle = 'rgba(233,238,252,0.5)';
    c.lineWidth = 4;
    c.beginPath();
    c.ellipse(930, 150, 108, 26, -0.25, 0, Math.PI * 2);
    c.stroke();
    dunes(c, 500, 18, '#1a2a48', 1);
    dunes(c, 548, 14, '#0e182c', 2.3);
    c.fillStyle = '#7fe3ff';
    c.fillRect(0, CH - 14, CW, 3);
    // logo
    if (KZ.img && KZ.img.logo) {
      const im = KZ.img.logo,
        w = 300,
        h = (w * (im.height || 1)) / (im.width || 1);
      c.drawImage(im, 40, 30, w, h);
    } else {
      c.font = '800 44px ' + FONT;
      c.fillStyle = '#ffd36b';
      c.textBaseline = 'top';
      c.fillText('Corvexa : Primara', 44, 34);
    }
    // the ship, turned, with its shadow
    const key = shipKey(),
      im = key && KZ.img ? KZ.img[key] : null;
    if (im && im.width) {
      const w = 340,
        h = (w * im.height) / im.width;
      c.save();
      c.translate(900, 300);
      c.rotate(-0.12);
      c.shadowColor = 'rgba(0,0,0,0.55)';
      c.shadowBlur = 30;
      c.shadowOffsetY = 18;
      c.drawImage(im, -w / 2, -h / 2, w, h);
      c.restore();
    }
    // headline, bounty, line
    c.textBaseline = 'alphabetic';
    c.font = '800 54px ' + FONT;
    c.fillStyle = F.win ? '#ffd36b' : '#eef3f8';
    c.fillText(F.head, 48, 200);
    c.font = '800 112px ' + FONT;
    c.lineWidth = 10;
    c.strokeStyle = '#0a0f2a';
    const b = fmt(F.bounty) + ' $';
    c.strokeText(b, 48, 320);
    c.fillStyle = '#ffb02e';
    c.fillText(b, 48, 320);
    c.font = '800 30px ' + FONT;
    c.fillStyle = '#cfd9ee';
    c.fillText('de primes', 52, 360);
    c.font = '800 30px ' + FONT;
    c.fillStyle = F.col;
    c.fillText(F.line, 48, 410);
    // three tiles
    F.tiles.forEach(([label, val], i) => {
      const x = 48 + i * 250,
        y = 438;
      c.fillStyle = 'rgba(12,18,48,0.82)';
      c.strokeStyle = '#aab8f2';
      c.lineWidth = 3;
      if (c.roundRect) {
        c.beginPath();
        c.roundRect(x, y, 232, 96, 14);
        c.fill();
        c.stroke();
      } else {
        c.fillRect(x, y, 232, 96);
        c.strokeRect(x, y, 232, 96);
      }
      c.font = '800 20px ' + FONT;
      c.fillStyle = '#9fb0c8';
      c.fillText(label, x + 16, y + 32);
      c.font = '800 34px ' + FONT;
      c.fillStyle = '#eef3f8';
      c.fillText(val, x + 16, y + 76);
    });
    c.font = '800 24px ' + FONT;
    c.fillStyle = '#9fb0c8';
    c.textAlign = 'right';
    c.fillText(F.date, CW - 36, CH - 30);
    c.textAlign = 'left';
    return cv;
  }

  function fileName() {
    const id = (G.planet && G.planet.id) || 'run';
    const bounty = Math.round((Number(G.bounty) || 0) + (Number(G.roundCash) || 0));
    return 'corvexa-primara-' + id + '-' + bounty + '.png';
  }

  const toBlob = (cv) =>
    new Promise((res, rej) => {
      if (!fn(cv.toBlob)) {
        rej(new Error('no blob'));
        return;
      }
      cv.toBlob((b) => (b ? res(b) : rej(new Error('no blob'))), 'image/png');
    });

  function download(cv, name, blob) {
    const a = document.createElement('a');
    if (!a || !fn(a.click)) throw new Error('no link');
    let url = null;
    if (blob && typeof URL !== 'undefined' && fn(URL.createObjectURL)) url = URL.createObjectURL(blob);
    a.href = url || cv.toDataURL('image/png');
    a.download = name;
    if (a.style) a.style.display = 'none';
    if (document.body && fn(document.body.appendChild)) document.body.appendChild(a);
    a.click();
    setTimeout(() => {
      try {
        if (url) URL.revokeObjectURL(url);
        if (a.parentNode && fn(a.parentNode.removeChild)) a.parentNode.removeChild(a);
      } catch (e) {
        /* released anyway */
      }
    }, 4000);
  }

  async function go(win) {
    let cv;
    try {
      cv = card(win);
    } catch (e) {
      return "Impossible de créer l'image.";
    }
    const name = fileName();
    let blob = null;
    try {
      blob = await toBlob(cv);
    } catch (e) {
      blob = null;
    }
    const env = window.kzEmbed;
    if (env && fn(env.saveFile) && blob) {
      try {
        const ok = await env.saveFile(name, blob);
        return ok === false ? 'Enregistrement annulé.' : 'Image enregistrée ✔';
      } catch (e) {
        return 'Enregistrement annulé.';
      }
    }
    const nav = window.navigator;
    if (blob && nav && fn(nav.share) && fn(nav.canShare) && typeof File !== 'undefined') {
      const file = new File([blob], name, { type: 'image/png' });
      if (nav.canShare({ files: [file] })) {
        try {
          const F = facts(win);
          await nav.share({
            files: [file],
            title: 'Corvexa : Primara',
            text: fmt(F.bounty) + ' $ de primes sur Corvexa : Primara !',
          });
          return 'Partagé ✔';
        } catch (e) {
          if (e && e.name === 'AbortError') return 'Partage annulé.';
          /* else try the download */
        }
      }
    }
    try {
      download(cv, name, blob);
      return 'Image téléchargée ✔';
    } catch (e) {
      return 'Partage impossible ici.';
    }
  }

  KZ.share = { W: CW, H: CH, card, fileName, go, facts };
})();
