// elite: elite monsters of the difficulty ladder. At every spawn a monster may become an
// elite: with the level's own chance (INSENSÉ and up), or in real play with the small
// baseline chance of the world (never with a boss alive, at most two at once). Six kinds,
// drawn by weight, each with its effect; every elite pays 1.8 times its bounty. The page
// parameter `elite=<chance>` forces a chance (autopilot included) and lifts the limit of two.
//
// Publishes: KZ.ELITES (key → { name, col, w }), KZ.eliteChance(e, o), KZ.makeElite(e, kind),
// KZ.eliteEligible(e, o, baseline), KZ.eliteCount(), KZ.isElite(e) (an elite of any kind or a
// monster with traits: the one test of "elite" every module uses).
// Wraps: KZ.spawn (parse: makes elites), KZ.arsenalDt (parse: FURIE lives faster),
// KZ.smart (parse: RÉGÉNÉRANT heals, TIREUR D'ÉLITE aims), KZ.killEnemy (parse: SCINDEUR
// splits, EXPLOSIF bursts), KZ.drawEnemies (parse: names, plates, badges, hit-point bars).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const rand = (a, b) => a + Math.random() * (b - a);

  KZ.ELITES = Object.freeze({
    blinde: { name: 'BLINDÉ', col: '#9fb4c8', w: 3 },
    furie: { name: 'FURIE', col: '#ff4a3a', w: 3 },
    regen: { name: 'RÉGÉNÉRANT', col: '#5aff7a', w: 2 },
    scindeur: { name: 'SCINDEUR', col: '#ffb12e', w: 2 },
    tireur: { name: "TIREUR D'ÉLITE", col: '#c05bff', w: 2 },
    explosif: { name: 'EXPLOSIF', col: '#ff8a3b', w: 2 },
  });
  const NOT_ELITE_AI = new Set(['egg', 'mine', 'swarm', 'tower']);

  function forced() {
    try {
      const v = new URLSearchParams((window.location && window.location.search) || '').get('elite');
      if (v === null || v === '') return null;
      const n = Number(v);
      return Number.isFinite(n) ? Math.max(0, Math.min(1, n)) : null;
    } catch (e) {
      return null;
    }
  }
  const FORCED = forced();

  // A chest may become a level elite, never a baseline one.
  KZ.eliteEligible = function (e, o = {}, baseline = false) {
    const d = e.d || {};
    if (baseline && d.chest) return false;
    return !e.small && !o.small && !o.fromBoss && !e.boss && !d.ground && !NOT_ELITE_AI.has(d.ai);
  };
  KZ.isElite = (e) => !!(e && (e.mod || (Array.isArray(e.aff) && e.aff.length)));
  KZ.eliteCount = () => G.enemies.filter((x) => !x.dead && x.mod && !x.small).length;
  const bossAlive = () => !!(G.boss && !G.boss.dead);
  const realPlay = () => !(G.bot && G.bot.active) && !G.netGuest;

  // The chance that this fresh spawn becomes an elite: [level chance, baseline chance].
  KZ.eliteChance = function (e, o = {}) {
    const diff = G.diff || KZ.DIFF.normal;
    if (!KZ.eliteEligible(e, o)) return [0, 0];
    const level = Math.max(diff.elite || 0, G.eliteMin || 0);
    let base = 0;
    if (!KZ.eliteEligible(e, o, true)) return [level, 0];
    if (FORCED !== null) base = bossAlive() ? 0 : FORCED;
    else if (realPlay() && !bossAlive() && (diff.elite || 0) < 0.2 && KZ.eliteCount() < 2) {
      const w = G.planetIdx || 0;
      const k = w >= 1 ? 0.022 + 0.006 * w : (G.round || 0) >= 2 ? 0.02 : 0;
      base = k * (diff.affix === undefined ? 1 : diff.affix);
    }
    return [level, base];
  };

  function pickKind() {
    let sum = 0;
    for (const k in KZ.ELITES) sum += KZ.ELITES[k].w;
    let r = Math.random() * sum;
    for (const k in KZ.ELITES) if ((r -= KZ.ELITES[k].w) < 0) return k;
    return 'blinde';
  }
  KZ.makeElite = function (e, kind) {
    if (!e || e.mod) return e;
    kind = KZ.ELITES[kind] ? kind : pickKind();
    e.mod = kind;
    e.bounty *= 1.8;
    if (kind === 'blinde') {
      e.hp *= 2.2;
      e.maxHp *= 2.2;
      e.w *= 1.12;
      e.h *= 1.12;
      e.rad *= 1.12;
    } else if (kind === 'tireur') e.tirT = rand(1, 2.2);
    return e;
  };

  KZ.wrap(
    'spawn',
    'elite',
    (prev) =>
      function (type, x, y, o, ...a) {
        const e = prev.call(this, type, x, y, o, ...a);
        if (!e || G.netGuest) return e;
        const [level, base] = KZ.eliteChance(e, o || {});
        if (level > 0 && Math.random() < level) KZ.makeElite(e);
        else if (base > 0 && Math.random() < base) KZ.makeElite(e);
        return e;
      },
  );

  KZ.wrap(
    'arsenalDt',
    'elite',
    (prev) =>
      function (e, dt, ...a) {
        const r = prev.call(this, e, dt, ...a);
        return e && e.mod === 'furie' ? r * 1.45 : r;
      },
  );
  KZ.wrap(
    'smart',
    'elite',
    (prev) =>
      function (e, dt, ...a) {
        const r = prev.call(this, e, dt, ...a);
        if (!e || e.dead || !e.mod) return r;
        if (e.mod === 'regen' && e.hp < e.maxHp) e.hp = Math.min(e.maxHp, e.hp + 0.07 * e.maxHp * dt);
        if (e.mod === 'tireur' && e.x > 100 && e.x < KZ.W - 40 && !(e.jamT > 0)) {
          e.tirT -= dt;
          if (e.tirT <= 0) {
            const diff = G.diff || KZ.DIFF.normal;
            e.tirT = 2.2 / (diff.shots || 1);
            if (fn(KZ.aimedLead)) KZ.aimedLead(e, 300, 0, 1, { dmg: 14, keep: true, col: '#c05bff' });
          }
        }
        return r;
      },
  );
  KZ.wrap(
    'killEnemy',
    'elite',
    (prev) =>
      function (e, silent, ...a) {
        const was = e && !e.dead;
        const r = prev.call(this, e, silent, ...a);
        if (!was || !e.mod || silent || G.netGuest) return r;
        if (e.mod === 'scindeur') {
          for (const s of [-1, 1]) {
            const c = KZ.spawn(e.type, e.x, e.y + 14 * s, { scale: 0.65 * (e.scale || 1), small: true, hpMul: 0.35 });
            if (c) {
              c.vy = 260 * s;
              c.by = c.y;
              c.mod = 'furie';
            }
          }
        } else if (e.mod === 'explosif') {
          if (fn(KZ.ring)) KZ.ring(e.x, e.y, 10, 190, e.t || 0, { keep: true, col: '#ff8a3b' });
          if (KZ.fx && fn(KZ.fx.boom)) KZ.fx.boom(e.x, e.y, 1.1);
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- marks
  function chevron(c, x, y, col) {
    c.beginPath();
    c.moveTo(x - 6, y - 3);
    c.lineTo(x, y + 3);
    c.lineTo(x + 6, y - 3);
    c.lineTo(x + 6, y + 1);
    c.lineTo(x, y + 7);
    c.lineTo(x - 6, y + 1);
    c.closePath();
    c.fillStyle = col;
    c.fill();
    c.lineWidth = 1.4;
    c.strokeStyle = '#0d0605';
    c.stroke();
  }
  function plates(c, e) {
    const n = Math.ceil(4 * Math.max(0, e.hp / e.maxHp));
    const h = e.h || e.w * 0.7;
    for (let i = 0; i < n; i++) {
      const px = e.x - e.w * 0.36 + (i % 2) * 8,
        py = e.y - h * 0.3 + i * h * 0.17;
      c.fillStyle = '#9fb4c8';
      c.strokeStyle = '#0d0605';
      c.lineWidth = 1.6;
      c.fillRect(px - 7, py - 6, 14, 11);
      c.strokeRect(px - 7, py - 6, 14, 11);
      c.fillStyle = '#33465e';
      c.fillRect(px - 4, py - 3, 2, 2);
      c.fillRect(px + 2, py - 3, 2, 2);
    }
  }
  function drawMarks() {
    const c = KZ.ctx;
    const t = G.clock || 0;
    for (const e of G.enemies) {
      if (e.dead || !e.mod || e.x < -40 || e.x > KZ.W + 40) continue;
      const K = KZ.ELITES[e.mod];
      if (!K) continue;
      const h = e.h || e.w * 0.7;
      c.save();
      if (e.mod === 'blinde') plates(c, e);
      else if (e.mod === 'regen') {
        c.globalCompositeOperation = 'lighter';
        c.globalAlpha = 0.25 + 0.1 * Math.sin(t * 5);
        c.fillStyle = '#5aff7a';
        c.beginPath();
        c.arc(e.x, e.y, e.w * 0.55, 0, TAU);
        c.fill();
        c.globalCompositeOperation = 'source-over';
        c.globalAlpha = 1;
        for (let i = 0; i < 3; i++) {
          const a = t * 2.4 + (i * TAU) / 3;
          c.fillStyle = '#5aff7a';
          c.fillRect(e.x + Math.cos(a) * e.w * 0.5 - 2, e.y + Math.sin(a) * h * 0.5 - 2, 4, 4);
        }
        c.fillStyle = '#5aff7a';
        c.fillRect(e.x - 2, e.y - h * 0.5 - 26, 4, 11);
        c.fillRect(e.x - 5.5, e.y - h * 0.5 - 22.5, 11, 4);
      } else chevron(c, e.x, e.y - h * 0.5 - 22, K.col);
      c.globalAlpha = 1;
      KZ.text(K.name, e.x, e.y - h * 0.5 - 6, { size: 9, color: K.col, align: 'center', lw: 3, stroke: '#0d0605' });
      if (e.mod === 'blinde' || e.hp < e.maxHp) {
        const w = Math.max(30, e.w * 0.7),
          y = e.y + h * 0.5 + 6;
        c.fillStyle = '#0d0605';
        c.fillRect(e.x - w / 2 - 1, y - 1, w + 2, 6);
        c.fillStyle = K.col;
        c.fillRect(e.x - w / 2, y, w * Math.max(0, e.hp / e.maxHp), 4);
      }
      c.restore();
    }
  }
  KZ.wrap(
    'drawEnemies',
    'elite',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        drawMarks();
        return r;
      },
  );
})();
