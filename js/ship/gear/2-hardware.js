// gear, part 2 of 3: the hardware that acts by itself, each update, for every local ship
// that carries it: wake mines, the deck gun, the second ship's combat drone (the gadget
// layer flies the first ship's), the warning radar's marks and the plate's return.
//
// Publishes: KZ.updateGear(dt) (the main loop runs it once per update after the ship; the
// other gear modules wrap it), KZ.gearShips() (the ships whose gear runs here),
// KZ.gearSync() (starts the gear's new round when the round clock went back),
// KZ.gearMines(ship), KZ.radarMarks (the marks of this update). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const { clamp, rand } = KZ;
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;

  // Local ships only: the online friend's hardware runs on the friend's machine, and an
  // online guest's on the host.
  KZ.gearShips = () => (G.netGuest ? [] : KZ.ships().filter((s) => s && !s.remote));

  // A new round shows as the round clock going back. Checked before anything of the gear
  // acts in an update (an active used in the first update of a round belongs to that round).
  let lastClock = Infinity;
  KZ.gearSync = function () {
    if ((G.roundClock || 0) < lastClock) KZ.gearNewRound();
    lastClock = G.roundClock || 0;
  };
  KZ.updateGear = function (dt) {
    KZ.gearSync();
    KZ.radarMarks.length = 0;
    for (const s of KZ.gearShips()) {
      const L = KZ.loadOf(s),
        g = KZ.gearOf(s);
      if (s.shieldOn && !g.plate && L.shield) plateBack(s);
      g.plate = !!s.shieldOn;
      if (s.dead) continue;
      if (L.orbes) mines(s, g, dt);
      if (L.bobine) deckGun(s, g, dt);
      if (L.drone && s !== G.p) drone(s, g, dt);
      if (L.radar) radar(s);
    }
    shells(dt);
  };

  function plateBack(s) {
    for (let i = 0; i < 4; i++) KZ.fx.spark(s.x + s.w * 0.3, s.y + rand(-8, 8), '#dfe8f0');
    KZ.pushFx('ring', s.x + s.w * 0.3, s.y, 0, 0, 0.2, 18, '#dfe8f0');
  }

  // ---------------------------------------------------------------- wake mines
  KZ.gearMines = (s) => G.pb.filter((b) => !b.dead && b.kind === 'mine' && b.owner === s);
  function mines(s, g, dt) {
    const M = KZ.eqCfg.MINE;
    if (g.mineT === null) g.mineT = M.first;
    g.mineT -= dt;
    if (g.mineT > 0) return;
    if (KZ.gearMines(s).length >= M.max) {
      g.mineT = M.retry;
      return;
    }
    g.mineT = M.every;
    const b = KZ.newShot(s.x - 0.42 * s.w, clamp(s.y + 6, 60, KZ.GROUND - 16), -150, (s.vy || 0) * 0.2, M.dmg, 'mine');
    Object.assign(b, { r: 9, life: M.life, max: M.life, noHit: true, owner: s, pierce: 99 });
    sfx('click', 0.1, 0.7);
  }
  function mineStep(b, dt) {
    const M = KZ.eqCfg.MINE;
    b.vx += (-14 - b.vx) * Math.min(1, 3 * dt);
    b.vy *= Math.pow(0.15, dt);
    if (b.age < M.arm) return;
    let go = G.boss && fn(KZ.bossPointHit) && KZ.bossPointHit(b.x, b.y, M.boss);
    if (!go)
      for (const e of G.enemies) {
        if (e.dead || e.ghost || e.buried) continue;
        const rr = M.trigger + (e.rad || 0);
        if (KZ.dist2(b.x, b.y, e.x, e.y) < rr * rr) {
          go = true;
          break;
        }
      }
    if (!go) return;
    b.dead = true;
    KZ.gearBlast(b.x, b.y, M.R, M.dmg, { size: 1, shake: 5, sfx: 'boom', col: '#9ff4ff' });
  }

  // ---------------------------------------------------------------- deck gun
  function deckTarget(s) {
    const D = KZ.eqCfg.DECK;
    let best = null,
      bd = D.range * D.range;
    for (const e of G.enemies) {
      if (e.dead || e.ghost || e.buried) continue;
      if (e.x < s.x + 30 || e.x > KZ.W + 10) continue;
      const d = KZ.dist2(s.x, s.y, e.x, e.y);
      if (d < bd) {
        bd = d;
        best = e;
      }
    }
    if (best) return best;
    if (G.boss && fn(KZ.bossNearestPart)) {
      const part = KZ.bossNearestPart(s.x, s.y, D.range);
      if (part && part.x > s.x) return part;
    }
    return null;
  }
  function deckGun(s, g, dt) {
    const D = KZ.eqCfg.DECK;
    if (g.deckT === null) g.deckT = D.first;
    g.deckT -= dt;
    if (g.deckT > 0) return;
    const tg = deckTarget(s);
    if (!tg) {
      g.deckT = D.retry;
      return;
    }
    g.deckT = D.every;
    const x = s.x + s.w * 0.05,
      y = s.y - s.w * 0.24;
    const a = Math.atan2(tg.y - y, tg.x - x);
    const b = KZ.newShot(x, y, Math.cos(a) * D.speed, Math.sin(a) * D.speed, D.dmg, 'deckshell');
    Object.assign(b, { r: 6, life: D.life, max: D.life, noHit: true, owner: s, pierce: 99, boom: D.dmg });
    g.deckA = a;
    g.deckKick = 1;
    KZ.pushFx('star', x + Math.cos(a) * 14, y + Math.sin(a) * 14, 0, 0, 0.08, 14, '#fff3c4');
    if (fn(KZ.casing)) KZ.casing(x, y, s);
    else KZ.pushFx('debris', x - 4, y, rand(-120, -40), rand(-240, -140), 0.6, 3, '#d9a45b');
    shake(3);
    sfx('heavy', 0.1);
  }
  function shellStep(b) {
    let hit = G.boss && fn(KZ.bossPointHit) && KZ.bossPointHit(b.x, b.y, 8);
    if (!hit)
      for (const e of G.enemies) {
        if (e.dead || e.ghost || e.buried) continue;
        const rr = b.r + 8 + (e.rad || 0);
        if (KZ.dist2(b.x, b.y, e.x, e.y) < rr * rr) {
          hit = true;
          break;
        }
      }
    if (!hit) return;
    b.dead = true;
    KZ.gearBlast(b.x, b.y, KZ.eqCfg.DECK.R, b.boom, { size: 0.7, col: '#ffd08a', sfx: 'boom' });
  }
  function shells(dt) {
    for (const b of G.pb) {
      if (b.dead) continue;
      if (b.kind === 'mine') mineStep(b, dt);
      else if (b.kind === 'deckshell') shellStep(b);
    }
  }

  // ---------------------------------------------------------------- second ship's drone
  function drone(s, g, dt) {
    const D = KZ.eqCfg.DRONE,
      d = g.drone;
    d.a += D.spin * dt;
    d.x = s.x + Math.cos(d.a) * D.rx;
    d.y = s.y + Math.sin(d.a) * D.ry;
    d.cd -= dt;
    if (s.shot !== d.shot) {
      d.shot = s.shot;
      if (d.cd <= 0) {
        d.cd = D.every;
        const b = KZ.newShot(d.x, d.y, D.speed, 0, D.dmg, 'tracer');
        b.r = 3;
        b.life = b.max = 1;
      }
    }
  }

  // ---------------------------------------------------------------- warning radar
  KZ.radarMarks = [];
  function radar(s) {
    const R = KZ.eqCfg.RADAR;
    let n = 0;
    for (const b of G.eb) {
      if (n >= R.max) break;
      if (b.dead || !(b.vx < -R.vx) || b.x <= s.x || b.x > KZ.W || b.y < 0 || b.y > KZ.H) continue;
      if (Math.hypot(b.vx, b.vy) < R.speed) continue;
      const t = (b.x - s.x) / -b.vx;
      if (t > R.ahead) continue;
      const cy = b.y + b.vy * t + 0.5 * (b.grav || 0) * t * t;
      if (Math.abs(cy - s.y) > 0.3 * s.w + (b.r || 0) + R.pad) continue;
      KZ.radarMarks.push({ x: b.x, y: b.y, cx: s.x, cy, k: 1 - t / R.ahead, ship: s });
      n++;
    }
  }
})();
