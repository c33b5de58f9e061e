// entities, part 3 of 7: creatures: spawn, enemy fire, the per-step update of every
// creature (status time step, hook, brain, animation, contact), ramming, damage, death and
// the money a kill pays.
//
// Publishes: KZ.spriteAspect, KZ.spawn, KZ.eb, KZ.aimed, KZ.aimedLead, KZ.ring,
// KZ.updateEnemies, KZ.damageEnemy, KZ.killEnemy. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const TAU = Math.PI * 2;
  const sfx = (name, gap, pitch) => {
    if (KZ.audio && KZ.audio.play) KZ.audio.play(name, gap, pitch);
  };
  const shake = KZ.shakeAtLeast;
  const alive = (o) => !o.dead;

  // ---------------------------------------------------------------- creatures
  // Height of a drawn sprite from its image; a missing image keeps a sane default aspect.
  function spriteAspect(name, fallback) {
    const im = name && KZ.img[name];
    const w = im && (im.naturalWidth || im.width),
      h = im && (im.naturalHeight || im.height);
    return w > 0 && h > 0 ? h / w : fallback;
  }
  KZ.spriteAspect = spriteAspect;

  function towerHeight() {
    const pl = G.planet || KZ.PLANETS[0];
    const im = KZ.img['t/' + pl.id];
    return im && im.width > 0 && im.height > 0 ? (1.85 * KZ.ENEMIES.tower.w * im.height) / im.width : 84;
  }

  KZ.spawn = function (type, x, y, o) {
    o = o || {};
    const d = KZ.ENEMIES[type];
    if (!d) return null;
    const diff = G.diff || KZ.DIFF.normal;
    const hpw = KZ.MONSTER_HP_W[G.planetIdx || 0];
    const hp =
      d.hp *
      KZ.HP_MUL *
      diff.hp *
      KZ.pressure().hp *
      (o.hpMul || 1) *
      (G.hpScale || 1) *
      KZ.MONSTER_HP *
      (hpw === undefined ? 1 : hpw);
    const w = d.w * (o.scale || 1);
    const h = d.ai === 'tower' ? towerHeight() : w * spriteAspect(d.sprite, 0.72);
    const e = {
      type,
      d,
      x,
      y,
      by: y,
      t: 0,
      ph: rand(0, 6.28),
      hp,
      maxHp: hp,
      w,
      h,
      rad: w * d.r,
      flash: 0,
      vx: o.vx || 0,
      vy: 0,
      small: !!o.small,
      idx: o.idx || 0,
      fireT: rand(0.8, 2) / diff.dens,
      state: 0,
      bounty: d.bounty * (o.small ? 0.4 : 1),
      boss: !!o.fromBoss,
      gen: o.gen || 0,
      dead: false,
      tx: 0,
      t2: 0,
      aim: 0,
      ly: 0,
      air: false,
      hopT: 0,
      buried: false,
      alpha: 1,
      ghost: false,
      spin: 0,
      walking: false,
      shielded: 0,
      latched: false,
      ramA: false,
      ramB: false,
      scale: o.scale || 1,
    };
    if (d.ai === 'tower') e.rad = Math.max(e.rad, Math.min(0.34 * h, 60));
    if (d.ground) {
      e.y = e.by = d.ai === 'tower' ? KZ.GROUND + 8 - h / 2 : KZ.GROUND - h / 2;
      if (d.ai === 'popper') {
        e.y += h;
        e.buried = true;
      }
    }
    G.enemies.push(e);
    if (KZ.life && KZ.life.onSpawn) KZ.life.onSpawn(e);
    return e;
  };

  // ---------------------------------------------------------------- enemy fire
  KZ.eb = function (x, y, vx, vy, o) {
    o = o || {};
    const diff = G.diff || KZ.DIFF.normal;
    if (!o.keep && typeof diff.shots === 'number' && diff.shots < 1 && Math.random() >= diff.shots) return null;
    const pl = G.planet || KZ.PLANETS[0];
    const b = {
      x,
      y,
      vx: vx * diff.bspd,
      vy: vy * diff.bspd,
      r: o.r || 7,
      dmg: o.dmg || 10,
      col: o.col || pl.bullet,
      grav: o.grav || 0,
      life: o.life || 7,
      kind: o.kind || 'blob',
      burst: o.burst || 0,
      burstAt: o.burstAt || 0,
      spr: o.spr !== undefined ? o.spr : pl.bulletSpr,
      home: o.home || 0,
      big: !!o.big,
      t: 0,
      dead: false,
    };
    G.eb.push(b);
    return b;
  };

  function aimAt(e, speed, spread, n, o, leadK) {
    o = o || {};
    const diff = G.diff || KZ.DIFF.normal;
    const fx = o.fx !== undefined ? o.fx : e.x - 0.3 * e.w,
      fy = o.fy !== undefined ? o.fy : e.y;
    const s = KZ.nearestShip(fx, fy);
    if (!s) return;
    const sp = speed * diff.bspd;
    const tt = Math.min(0.9, Math.hypot(s.x - fx, s.y - fy) / sp);
    const lead = leadK === undefined ? Math.min(0.6, (diff.iq || 0) * 0.35) : leadK;
    const a = Math.atan2(s.y + s.vy * tt * lead - fy, s.x + s.vx * tt * lead - fx);
    for (let i = 0; i < n; i++) {
      const ang = a + (i - (n - 1) / 2) * spread;
      KZ.eb(fx, fy, Math.cos(ang) * speed, Math.sin(ang) * speed, o);
    }
    sfx('enemyShot', 0.05);
  }
  KZ.aimed = (e, speed, spread = 0, n = 1, o) => aimAt(e, speed, spread, n, o);
  KZ.aimedLead = (e, speed, spread = 0, n = 1, o) => aimAt(e, speed, spread, n, o, 0.85);
  KZ.ring = function (x, y, n, speed, rot = 0, o) {
    for (let i = 0; i < n; i++) {
      const a = rot + (i / n) * TAU;
      KZ.eb(x, y, Math.cos(a) * speed, Math.sin(a) * speed, o);
    }
  };

  // ---------------------------------------------------------------- creatures each update
  KZ.updateEnemies = function (dt) {
    const list = G.enemies;
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (e.dead) continue;
      const sd = KZ.arsenalDt(e, dt);
      e.t += sd;
      e.flash = Math.max(0, e.flash - 6 * dt);
      KZ.smart(e, sd);
      if (e.dead) continue;
      const brain = KZ.AI[e.d.ai];
      if (brain) brain(e, sd);
      if (!Number.isFinite(e.x) || !Number.isFinite(e.y)) {
        e.dead = true;
        continue;
      }
      if (KZ.life && KZ.life.update) KZ.life.update(e, sd);
      if (e.dead) continue;
      contact(e, G.p2, 'ramB');
      contact(e, G.p, 'ramA');
      if (e.x < -160 || e.x > KZ.W + 400 || e.y < -200 || e.y > KZ.H + 200) e.dead = true;
    }
    KZ.compact(list, alive);
    if (KZ.life && KZ.life.updateBits) KZ.life.updateBits(dt);
  };

  // Contact hurts the ship (its invulnerability spaces repeated hits); a ram damages the
  // creature once per contact: the flag clears only when the two separate.
  function contact(e, s, flag) {
    if (!s || (s === G.p2 && !s.on)) return;
    const d = e.d;
    if (d.nocontact || e.ghost || e.buried || s.dead || s.dashInv > 0) {
      e[flag] = false;
      return;
    }
    const touching = Math.hypot(s.x - e.x, s.y - e.y) < e.rad + 0.8 * s.r;
    if (!touching) {
      e[flag] = false;
      return;
    }
    KZ.hurtPlayer(d.dmg, 'beam', s);
    if (d.ground || d.ai === 'octo' || d.tank || e[flag] || e.dead) return;
    e[flag] = true;
    if (KZ.ramFx) KZ.ramFx(s, e);
    else KZ.fx.spark(e.x - e.rad * 0.5, e.y, '#ffe6a0');
    KZ.damageEnemy(e, KZ.ramDmg(s), e.x - e.rad, e.y, true);
  }

  KZ.damageEnemy = function (e, dmg, hx, hy, fromLeft) {
    if (!e || e.dead) return;
    if (e.shielded > 0) {
      dmg *= 0.12;
      KZ.fx.spark(hx === undefined ? e.x : hx, hy === undefined ? e.y : hy, '#7dff5a');
    }
    if (e.d.shield && fromLeft && hx < e.x - 0.2 * e.rad) dmg *= 0.25;
    e.hp -= dmg;
    e.flash = 1;
    G.stats.dmg += dmg;
    if (KZ.life && KZ.life.hit) KZ.life.hit(e, hx, hy);
    if (e.hp <= 0) KZ.killEnemy(e);
  };

  KZ.killEnemy = function (e, silent) {
    if (!e || e.dead) return;
    e.dead = true;
    if (KZ.life && KZ.life.breakUp) KZ.life.breakUp(e);
    KZ.fx.boom(e.x, e.y, clamp(e.w / 80, 0.6, 1.4));
    sfx('boom', 0.05);
    shake(3);
    const d = e.d,
      pl = G.planet || KZ.PLANETS[0];
    if (d.ai === 'mine') KZ.ring(e.x, e.y, 10, 175, e.t, { col: pl.bullet });
    if (d.ai === 'slime' && !e.small) {
      for (const sgn of [-1, 1]) {
        const c = KZ.spawn(e.type, e.x, e.y + 20 * sgn, { scale: 0.6 * e.scale, small: true, hpMul: 0.3 });
        if (c) {
          c.vy = 300 * sgn;
          c.by = c.y;
        }
      }
    }
    if (d.tank && e.gen < 2) {
      const g = e.gen + 1;
      for (const sgn of [-1, 1]) {
        const c = KZ.spawn(e.type, e.x, e.y + 12 * sgn, {
          scale: g === 1 ? 0.68 : 0.46,
          hpMul: g === 1 ? 0.36 : 0.14,
          small: true,
          gen: g,
        });
        if (c) {
          c.vy = 140 * sgn;
          c.bounty = e.bounty * 0.55;
          c.by = c.y;
        }
      }
      KZ.fx.text(e.x, e.y - 30, 'IL SE DIVISE !', '#ffb12e', 15);
      shake(6);
    }
    if (silent) return; // a creature that blew itself up earns nothing
    payKill(e);
    if (KZ.onKill) KZ.onKill(e);
    G.stats.kills++;
  };

  function payKill(e) {
    const diff = G.diff || KZ.DIFF.normal;
    const value = e.bounty * diff.cash * KZ.worldCash();
    const now = Math.round(value * 0.4);
    if (now > 0) {
      KZ.earn(now);
      G.roundCash += now;
    }
    const rest = value * 0.6;
    const n = clamp(Math.ceil(rest / 9), 1, 6);
    for (let i = 0; i < n; i++)
      G.coins.push({
        x: e.x,
        y: e.y,
        vx: rand(-60, 120),
        vy: rand(-160, 160),
        v: rest / n,
        t: 0,
        g: 0,
        pull: false,
        dead: false,
      });
  }
})();
