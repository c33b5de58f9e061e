// relics, part 3 of 3: the hooks that make the relics act — the damage multiplier (once per
// hit, on monsters and at the outermost boss door), kill bounties and healing, hits taken
// (the bet, the grudge, the last stand), dash, rockets, loadout, hull pips, coins, the
// boss health rule, and the flow (the forced start, round state, offers after a world boss).
//
// Publishes on KZ.relics: damageMul(e, o) (the factor a player hit gets now). Wraps (parse):
// damageEnemy, killEnemy, rkExplode, dashGo, rlMul, applyLoadout, updatePlayer, updateCoins, newShot;
// (load): hurtPlayer, bossBulletHit, bossRayHit, bossSplash, bossDamagePart, firepower,
// newGame, startRound, roundComplete.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const R = KZ.relics;
  const S = R.state;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const CRIT_MUL = 2.2;
  const MIRROR_WINDOW = 5;
  const MIRROR_RAY = 1.2;

  const fx = () => R.fxOf(G.load);
  const active = () => R.any();
  const clock = () => G.clock || 0;
  const hullFrac = () => (G.p && G.p.maxHp > 0 ? G.p.hp / G.p.maxHp : 1);
  const onScreen = () => {
    let n = 0;
    for (const e of G.enemies) if (!e.dead && e.x > -20 && e.x < (KZ.W || 960) + 20) n++;
    return n;
  };
  const text = (x, y, s, col, size = 13) => {
    if (KZ.fx && fn(KZ.fx.text)) return KZ.fx.text(x, y, s, col, size);
    return null;
  };
  const sfx = (name, gap) => {
    if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play(name, gap);
  };

  // ---------------------------------------------------------------- the damage multiplier
  // o: { boss: true } on a boss door; { ray: true } for a damage without a projectile.
  R.damageMul = function (e, o = {}) {
    if (!active()) return 1;
    const f = fx();
    let m = 1 + num(f.dmg);
    const h = hullFrac();
    if (f.hi && h > 0.8) m *= 1 + f.hi;
    if (f.lo && h < 0.4) m *= 1 + f.lo;
    const boss = !!o.boss;
    const elite = !boss && R.isElite(e);
    if (boss && f.boss) m *= 1 + f.boss;
    if (elite && f.elite) m *= 1 + f.elite;
    if ((boss || elite) && f.be) m *= 1 + f.be;
    if (!boss && f.exec && e && e.maxHp > 0 && e.hp < 0.4 * e.maxHp) m *= 1 + f.exec;
    if (f.combo) m *= 1 + Math.min(num(f.comboMax), f.combo * num(G.combo));
    if (f.start && num(G.roundClock) - num(S.t0) < 10) m *= 1 + f.start;
    if (f.crowd) m *= 1 + Math.min(num(f.crowdMax), f.crowd * onScreen());
    if (f.rage) m *= 1 + Math.min(num(f.rageMax), f.rage * S.hits);
    if (f.rush && clock() < S.rushUntil) m *= 1 + f.rush;
    if (f.mirror && o.ray && clock() - S.dashAt < MIRROR_RAY) m *= f.mirror;
    // A gun's hit rolls its critical chance in the gun-effect layer (with ours added): once.
    const gunHit = KZ.gunfx && fn(KZ.gunfx.gunHit) && KZ.gunfx.gunHit();
    if (f.crit && !gunHit && Math.random() < f.crit) {
      m *= CRIT_MUL;
      R.acted('crit');
      if (e && !boss && Math.random() < 0.5) text(e.x, e.y - 16, 'CRIT !', '#ffd34a');
    }
    return m;
  };
  const inner = () => !!(KZ.gunfx && fn(KZ.gunfx.isInner) && KZ.gunfx.isInner());

  let depth = 0; // inside a door this layer already multiplied
  KZ.wrap(
    'damageEnemy',
    'relics',
    (prev) =>
      function (e, dmg, ...a) {
        if (depth || inner() || !e || e.dead || !(dmg > 0) || KZ.pvOn) return prev.call(this, e, dmg, ...a);
        depth++;
        try {
          return prev.call(this, e, dmg * R.damageMul(e, { ray: !G._srcB }), ...a);
        } finally {
          depth--;
        }
      },
  );
  // On a boss only the outermost of the four doors multiplies; a bullet keeps its own damage.
  const bossDoor = (name, dmgAt) =>
    KZ.wrap(
      name,
      'relics',
      (prev) =>
        function (...a) {
          if (depth || inner() || KZ.pvOn || !active()) return prev.apply(this, a);
          depth++;
          try {
            if (name === 'bossBulletHit') {
              const b = a[0];
              if (!b) return prev.apply(this, a);
              const keep = b.dmg;
              b.dmg = keep * R.damageMul(G.boss, { boss: true });
              try {
                return prev.apply(this, a);
              } finally {
                b.dmg = keep;
              }
            }
            if (num(a[dmgAt]) > 0) a[dmgAt] *= R.damageMul(G.boss, { boss: true, ray: name === 'bossRayHit' });
            return prev.apply(this, a);
          } finally {
            depth--;
          }
        },
      'load',
    );
  bossDoor('bossBulletHit', 0);
  bossDoor('bossRayHit', 3);
  bossDoor('bossSplash', 3);
  bossDoor('bossDamagePart', 1);

  // Mirror: the next projectiles after a dash hit twice as hard.
  KZ.wrap(
    'newShot',
    'relics',
    (prev) =>
      function (...a) {
        const b = prev.apply(this, a);
        if (b && S.mirror > 0 && clock() < S.mirrorT && !KZ.pvOn && active()) {
          const f = fx();
          if (f.mirror) {
            b.dmg *= f.mirror;
            S.mirror--;
            R.acted('miroir');
            text(b.x + 10, b.y - 12, '×' + f.mirror, '#ff8ad8', 12);
          }
        }
        return b;
      },
  );

  // ---------------------------------------------------------------- kills
  KZ.wrap(
    'killEnemy',
    'relics',
    (prev) =>
      function (e, silent, ...a) {
        const was = e && !e.dead;
        const r = prev.call(this, e, silent, ...a);
        if (was && e.dead && !silent && !G.netGuest && !KZ.pvOn && active()) onKill(e);
        return r;
      },
  );
  function onKill(e) {
    const f = fx();
    const diff = G.diff || (KZ.DIFF && KZ.DIFF.normal) || { cash: 1 };
    const val = num(e.bounty) * num(diff.cash || 1) * (fn(KZ.worldCash) ? KZ.worldCash() : 1);
    S.kills++;
    S.streak++;
    let extra = val * num(f.prime);
    if (f.risk && hullFrac() < 0.5) extra += val * f.risk;
    if (f.evil && R.isElite(e)) extra += val * f.evil;
    if (f.pari && S.streak % f.pari === 0) {
      extra += val;
      R.acted('pari');
      text(e.x, e.y - 34, 'PARI ×2 !', '#ff8ad8', 16);
    }
    const v = Math.round(extra);
    if (v > 0) {
      KZ.earn(v);
      G.roundCash = num(G.roundCash) + v;
      if (Math.random() < 0.35) text(e.x, e.y - 22, '+' + v, '#ffe14a', 12);
    }
    if (f.heal && f.healEvery && S.kills % f.healEvery === 0) heal(f.heal, f.healCap, 'healed', 'pansement');
  }
  function heal(frac, cap, key, id) {
    const p = G.p;
    if (!p || p.dead) return;
    const room = Math.max(0, num(cap) * p.maxHp - S[key]);
    const add = Math.min(Math.max(1, frac * p.maxHp), room, p.maxHp - p.hp);
    if (add <= 0) return;
    p.hp += add;
    S[key] += add;
    R.acted(id);
    text(p.x, p.y - 30, '+' + Math.round(add), '#7dff9a', 14);
  }
  /** Rocket hits (called by the rockets for each monster or boss part they hit). */
  R.rocketHit = function () {
    if (!active()) return;
    const f = fx();
    if (!f.rkHeal) return;
    S.rkHits++;
    if (S.rkHits % f.rkHeal === 0) heal(f.rkPct, f.rkCap, 'rkHealed', 'coeur');
  };

  KZ.wrap(
    'rkExplode',
    'relics',
    (prev) =>
      function (...a) {
        const hit = prev.apply(this, a);
        if (!KZ.pvOn && active()) {
          const n = (Array.isArray(hit) ? hit.length : 0) + (G.boss && !G.boss.dead ? 1 : 0);
          for (let i = 0; i < n; i++) R.rocketHit();
        }
        return hit;
      },
  );

  // ---------------------------------------------------------------- hits taken
  KZ.wrap(
    'hurtPlayer',
    'relics',
    (prev) =>
      function (...a) {
        const p = G.p;
        const before = p ? [p.hp, p.hs || 0, !!p.shieldOn, ...shipsAlive()] : null;
        const r = prev.apply(this, a);
        if (!p || !before || !active() || KZ.pvOn) return r;
        const lost = p.hp < before[0] || (p.hs || 0) < before[1] || (before[2] && !p.shieldOn);
        if (!lost) return r;
        const f = fx();
        if (f.pari) {
          if (S.streak >= 3) text(p.x, p.y - 40, 'PARI PERDU', '#ff8ad8', 15);
          S.streak = 0;
        }
        if (f.rage) S.hits = Math.min(S.hits + 1, Math.ceil(num(f.rageMax) / f.rage));
        if (f.last && !S.lastUsed && p.hp <= 0 && p.dead) lastStand(f.last);
        return r;
      },
    'load',
  );
  const shipsAlive = () => (fn(KZ.ships) ? KZ.ships() : [G.p]).map((s) => !!(s && !s.dead));
  function lastStand(frac) {
    const p = G.p;
    S.lastUsed = true;
    R.acted('reserve');
    p.hp = Math.max(1, Math.ceil(p.maxHp * frac));
    for (const s of fn(KZ.ships) ? KZ.ships() : [p]) {
      if (!s) continue;
      s.dead = false;
      s.inv = Math.max(s.inv || 0, 2.6);
    }
    G.deathT = 0;
    if (fn(KZ.hitstop)) KZ.hitstop(0.3);
    G.shake = Math.max(G.shake || 0, 10);
    if (fn(KZ.pushFx))
      for (let i = 0; i < 10; i++)
        KZ.pushFx('spark', p.x, p.y, Math.cos(i) * 240, Math.sin(i) * 240, 0.5, 6, '#7dff9a');
    sfx('shield');
    sfx('fanfare', 0.3);
    if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner("RÉSERVE D'URGENCE !", '#7dff9a', 2.2, 'ta coque tient à 15 %');
  }

  // ---------------------------------------------------------------- dash, rockets, loadout
  KZ.wrap(
    'dashGo',
    'relics',
    (prev) =>
      function (ship, ...a) {
        const r = prev.call(this, ship, ...a);
        if (!ship || !active()) return r;
        const f = fx();
        if (f.dash && ship.dashCD > 0) {
          ship.dashCD *= Math.max(0, 1 - f.dash);
          ship.dashCD0 = ship.dashCD;
        }
        if (f.mirror && ship === G.p) {
          S.mirror = Math.round(num(f.mirrorShots));
          S.mirrorT = clock() + MIRROR_WINDOW;
          S.dashAt = clock();
        }
        return r;
      },
  );
  KZ.wrap(
    'rlMul',
    'relics',
    (prev) =>
      function (...a) {
        const base = prev.apply(this, a);
        if (!active()) return base;
        return base * Math.max(0, 1 - num(fx().rl));
      },
  );
  KZ.wrap(
    'applyLoadout',
    'relics',
    (prev) =>
      function (...a) {
        const p = G.p;
        const old = p ? p.maxHp || 0 : 0,
          hp0 = p ? p.hp : 0;
        const r = prev.apply(this, a);
        if (!p || !active()) return r;
        const f = fx();
        if (f.spd) p.spd = (p.spd || 1) * (1 + f.spd);
        if (f.hp) {
          const max = Math.round(p.maxHp * (1 + f.hp));
          p.maxHp = max;
          p.hp = hp0 > 0 ? Math.min(max, hp0 + Math.max(0, max - old)) : max;
        }
        if (f.hsAdd) {
          p.hsMax = (p.hsMax || 0) + f.hsAdd;
          p.hs = p.hsMax;
        }
        return r;
      },
  );
  let jumpWait = -1; // seconds until a world-jump run receives its relics
  KZ.wrap(
    'updatePlayer',
    'relics',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        const p = G.p;
        if (jumpWait >= 0 && dt > 0) {
          jumpWait -= dt;
          if (jumpWait < 0) R.jumpGrant();
        }
        if (p && dt > 0 && active()) {
          const f = fx();
          if (f.hsRate && p.hs < p.hsMax && !p.dead) p.hsT = (p.hsT || 0) + dt * f.hsRate;
        }
        return r;
      },
  );
  KZ.wrap(
    'updateCoins',
    'relics',
    (prev) =>
      function (dt, ...a) {
        const on = active();
        const f = on ? fx() : null;
        if (f && f.mag > 0 && fn(KZ.nearestShip)) {
          for (const c of G.coins) {
            if (c.dead || c.pull) continue;
            const s = KZ.nearestShip(c.x, c.y);
            if (!s || s.dead) continue;
            const L = KZ.loadOf(s);
            const reach = (L.magnet ? 250 : 75) + f.mag;
            if (KZ.dist2(c.x, c.y, s.x, s.y) < reach * reach) c.pull = true;
          }
        }
        const n0 = G.stats ? G.stats.coins : 0;
        const r = prev.call(this, dt, ...a);
        if (f && f.rush && G.stats && G.stats.coins > n0) S.rushUntil = clock() + num(f.rushT || 3);
        return r;
      },
  );
  KZ.wrap(
    'firepower',
    'relics',
    (prev) =>
      function (...a) {
        const base = prev.apply(this, a);
        return active() ? base * R.powerOf(fx()) : base;
      },
    'load',
  );

  // ---------------------------------------------------------------- flow
  KZ.wrap(
    'newGame',
    'relics',
    (prev) =>
      function (diffKey, keep, ...a) {
        const r = prev.call(this, diffKey, keep, ...a);
        G.relicForced = false;
        if (keep && G.load) delete G.load.rld; // a New Game + lets every world offer again
        const asked = KZ.params && KZ.params.get('relic');
        if (asked && G.load) {
          const ids = [];
          for (const id of String(asked).split(','))
            if (R.BYID[id.trim()] && !ids.includes(id.trim())) ids.push(id.trim());
          if (ids.length) {
            G.load.relics = ids.slice(0, 40);
            G.relicForced = true;
            R.clearCache();
            if (fn(KZ.applyLoadout)) KZ.applyLoadout();
            if (G.p) G.p.hp = G.p.maxHp;
          }
        }
        R.resetRound();
        return r;
      },
    'load',
  );
  KZ.wrap(
    'startRound',
    'relics',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        R.resetRound();
        if (G.jump && !G.jump.relicsDone) jumpWait = G.round === 0 ? 3 : 1.2;
        return r;
      },
    'load',
  );
  // Which offer a completed round makes: the Immense's, the Collector's, or a world boss's.
  function roundKind() {
    const w = G.wave || {};
    const id = String(w.special || w.bossId || (G.lastBoss && G.lastBoss.id) || '');
    if (/immense/.test(id)) return 'i';
    if (/collect/.test(id)) return 'c';
    return 'w';
  }
  KZ.wrap(
    'roundComplete',
    'relics',
    (prev) =>
      function (...a) {
        const last = (KZ.ROUNDS_PER_PLANET || 4) - 1;
        const bossRound = G.round === last;
        const kind = roundKind();
        const world = G.planet ? G.planet.id : String(G.planetIdx || 0);
        const wasEnd = G.state === 'roundEnd';
        const r = prev.apply(this, a);
        if (wasEnd || G.state !== 'roundEnd' || !R.real()) return r;
        if (kind === 'c' || ((kind === 'i' || bossRound) && !G.victoryPending)) R.queue(kind, world);
        return r;
      },
    'load',
  );
})();
