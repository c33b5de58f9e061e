// main, part 2 of 4: the autopilot (URL bot=1) that automated play and the benchmarks use:
// where the ship goes each decision, and what it buys each time the shop opens.
//
// Publishes: KZ.autopilot: decide(dt) (sets G.bot's target and rocket wish), shop().
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const call = (name, ...a) => (fn(KZ[name]) ? KZ[name](...a) : undefined);
  const list = (t) => (Array.isArray(t) ? t : t ? Object.values(t) : []);

  // ---------------------------------------------------------------- autopilot
  // The autopilot shops like a player: it takes rows from the shop's data side and presses
  // their big button, so prices, locks, undo and the repair rules are the shop's own.
  const BUY = [
    ['weapon', 'p_pulse'],
    ['hull', 'rafistolee'],
    ['rocket', 'frelon'],
    ['weapon', 'p_vent'],
    ['weapon', 'p_flak'],
    ['equip', 'magnet'],
    ['hull', 'cuirassee'],
    ['weapon', 'p_arc'],
    ['rocket', 'chercheuse'],
    ['rocket', 'rapace'],
    ['reload', 1],
    ['equip', 'shield'],
    ['weapon', 'p_gauss'],
    ['hull', 'forteresse'],
    ['reload', 2],
    ['weapon', 'p_mine'],
    ['weapon', 'p_mark'],
    ['hull', 'behemoth'],
    ['rocket', 'essaim'],
    ['rocket', 'grappe'],
    ['reload', 3],
  ];
  const OLD_PREF = ['annihil', 'gatling', 'rail', 'arc', 'plasma', 'scie', 'mitraille', 'petoire'];
  const shopApi = () => (KZ.ui && KZ.ui.shopApi && fn(KZ.ui.shopApi.find) ? KZ.ui.shopApi : null);
  function botRepair(api) {
    const q = fn(api.repairQuote) ? api.repairQuote() : { pay: 1 };
    if (q.pay > 0) api.repair();
  }
  // False stops the list: the money does not cover this item. Absent, owned and locked
  // rows are passed over.
  function botBuy(api, kind, id) {
    const row = api.find(kind, id);
    if (!row || row.owned || row.status === 'locked') return true;
    if (row.status !== 'afford' || !api.press(row)) return false;
    KZ.logLine('buy', row.item.id);
    return true;
  }
  function botShop() {
    const api = shopApi();
    if (!api || !G.load || !G.owned) return;
    if (G.p && G.p.hp < 0.8 * G.p.maxHp) botRepair(api);
    for (const [kind, id] of BUY) if (!botBuy(api, kind, id)) break;
    if (G.p && G.p.hp < G.p.maxHp) botRepair(api);
    // The live guild guns come first, the dearest owned one; then the old preference list.
    const live = list(KZ.WEAPONS)
      .filter((w) => w && G.owned.weapons.includes(w.id))
      .sort((a, b) => (b.price || 0) - (a.price || 0))
      .map((w) => w.id);
    const gun = live
      .concat(OLD_PREF)
      .map((id) => api.find('weapon', id))
      .find((r) => r && r.owned);
    if (gun && !gun.equipped) api.press(gun);
    call('applyLoadout');
  }

  function botDecide(dt) {
    const b = G.bot,
      p = G.p;
    if (!p || p.dead) return;
    b.cool -= dt;
    if (b.cool > 0) return;
    b.cool = (1 - b.skill) * 0.35;
    const r = (p.r || 16) * 0.7 + 10;
    let gx = 200,
      gy = 270;
    const boss = G.boss;
    const parts = boss && Array.isArray(boss.parts) ? boss.parts.filter((q) => q.alive !== false) : [];
    if (boss && !boss.entering && parts.length) {
      const usable = parts.filter((q) => !(boss.shield && q.core && q.hp === undefined));
      const tgt = usable.find((q) => q.hp !== undefined) || usable.find((q) => q.weak) || usable[0] || parts[0];
      gy = tgt.y;
      gx = 170;
    } else {
      let best = null;
      for (const e of G.enemies) if (e.x > p.x && e.x < KZ.W && (!best || e.x < best.x)) best = e;
      if (best) gy = best.y;
    }
    if (!boss) {
      let coin = null,
        cs = Infinity;
      for (const c of G.coins) {
        const s = Math.abs(c.y - p.y) + c.x;
        if (s < cs) {
          cs = s;
          coin = c;
        }
      }
      if (coin && coin.x < 520) {
        gy = (gy + coin.y) / 2;
        gx = Math.min(420, coin.x);
      }
    }
    let win = null,
      ws = Infinity;
    for (let dx = -120; dx <= 120; dx += 40) {
      for (let dy = -150; dy <= 150; dy += 25) {
        const x = KZ.clamp(p.x + dx, 40, 700),
          y = KZ.clamp(p.y + dy, 60, KZ.H - 30);
        let s = 0.6 * Math.abs(y - gy) + 0.3 * Math.abs(x - gx) + 0.15 * Math.hypot(dx, dy);
        for (const q of G.eb) {
          for (const t of [0, 0.12, 0.25, 0.4]) {
            const qx = q.x + q.vx * t,
              qy = q.y + q.vy * t + 0.5 * (q.grav || 0) * t * t;
            const rr = r + (q.r || 7) + 14;
            if (KZ.dist2(x, y, qx, qy) < rr * rr) s += 900 / (1 + 3 * t);
          }
        }
        for (const e of G.enemies) {
          const rr = (e.rad || 20) + r + 30;
          if (KZ.dist2(x, y, e.x, e.y) < rr * rr) s += 700;
          if (
            e.state >= 1 &&
            e.d &&
            e.d.ai === 'drone' &&
            Math.abs((e.ly !== undefined ? e.ly : e.y) - y) < 34 &&
            e.x > x
          )
            s += 1200;
          if (e.state >= 1 && e.d && e.d.ai === 'dart' && e.aim !== undefined) {
            const ax = Math.cos(e.aim),
              ay = Math.sin(e.aim);
            const d = Math.abs((x - e.x) * ay - (y - e.y) * ax);
            if (d < 45) s += 600;
          }
        }
        if (KZ.rounds && fn(KZ.rounds.danger)) s += Number(KZ.rounds.danger(x, y, r)) || 0;
        if (KZ.telegraph && fn(KZ.telegraph.danger)) s += Number(KZ.telegraph.danger(x, y, r)) || 0;
        for (const q of parts) {
          const rr = (q.r || 20) + r + 40;
          if (KZ.dist2(x, y, q.x, q.y) < rr * rr) s += 1500;
        }
        if (s < ws) {
          ws = s;
          win = [x, y];
        }
      }
    }
    b.tx = win[0];
    b.ty = win[1];
    const ahead = G.enemies.filter((e) => e.x > p.x).length;
    b.rocket = !!boss || ahead >= 3;
  }
  KZ.autopilot = { decide: botDecide, shop: botShop };
})();
