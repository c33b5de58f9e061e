// rk, second part: the rockets' rules. Launch, flight and guidance (the rapace's second
// pass, the shaped charge hunting armoured monsters), collisions, the detonation of each
// kind with the shared explosion damage, the three markers (napalm pool, fuel cloud,
// parachute flare) and the perks: paint mark, jam with its immunity, support refill, flash
// stun and the shaped charge's armour piercing. Perk cooldowns run on the rockets' own game
// clock (advanced by the rocket update, never in the shop's preview, where perks always fire).
//
// Publishes: KZ.RK_FLIGHT (per id), KZ.RK (effect constants), KZ.rkExplode, KZ.rkArmoured, KZ.rkPaint, KZ.rkJam, KZ.rkJamTick,
// KZ.rkSupport, KZ.rkClock.
// Wraps: KZ.launchRocket (parse: launches every rocket of the flight table; an unknown id
// falls through), KZ.updateRockets (parse: flight, markers, perk clock, particles),
// KZ.damageEnemy (parse: the paint bonus), KZ.arsenalDt (parse: the jam countdown),
// KZ.smart (parse: a jammed creature's attack code does not run), KZ.bossBulletHit,
// KZ.bossRayHit, KZ.bossSplash, KZ.bossDamagePart (load: × 1.1 on a painted boss).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const rand = (a, b) => a + Math.random() * (b - a);
  const low = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : false);
  const ground = () => KZ.GROUND || 506;
  const FX = () => KZ.rkFx;
  const snd = (n) => KZ.rkSound(n);
  const shake = KZ.shakeAtLeast;

  // v0 / vmax / acc px/s, turn rad/s, contact px, fuse s, kick, shake, exhaust burst, trail s
  const row = (v0, vmax, acc, turn, contact, life, kick, shk, ex, trail, snd, o) =>
    Object.freeze(Object.assign({ v0, vmax, acc, turn, contact, life, kick, shake: shk, ex, trail, snd }, o || {}));
  KZ.RK_FLIGHT = Object.freeze({
    frelon: row(300, 940, 1900, 0, 9, 3, 4, 5, 1, 0.03, 'rkt', { trailCol: '#c8ccd4' }),
    chercheuse: row(330, 690, 950, 6.8, 9, 4, 3, 3, 0.8, 0.028, 'msl', { guided: true, trailCol: '#c8ccd4' }),
    rapace: row(380, 730, 1200, 3.7, 9, 5, 3, 3, 0.8, 0.028, 'msl', { turn2: 8.6, trailCol: '#c8ccd4' }),
    essaim: row(150, 360, 300, 0, 16, 4.5, 9, 9, 1.9, 0.02, 'tpd', { trailCol: '#3a3438' }),
    grappe: row(250, 560, 520, 0, 13, 1.05, 6, 6, 1.4, 0.03, 'thermo', { trailCol: '#9a9ca4' }),
    infirmiere: row(300, 590, 800, 4.6, 9, 4, 2, 2, 0.7, 0.03, 'sup', { guided: true, trailCol: '#e8f6d8' }),
    givre: row(280, 740, 1500, 0, 10, 3, 5, 5, 1.1, 0.03, 'nap', { trailCol: '#3a3438', ember: true }),
    iem: row(380, 640, 900, 0, 9, 0.86, 3, 3, 0.8, 0.04, 'flash', { trailCol: null }),
    tonnerre: row(330, 690, 950, 5.2, 9, 1.8, 3, 3, 0.8, 0.03, 'strike', { guided: true, trailCol: '#e8402a' }),
    marquage: row(320, 760, 1100, 3.0, 9, 3.2, 2, 2, 0.7, 0.03, 'mrk', { guided: true, trailCol: '#ffe14a' }),
    brouilleuse: row(340, 680, 950, 3.4, 9, 3.4, 2, 2, 0.7, 0.03, 'jam', {
      guided: true,
      trailCol: '#7fa8ff',
      ember: true,
    }),
    perforant: row(430, 1100, 2600, 2.8, 8, 2.6, 4, 4, 0.9, 0.022, 'prf', { guided: true, trailCol: '#f4f8ff' }),
  });
  const RK = (KZ.RK = Object.freeze({
    napalmR: 105,
    napalmT: 3,
    napalmEnd: 3.4,
    napalmTick: 0.25,
    napalmK: 0.26,
    cloudT: 0.42,
    flareT: 1.2,
    flareWhistle: 0.55,
    flareSink: 16,
    paintT: 4,
    paintMul: 1.25,
    paintBoss: 1.1,
    paintTextGap: 0.7,
    jamT: 2.4,
    jamImm: 1.6,
    jamHold: 0.5,
    prfArmour: 2.2,
    prfBoss: 1.3,
    supportCd: 4,
    flashCd: 6,
    stunT: 0.8,
  }));

  // ---------------------------------------------------------------- the game clock of perks
  let clock = 0;
  const next = { support: 0, flash: 0 };
  KZ.rkClock = () => clock;
  const ready = (perk) => KZ.pvOn || clock >= next[perk];
  const spend = (perk, cd) => {
    if (!KZ.pvOn) next[perk] = clock + cd;
  };

  // ---------------------------------------------------------------- who is what
  KZ.rkArmoured = function (e) {
    if (!e || !e.d) return false;
    return !!(KZ.isElite(e) || e.sph > 0 || e.shielded > 0 || e.d.shield || e.d.tank);
  };
  const liveMonster = (e) => e && !e.dead && G.enemies.includes(e);
  const onScreen = (x, y) => x >= 0 && x <= KZ.W && y >= 0 && y <= KZ.H;
  const bossOn = () => !!(G.boss && !G.boss.dead && !G.boss.entering);
  const partAlive = (p) => p && !p.dead && !p.destroyed && !(p.hp <= 0);
  const bossPart = (x, y, reach) => (bossOn() && fn(KZ.bossNearestPart) ? KZ.bossNearestPart(x, y, reach) : null);

  function chooseTarget(r, fl) {
    if (r.kind === 'perforant') {
      let best = null,
        bd = 620;
      for (const e of G.enemies) {
        if (e.dead || e.buried || !KZ.rkArmoured(e) || e.x < r.x - 20 || e.x > KZ.W - 10) continue;
        const d = Math.hypot(e.x - r.x, e.y - r.y);
        if (d < bd) {
          bd = d;
          best = e;
        }
      }
      if (best) return best;
    }
    let best = null,
      bd = Infinity;
    for (const e of G.enemies) {
      if (e.dead || e.buried || e.x < r.x - 40 || !onScreen(e.x, e.y)) continue;
      const d = (e.x - r.x) ** 2 + (e.y - r.y) ** 2;
      if (d < bd) {
        bd = d;
        best = e;
      }
    }
    if (best) return best;
    const part = bossPart(r.x, r.y, 2000);
    return part ? { part } : null;
  }
  const targetAlive = (tg) => (tg ? (tg.part ? bossOn() && partAlive(tg.part) : liveMonster(tg)) : false);
  const targetPt = (tg) => (tg.part ? tg.part : tg);

  function turnToward(a, want, max) {
    let d = want - a;
    while (d > Math.PI) d -= TAU;
    while (d < -Math.PI) d += TAU;
    return a + clamp(d, -max, max);
  }

  // ---------------------------------------------------------------- launch
  // A rocket this module does not know (no catalogue card or no flight row) goes to the
  // previous launcher, which launches nothing.
  function launch(prev, self, args) {
    let ship = args[0];
    if (G.netGuest) {
      G.rkAsk = (G.rkAsk || 0) + 1; // the host launches it
      return null;
    }
    ship = ship || G.p;
    if (!ship) return null;
    const id = KZ.loadOf(ship).rocket;
    const card = (KZ.ROCKETS || []).find((r) => r.id === id);
    const fl = KZ.RK_FLIGHT[id];
    if (!card || !fl || id === 'none') {
      prev.apply(self, args);
      return null;
    }
    const r = {
      x: ship.x + 10,
      y: ship.y + 14,
      vx: fl.v0,
      vy: 0,
      t: 0,
      kind: id,
      dmg: card.dmg * (G.dmgMul || 1),
      R: card.R,
      perk: card.perk || null,
      tg: null,
      sp: fl.v0,
      trT: 0,
      pass2: false,
      own: ship,
      dead: false,
    };
    G.rockets.push(r);
    exhaust(r, fl, ship);
    return r;
  }
  KZ.wrap(
    'launchRocket',
    'rk',
    (prev) =>
      function (...a) {
        return launch(prev, this, a);
      },
  );

  function exhaust(r, fl, ship) {
    const F = FX();
    const s = fl.ex;
    for (let i = 0; i < Math.round(6 * s); i++)
      F.add('smoke', r.x - 8, r.y + rand(-4, 4), {
        s: rand(5, 9) * Math.sqrt(s),
        dur: rand(0.4, 0.8),
        vx: -rand(80, 220),
        vy: rand(-40, 40),
        col: '#8a8e96',
      });
    for (let i = 0; i < Math.round(7 * s); i++)
      F.add('ember', r.x - 6, r.y, {
        s: rand(1.5, 2.6),
        dur: rand(0.2, 0.45),
        vx: -rand(120, 320),
        vy: rand(-90, 90),
        col: '#ffd27a',
      });
    F.add('flash', r.x - 4, r.y, { s: 24 + 12 * s, dur: 0.08, pal: F.PAL.fire });
    if (ship.y > ground() - 70)
      for (let i = 0; i < 4; i++)
        F.add('smoke', r.x + rand(-30, 10), ground() - 4, {
          s: rand(6, 10),
          dur: 0.6,
          vx: rand(-120, 60),
          vy: -rand(10, 40),
          col: '#7a6a5a',
        });
    shake(fl.shake);
    const feel = KZ.feel;
    if (feel && ship === G.p) {
      feel.kick = Math.min(9, (feel.kick || 0) + fl.kick);
      feel.mf = { x: r.x, y: r.y, t: 0.05, s: 8 + 4 * s };
    }
    if (KZ.light && fn(KZ.light.add) && !KZ.pvOn) KZ.light.add(r.x, r.y, 60 + 20 * s, 'fire', 0.6, 0.1, 1);
    snd('l_' + fl.snd);
  }

  // ---------------------------------------------------------------- explosion damage
  // Every live monster whose distance d to the point is below R + its radius takes
  // dmg × mul(e) × (1 − fall × clamp((d − radius) / R, 0, 1)); a boss takes a splash of
  // radius bossR (0.75 R) with dmg × bossMul. Returns the monsters hit.
  KZ.rkExplode = function (x, y, R, dmg, fall, o = {}) {
    const hit = [];
    const list = G.enemies.slice();
    for (const e of list) {
      if (e.dead || e.buried) continue;
      const rad = e.rad || 0;
      const d = Math.hypot(e.x - x, e.y - y);
      if (d >= R + rad) continue;
      const k = 1 - fall * clamp((d - rad) / R, 0, 1);
      const m = o.mul ? o.mul(e) : 1;
      KZ.damageEnemy(e, dmg * m * k, x, y);
      hit.push(e);
      if (m > 1 && KZ.pvOn) KZ.fx.text(e.x, e.y - 26, '×' + String(m).replace('.', ','), '#ffe8b0', 14);
    }
    if (bossOn() && fn(KZ.bossSplash))
      KZ.bossSplash(x, y, o.bossR !== undefined ? o.bossR : 0.75 * R, dmg * (o.bossMul || 1));
    return hit;
  };

  // ---------------------------------------------------------------- perks
  KZ.rkPaint = function (e) {
    if (!e || e.dead) return;
    e.rkMark = RK.paintT;
    e.rkMark0 = RK.paintT;
  };
  // True when the monster was jammed now: never while jammed or immune.
  KZ.rkJam = function (e) {
    if (!e || e.dead || e.jamT > 0 || e.jamImm > 0) return false;
    e.jamT = RK.jamT;
    e.charge = 0;
    e.tele = 0;
    hold(e);
    return true;
  };
  function hold(e) {
    for (const k of ['fireT', 'fireT2', 'shotT', 'atkT'])
      if (typeof e[k] === 'number' && e[k] < RK.jamHold) e[k] = RK.jamHold;
    if (typeof e.hopT === 'number' && e.hopT < RK.jamHold) e.hopT = RK.jamHold;
    if (e.d && e.d.ai === 'popper') e.shot = true;
  }
  KZ.rkJamTick = function (e, dt) {
    if (e.jamT > 0) {
      e.jamT -= dt;
      hold(e);
      if (e.jamT <= 0) {
        e.jamT = 0;
        e.jamImm = RK.jamImm;
      }
    } else if (e.jamImm > 0) e.jamImm = Math.max(0, e.jamImm - dt);
  };

  // The support rocket refills what its ship is missing: hull, a shield pip or else a spent
  // plate, and a cooling dash. Nothing missing spends nothing. `ship` is the rocket's own.
  KZ.rkSupport = function (ship, hits) {
    if (!ship || ship.dead || !(hits > 0)) return false;
    const hull = G.p && ship === G.p2 ? G.p : ship; // the hull's points live on the first ship
    const L = KZ.loadOf(ship);
    const needHp = hull.hp < hull.maxHp;
    const needPip = (ship.hsMax || 0) > 0 && ship.hs < ship.hsMax;
    const needPlate = !needPip && !!L.shield && !ship.shieldOn;
    const needDash = ship.dashCD > 0.15;
    if (!needHp && !needPip && !needPlate && !needDash) return false;
    if (!ready('support')) return false;
    spend('support', RK.supportCd);
    if (needHp) {
      const n = Math.min(9, 3 * hits, hull.maxHp - hull.hp);
      hull.hp = Math.min(hull.maxHp, hull.hp + n);
      KZ.fx.text(ship.x, ship.y - 34, '+' + Math.round(n) + ' PV', '#7dff5a', 18);
      for (let i = 0; i < 4; i++)
        FX().add('plus', ship.x + rand(-22, 22), ship.y + rand(-16, 10), {
          s: rand(4, 6),
          dur: 0.8,
          vy: -rand(30, 60),
        });
    }
    if (needPip) {
      ship.hs++;
      KZ.fx.text(ship.x, ship.y - 52, 'BOUCLIER +1', '#9ff4ff', 15);
    } else if (needPlate) {
      ship.shieldOn = true;
      ship.shieldT = 0;
      KZ.fx.text(ship.x, ship.y - 52, 'PLAQUE REMISE', '#dfe8f0', 15);
    }
    if (needDash) {
      ship.dashCD = 0;
      KZ.fx.text(ship.x, ship.y - 68, 'DASH PRÊT', '#7fe3ff', 15);
    }
    if (!KZ.pvOn && KZ.audio && fn(KZ.audio.play)) KZ.audio.play('shield', 0.2);
    return true;
  };

  // ---------------------------------------------------------------- detonations
  function detonate(r) {
    r.dead = true;
    const x = r.x,
      y = Math.min(r.y, ground() - 5);
    const F = FX(),
      P = F.PAL;
    switch (r.kind) {
      case 'essaim':
        KZ.rkExplode(x, y, r.R, r.dmg, 0.22);
        F.burst(x, y, r.R, P.fire, { lobes: 4, shake: 15, flash: 1.6, ring: 1.5 });
        snd('b_tpd');
        break;
      case 'grappe':
        zone('z_thermo', x, y, r);
        snd('suction');
        KZ.fx.text(x, y - 30, '!', '#ffb12e', 22);
        break;
      case 'infirmiere': {
        const hits = KZ.rkExplode(x, y, r.R, r.dmg, 0.2);
        F.burst(x, y, r.R * 0.8, P.support, { lobes: 3, shake: 3, soft: true });
        snd('b_sup');
        KZ.rkSupport(r.own && !r.own.dead ? r.own : G.p, hits.length);
        break;
      }
      case 'marquage': {
        const hits = KZ.rkExplode(x, y, r.R, r.dmg, 0.3);
        for (const e of hits) KZ.rkPaint(e);
        const part = bossPart(x, y, 0.75 * r.R);
        if (part && G.boss) G.boss.rkMark = RK.paintT;
        F.burst(x, y, r.R * 0.7, P.mark, { lobes: 3, shake: 4 });
        F.add('ring', x, y, { s: r.R * 1.2, dur: 0.35, col: '#ffffff' });
        snd('b_mrk');
        break;
      }
      case 'brouilleuse': {
        KZ.rkExplode(x, y, 60, r.dmg, 0.3);
        for (const e of G.enemies) if (!e.dead && Math.hypot(e.x - x, e.y - y) < r.R + (e.rad || 0)) KZ.rkJam(e);
        F.burst(x, y, 60, P.jam, { lobes: 3, shake: 4, soft: true });
        F.add('ring', x, y, { s: r.R, dur: 0.4, col: '#7fa8ff' });
        F.add('ring', x, y, { s: r.R * 1.3, dur: 0.5, col: '#e4f0ff' });
        snd('b_jam');
        break;
      }
      case 'perforant': {
        KZ.rkExplode(x, y, r.R, r.dmg, 0.25, {
          mul: (e) => (KZ.rkArmoured(e) ? RK.prfArmour : 1),
          bossMul: RK.prfBoss,
          bossR: r.R,
        });
        F.burst(x, y, r.R, P.prf, { lobes: 3, shake: 6 });
        F.add('jet', x, y, { s: 70, dur: 0.2, a: Math.atan2(r.vy, r.vx) });
        snd('b_prf');
        break;
      }
      case 'givre':
        KZ.rkExplode(x, y, r.R, r.dmg, 0.2);
        F.burst(x, y, r.R, P.napalm, { lobes: 3, shake: 6 });
        zone('z_napalm', x, Math.max(y, ground() - 24), r);
        snd('b_nap');
        break;
      case 'iem': {
        KZ.rkExplode(x, y, 90, r.dmg, 0.2);
        const strong = ready('flash');
        if (strong) {
          spend('flash', RK.flashCd);
          for (const e of G.enemies)
            if (!e.dead && Math.hypot(e.x - x, e.y - y) < r.R + (e.rad || 0))
              e.stunT = Math.max(e.stunT || 0, RK.stunT);
          F.burst(x, y, 90, P.flash, { lobes: 3, shake: 6, flash: 2.4 });
          F.add('ring', x, y, { s: r.R, dur: 0.35, col: '#f4f8ff' });
          if (KZ.light && fn(KZ.light.add)) KZ.light.add(x, y, 2 * r.R, 'flash', 1, 0.25, 1);
        } else F.burst(x, y, 90, P.flash, { lobes: 2, shake: 3 });
        snd('b_flash');
        break;
      }
      case 'tonnerre':
        zone('z_flare', x, y, r);
        snd('b_strike');
        break;
      default:
        KZ.rkExplode(x, y, r.R, r.dmg, 0.3);
        F.burst(x, y, r.R, P.fire, { lobes: 3, shake: 8 });
        snd('b_rkt');
        break;
    }
  }

  // ---------------------------------------------------------------- markers
  function zone(kind, x, y, r) {
    G.rockets.push({
      zone: true,
      kind,
      x,
      y,
      vx: 0,
      vy: kind === 'z_flare' ? RK.flareSink : 0,
      t: 0,
      dmg: r.dmg,
      R: r.R,
      tick: 0,
      src: r.kind,
      dead: false,
    });
  }
  function updateZone(z, dt) {
    z.t += dt;
    z.x += z.vx * dt;
    z.y += z.vy * dt;
    const F = FX(),
      P = F.PAL;
    if (z.kind === 'z_napalm') {
      if (z.t < RK.napalmT) {
        z.tick -= dt;
        if (z.tick <= 0) {
          z.tick += RK.napalmTick;
          const dmg = RK.napalmK * z.dmg;
          let any = false;
          for (const e of G.enemies.slice()) {
            if (e.dead || e.buried) continue;
            if (Math.hypot(e.x - z.x, e.y - z.y) < RK.napalmR + 0.6 * (e.rad || 0)) {
              KZ.damageEnemy(e, dmg, e.x, e.y);
              any = true;
            }
          }
          if (bossOn() && fn(KZ.bossSplash)) KZ.bossSplash(z.x, z.y, RK.napalmR * 0.55, dmg);
          snd('crackle');
          if (any) shake(1);
        }
        if (Math.random() < (low() ? 0.25 : 0.6))
          F.add('ember', z.x + rand(-RK.napalmR, RK.napalmR) * 0.8, z.y - rand(0, 10), {
            s: rand(1.6, 3),
            dur: rand(0.4, 0.8),
            vx: rand(-30, 30),
            vy: -rand(120, 260),
            col: P.napalm[rand(0, 1) < 0.5 ? 1 : 2],
          });
        if (Math.random() < 0.2)
          F.add('smoke', z.x + rand(-80, 80), z.y - 10, {
            s: rand(10, 16),
            dur: rand(0.8, 1.3),
            vx: rand(-20, 20),
            vy: -rand(40, 80),
            col: '#2a2426',
          });
      }
      if (z.t >= RK.napalmEnd) z.dead = true;
    } else if (z.kind === 'z_thermo') {
      if (z.t >= RK.cloudT) {
        z.dead = true;
        KZ.rkExplode(z.x, z.y, z.R, z.dmg, 0.25);
        F.burst(z.x, z.y, z.R, P.fire, { lobes: 5, shake: 14 });
        F.add('fire', z.x, z.y, { s: 1.1 * z.R, dur: 0.7, pal: P.fire });
        snd('b_thermo');
      }
    } else if (z.kind === 'z_flare') {
      if (!z.whistled && z.t >= RK.flareWhistle) {
        z.whistled = true;
        snd('whistle');
      }
      if (z.t >= RK.flareT) {
        z.dead = true;
        const y = Math.min(z.y, ground() - 5);
        KZ.rkExplode(z.x, y, z.R, z.dmg, 0.22);
        F.burst(z.x, y, z.R, P.fire, { lobes: 4, shake: 15, flash: 1.4 });
        snd('b_tpd');
      }
    } else z.dead = true;
  }

  // ---------------------------------------------------------------- flight
  function fly(r, fl, dt) {
    r.t += dt;
    r.sp = Math.min(fl.vmax, r.sp + fl.acc * dt);
    let a = Math.atan2(r.vy, r.vx);
    if ((fl.guided && r.t > 0.14) || (r.kind === 'rapace' && r.t > 0.12)) {
      if (!targetAlive(r.tg)) r.tg = chooseTarget(r, fl);
      if (r.tg) {
        const p = targetPt(r.tg);
        if (r.kind === 'rapace' && !r.pass2 && (r.x > p.x + 40 || r.x > KZ.W - 26)) {
          r.pass2 = true;
          snd('rk_pass');
        }
        const turn = r.pass2 ? fl.turn2 : fl.turn;
        a = turnToward(a, Math.atan2(p.y - r.y, p.x - r.x), turn * dt);
        if (r.kind === 'tonnerre' && Math.hypot(p.x - r.x, p.y - r.y) < 26) {
          detonate(r);
          return;
        }
      } else if (r.kind === 'rapace' && !r.pass2 && r.x > KZ.W - 26) {
        r.pass2 = true;
        snd('rk_pass');
      } else if (r.kind === 'rapace' && r.pass2) a = turnToward(a, Math.PI, fl.turn2 * dt);
    }
    r.vx = Math.cos(a) * r.sp;
    r.vy = Math.sin(a) * r.sp;
    const dist = r.sp * dt;
    const n = clamp(Math.ceil(dist / 14), 1, 5);
    for (let i = 0; i < n; i++) {
      r.x += (r.vx * dt) / n;
      r.y += (r.vy * dt) / n;
      if (collides(r, fl)) {
        detonate(r);
        return;
      }
    }
    r.trT -= dt;
    if (r.trT <= 0 && fl.trailCol) {
      r.trT = fl.trail * (low() ? 2 : 1);
      const bx = r.x - Math.cos(a) * 22,
        by = r.y - Math.sin(a) * 22;
      FX().add('smoke', bx, by, {
        s: rand(4, 6),
        dur: rand(0.35, 0.6),
        vx: rand(-20, 20),
        vy: rand(-24, 4),
        col: fl.trailCol,
      });
      if (fl.ember)
        FX().add('ember', bx, by, {
          s: 2,
          dur: 0.3,
          vx: -Math.cos(a) * 80,
          vy: rand(-40, 40),
          col: r.kind === 'brouilleuse' ? '#bcd6ff' : '#ffb12e',
        });
    }
    const m = r.kind === 'rapace' ? 120 : 40;
    if (r.x > KZ.W + m || r.x < -80 || r.y < -40 - m || r.y > KZ.H + m) {
      r.dead = true;
      return;
    }
    if (r.t >= fl.life) {
      if (onScreen(r.x, r.y)) detonate(r);
      else r.dead = true;
    }
  }
  function collides(r, fl) {
    if (r.t > 0.12 && r.y > ground() - 4) return true;
    for (const e of G.enemies) {
      if (e.dead || e.buried) continue;
      const rr = (e.rad || 0) + fl.contact;
      if ((e.x - r.x) ** 2 + (e.y - r.y) ** 2 < rr * rr) return true;
    }
    return bossOn() && fn(KZ.bossPointHit) ? !!KZ.bossPointHit(r.x, r.y, fl.contact) : false;
  }

  function updateRockets(dt) {
    if (G.netGuest) return;
    if (!KZ.pvOn) clock += dt;
    for (const e of G.enemies) if (e.rkMark > 0) e.rkMark = Math.max(0, e.rkMark - dt);
    if (G.boss && G.boss.rkMark > 0) G.boss.rkMark = Math.max(0, G.boss.rkMark - dt);
    const list = G.rockets;
    for (let i = 0; i < list.length; i++) {
      const r = list[i];
      if (r.dead) continue;
      if (r.zone) updateZone(r, dt);
      else {
        const fl = KZ.RK_FLIGHT[r.kind];
        if (!fl) r.dead = true;
        else fly(r, fl, dt);
      }
    }
    KZ.compact(list, (r) => !r.dead);
    FX().update(dt);
  }
  KZ.wrap(
    'updateRockets',
    'rk',
    (prev) =>
      function (dt, ...a) {
        updateRockets(dt);
        return prev.call(this, dt, ...a);
      },
  );

  // ---------------------------------------------------------------- wraps
  KZ.wrap(
    'damageEnemy',
    'rk',
    (damageEnemy) =>
      function (e, dmg, ...a) {
        if (e && !e.dead && e.rkMark > 0 && dmg > 0) {
          dmg *= RK.paintMul;
          const now = G.clock || 0;
          if (!low() && !(now - (e.rkTxt === undefined ? -9 : e.rkTxt) < RK.paintTextGap)) {
            e.rkTxt = now;
            KZ.fx.text(e.x + rand(-8, 8), e.y - (e.h || e.w || 40) * 0.5 - 6, '+25 %', '#ffd23a', 12);
          }
        }
        return damageEnemy.call(this, e, dmg, ...a);
      },
  );
  KZ.wrap(
    'arsenalDt',
    'rk',
    (arsenalDt) =>
      function (e, dt, ...a) {
        if (e && (e.jamT > 0 || e.jamImm > 0)) KZ.rkJamTick(e, dt);
        return arsenalDt.call(this, e, dt, ...a);
      },
  );
  KZ.wrap(
    'smart',
    'rk',
    (smart) =>
      function (e, ...a) {
        if (e && e.jamT > 0) return undefined;
        return smart.call(this, e, ...a);
      },
  );
  const painted = () => !!(G.boss && G.boss.rkMark > 0);
  KZ.wrap(
    'bossBulletHit',
    'rk',
    (door) =>
      function (b, ...a) {
        if (!painted() || !b) return door.call(this, b, ...a);
        const d0 = b.dmg;
        b.dmg = d0 * RK.paintBoss;
        try {
          return door.call(this, b, ...a);
        } finally {
          if (b.dmg === d0 * RK.paintBoss) b.dmg = d0;
        }
      },
    'load',
  );
  KZ.wrap(
    'bossRayHit',
    'rk',
    (door) =>
      function (x, y, hw, dmg, ...a) {
        return door.call(this, x, y, hw, painted() ? dmg * RK.paintBoss : dmg, ...a);
      },
    'load',
  );
  KZ.wrap(
    'bossSplash',
    'rk',
    (door) =>
      function (x, y, R, dmg, ...a) {
        return door.call(this, x, y, R, painted() ? dmg * RK.paintBoss : dmg, ...a);
      },
    'load',
  );
  KZ.wrap(
    'bossDamagePart',
    'rk',
    (door) =>
      function (part, dmg, ...a) {
        return door.call(this, part, painted() ? dmg * RK.paintBoss : dmg, ...a);
      },
    'load',
  );
})();
