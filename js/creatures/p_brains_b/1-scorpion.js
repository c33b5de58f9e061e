// p_brains_b, first part: the Scorpion pillard — it skitters, digs in, tunnels under the ship
// (in two legs when far), shows the eruption ring, erupts, stands exposed, and answers a hard
// hit with three mortar shells before digging in again. Underground nothing can hurt it.
//
// Publishes: KZ.AI.p1_scorpion, KZ.SCORPION (tuning). Sets the catalogue class of the four
// creatures of this module to their own ids (and pose none for three of them). Wraps
// KZ.damageEnemy (parse: a scorpion underground takes no damage at all).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1 || typeof KZ.armFuse !== 'function' || !KZ.p1shell) {
    console.error('p_brains_b: the shared creature module (p_enemies) or bestiary2 is missing; brains not installed');
    return;
  }
  const G = KZ.G;
  const { rand, clamp } = KZ;
  const smooth = (u) => (u <= 0 ? 0 : u >= 1 ? 1 : u * u * (3 - 2 * u));
  const sfx = KZ.playSound;
  for (const id of ['p1_scorpion', 'p1_porteur', 'p1_plongeur', 'p1_mine']) {
    const d = KZ.ENEMIES[id];
    d.ai = id;
    if (id !== 'p1_mine') d.pose = 'none';
  }
  const T = (KZ.SCORPION = Object.freeze({
    run: 0.42,
    runV: 175,
    dig: 0.5,
    tunnelV: 320,
    lock: 0.75,
    surge: 0.5,
    rise: 0.26,
    hop: 38,
    reply: 0.55,
    replyCool: 7,
    replyAt: 0.06,
    life: 15,
    decay: 0.1,
  }));
  const pt = { x: 0, y: 0 };
  const FX = () => KZ.p1fx;

  function init(e) {
    e.sb = {
      phase: 'skitter',
      pt: 0,
      run: false,
      rt: rand(0.1, 0.5),
      hp: e.hp,
      meter: 0,
      cool: 0,
      depth: 0,
      leg: 0,
      legs: 1,
      lx0: 0,
      lx1: 0,
      lT: 1,
      hold: 0,
      tx: 0,
      tx1: 0,
      grainT: 0,
      stay: 0,
    };
    e.tg = { kind: 'mound', x: e.x, u: 0, on: false };
  }
  const go = (sb, p) => {
    sb.phase = p;
    sb.pt = 0;
  };
  function salvo(e) {
    if (e.dead) return;
    const s = KZ.P1.ship(e);
    const m = KZ.P1.point(e, 'mz', pt);
    for (let i = 0; i < 3; i++) {
      const tx = clamp(s.x + (i - 1) * 125 + rand(-18, 18), 70, KZ.W - 60);
      KZ.p1shell.launch(m.x, m.y, tx, 1 + 0.16 * i);
    }
    e.sb.cool = T.replyCool;
    e.sb.meter = 0;
    if (FX()) FX().grains(m.x, m.y, 6, 6);
  }
  function startLeg(sb, from, to) {
    sb.lx0 = from;
    sb.lx1 = to;
    sb.lT = clamp(Math.abs(to - from) / T.tunnelV, 0.8, 1.6);
    sb.leg = 0;
  }
  // The reply is ready: cool-down over, meter above its mark, on screen.
  const ready = (e, sb) => sb.cool <= 0 && sb.meter > T.replyAt && e.x < KZ.W - 40;
  // Sand grains at its feet every `every` seconds.
  function grains(e, sb, dt, every) {
    sb.grainT -= dt;
    if (sb.grainT <= 0 && FX()) {
      sb.grainT = every;
      FX().grains(e.x + rand(-0.3, 0.3) * e.w, KZ.GROUND - 2, 2, 4);
    }
  }
  function brain(e, dt) {
    if (!e.sb) init(e);
    const sb = e.sb;
    e.fireT = 99;
    const floorY = KZ.GROUND - e.h / 2;
    // underground: every loss since the last step is given back
    if (e.ghost && e.hp < sb.hp) e.hp = sb.hp;
    if (e.hp < sb.hp) sb.meter += (sb.hp - e.hp) / e.maxHp;
    sb.hp = e.hp;
    sb.meter = Math.max(0, sb.meter - T.decay * dt);
    sb.cool = Math.max(0, sb.cool - dt);
    sb.pt += dt;
    const s = KZ.P1.ship(e);
    e.tg.on = false;
    switch (sb.phase) {
      case 'skitter':
        e.y = floorY;
        sb.rt -= dt;
        if (sb.rt <= 0) {
          sb.run = !sb.run;
          sb.rt = sb.run ? T.run : rand(0.55, 0.85);
        }
        if (sb.run) e.x -= T.runV * dt;
        e.walking = sb.run;
        if (ready(e, sb)) {
          go(sb, 'reply');
          e.tl2 = { t: T.reply, max: T.reply, fn: salvo, k: 'salvo' };
          sfx('warn', 0.14);
        } else if (e.t > 2.3 && !sb.run && e.x > 150 && e.x < KZ.W - 160) go(sb, 'dig');
        break;
      case 'dig': {
        const u = smooth(sb.pt / T.dig);
        sb.depth = 1.1 * e.h * u;
        e.y = floorY + sb.depth;
        e.ghost = sb.pt >= T.dig / 2;
        e.p1clip = true;
        grains(e, sb, dt, 0.07);
        if (sb.pt >= T.dig) {
          if (e.t > T.life) {
            go(sb, 'leave');
            break;
          }
          const lead = clamp(0.35 * (s.vx || 0), -90, 90);
          sb.tx = clamp(s.x + lead + rand(-20, 60), 100, KZ.W - 110);
          if (e.x - sb.tx > 380) {
            sb.legs = 2;
            sb.tx1 = sb.tx + 260 + rand(-40, 40);
            startLeg(sb, e.x, sb.tx1);
          } else {
            sb.legs = 1;
            startLeg(sb, e.x, sb.tx);
          }
          sb.hold = 0;
          go(sb, 'tunnel');
        }
        break;
      }
      case 'tunnel':
        e.ghost = true;
        e.p1clip = true;
        e.y = floorY + 1.1 * e.h;
        grains(e, sb, dt, 0.09);
        e.tg.on = true;
        e.tg.x = e.x;
        if (sb.hold > 0) {
          sb.hold -= dt;
          if (sb.hold <= 0) startLeg(sb, e.x, sb.tx);
          break;
        }
        sb.leg += dt;
        e.x = sb.lx0 + (sb.lx1 - sb.lx0) * smooth(sb.leg / sb.lT);
        if (sb.leg >= sb.lT) {
          if (sb.legs === 2) {
            sb.legs = 1;
            sb.hold = 0.35;
            sb.leg = 0;
          } else {
            go(sb, 'lock');
            e.tl2 = {
              t: T.lock,
              max: T.lock,
              k: 'lock',
              tx: e.x,
              fn: (c) => {
                c.ghost = false;
                go(c.sb, 'surge');
                if (G.shake < 4) G.shake = 4;
                if (KZ.fx.ring) KZ.fx.ring(c.x, KZ.GROUND, 70, '#ffd0a0', 0.3);
                if (FX()) FX().grains(c.x, KZ.GROUND - 2, 16, 30);
                sfx('boom', 0.05);
              },
            };
            sfx('warn', 0.14);
          }
        }
        break;
      case 'lock':
        e.ghost = true;
        e.tg.on = true;
        e.tg.x = e.x;
        grains(e, sb, dt, 0.05);
        break;
      case 'surge': {
        const u = Math.min(1, sb.pt / T.rise);
        e.y = floorY + (1 - u) ** 3 * 1.1 * e.h - T.hop * Math.sin(Math.PI * u);
        if (u >= 1) {
          e.y = floorY;
          e.p1clip = false;
        }
        if (sb.pt >= T.surge) {
          go(sb, 'exposed');
          sb.stay = rand(1.1, 1.5);
        }
        break;
      }
      case 'exposed':
        e.y = floorY;
        if (ready(e, sb)) {
          go(sb, 'reply');
          e.tl2 = { t: T.reply, max: T.reply, fn: salvo, k: 'salvo' };
          sfx('warn', 0.14);
        } else if (sb.pt >= sb.stay) go(sb, 'dig');
        break;
      case 'reply':
        e.y = floorY;
        if (!e.tl2) go(sb, 'dig');
        break;
      case 'leave':
        e.ghost = true;
        e.p1clip = true;
        e.y = floorY + 1.1 * e.h;
        e.x -= 420 * dt;
        if (e.x < -150) e.dead = true;
        break;
      default:
        break;
    }
  }
  KZ.AI.p1_scorpion = brain;

  KZ.wrap(
    'damageEnemy',
    'p_brains_b',
    (prev) =>
      function (e, ...r) {
        if (e && e.type === 'p1_scorpion' && e.ghost) return undefined;
        return prev.call(this, e, ...r);
      },
  );
})();
