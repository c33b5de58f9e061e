// p_brains_a, second part: the Gardien de citerne — it marches in heavy steps, opens its three
// chimneys one by one (each ray locked and shown for the whole opening, then a short sweep),
// overheats with its weak point open, and walks off after two salvos. Brain record e.sb
// (phase, vents, over, mz), telegraph e.tg (kind vents).
//
// Publishes: KZ.AI.p1_gardien (movement override of p1_gardien), KZ.GARDIEN (tuning).
// Wraps: KZ.AI.spitter through KZ.overrideMove (parse); KZ.damageEnemy (parse: a hit during the
// overheat deals 1.6 times its damage).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1 || typeof KZ.overrideMove !== 'function') return;
  const G = KZ.G;
  const { rand, clamp } = KZ;
  const sfx = KZ.playSound;
  const T = (KZ.GARDIEN = Object.freeze({
    step: 92,
    surge: 0.46,
    pause: 0.32,
    open: 0.55,
    gap: 0.11,
    spread: 0.17,
    shift: 0.3,
    speed: 215,
    over: 2.0,
    fall: 72,
    salvos: 2,
    weak: 1.6,
  }));
  const NOOP = () => {};
  const pt = { x: 0, y: 0 };
  const VENT = ['vent0', 'vent1', 'vent2'];
  const dens = () => (G.diff || KZ.DIFF.normal).dens || 1;

  function init(e) {
    e.sb = {
      phase: 'march',
      pt: 0,
      stepT: 0,
      land: 9,
      goal: clamp((e.tx || rand(640, 780)) - 20, 560, 790),
      sense: Math.random() < 0.5 ? 1 : -1,
      wait: 0,
      salvos: 0,
      k: 0,
      n: 2,
      kt: 0,
      shots: 0,
      vents: [0, 0, 0],
      rays: [
        { x: 0, y: 0, a: 0, on: false },
        { x: 0, y: 0, a: 0, on: false },
        { x: 0, y: 0, a: 0, on: false },
      ],
      over: 0,
      weak: false,
      x0: 0,
      puffT: 0,
      leave: 0,
      mz: 'mz',
    };
    e.tg = { kind: 'vents', rays: e.sb.rays, n: 2, u: 0 };
    e.state = 0;
  }
  const go = (sb, p) => {
    sb.phase = p;
    sb.pt = 0;
  };

  function openVent(e, sb) {
    const s = KZ.P1.ship(e);
    const v = KZ.P1.point(e, VENT[sb.k], pt);
    const r = sb.rays[sb.k];
    r.x = v.x;
    r.y = v.y;
    r.a = Math.atan2(s.y - v.y, s.x - v.x) + (sb.k - 1) * T.shift * sb.sense;
    r.on = true;
    sb.kt = 0;
    sb.shots = 0;
    sb.mz = VENT[sb.k];
    e.ch = { t: T.open, max: T.open, fn: NOOP, col: '#ff7a4a' };
    sfx('warn', 0.12);
  }

  function brain(e, dt) {
    if (!e.sb) init(e);
    const sb = e.sb;
    e.fireT = 99;
    sb.pt += dt;
    sb.over += ((sb.phase === 'over' ? 1 : 0) - sb.over) * Math.min(1, 4 * dt);
    // height: sway plus a dip after each landing
    sb.land += dt;
    const dip = sb.land < 0.22 ? 4 * Math.sin((Math.PI * sb.land) / 0.22) : 0;
    e.y = e.by + 12 * Math.sin(1.3 * e.t + e.ph) + dip;
    switch (sb.phase) {
      case 'march': {
        sb.stepT += dt;
        const cyc = T.surge + T.pause;
        const q = sb.stepT / T.surge;
        const surging = sb.stepT < T.surge;
        if (surging) e.x -= (T.step / T.surge) * (1 - Math.cos(2 * Math.PI * q)) * dt;
        if (!surging && !sb.landed) {
          sb.landed = true;
          sb.land = 0;
          if (G.shake < 1.6) G.shake = 1.6;
          if (KZ.p1fx) for (const dx of [-0.25, 0.2]) KZ.p1fx.smoke(e.x + dx * e.w, e.y + 0.35 * e.w, dx * 60, -10, 5);
          sfx('boom', 0.03);
        }
        if (sb.stepT >= cyc) {
          sb.stepT = 0;
          sb.landed = false;
        }
        if (sb.pt > 0.3 && e.x <= sb.goal && !surging) {
          go(sb, 'ready');
          sb.wait = sb.salvos > 0 ? 0.5 : rand(0.5, 0.8);
        }
        break;
      }
      case 'ready':
        if (sb.pt >= sb.wait) {
          go(sb, 'salvo');
          sb.sense = -sb.sense;
          sb.n = dens() > 1.25 ? 3 : 2;
          e.tg.n = sb.n;
          sb.k = 0;
          openVent(e, sb);
        }
        break;
      case 'salvo': {
        sb.kt += dt;
        const r = sb.rays[sb.k];
        sb.vents[sb.k] = sb.kt < T.open ? sb.kt / T.open : 2;
        r.u = Math.min(1, sb.kt / T.open);
        const ft = sb.kt - T.open;
        while (ft >= 0 && sb.shots < sb.n && ft >= sb.shots * T.gap) {
          const i = sb.shots++;
          const v = KZ.P1.point(e, VENT[sb.k], pt);
          const a = r.a + (i - (sb.n - 1) / 2) * T.spread * sb.sense;
          KZ.eb(v.x, v.y - 4, Math.cos(a) * T.speed, Math.sin(a) * T.speed, { r: 8, dmg: 12, keep: true, spr: null });
          if (KZ.p1fx) {
            KZ.p1fx.flare(v.x, v.y - 4, 0.22 * e.w, 0.16, true);
            KZ.p1fx.steam(v.x, v.y - 6, 0, -60, 6);
          }
          sfx('enemyShot', 0.07);
          const an = KZ.P1.anim(e);
          if (an.sp.head) an.sp.head.kick(1.2);
        }
        if (sb.shots >= sb.n && ft >= sb.n * T.gap) {
          r.on = false;
          sb.vents[sb.k] = 0;
          if (sb.k < 2) {
            sb.k++;
            openVent(e, sb);
          } else {
            go(sb, 'over');
            sb.mz = 'vent1';
            sb.weak = true;
            sb.x0 = e.x;
            sfx('hull', 0.06);
          }
        }
        break;
      }
      case 'over': {
        const u = clamp(sb.pt / 0.8, 0, 1);
        e.x = sb.x0 + T.fall * u * u * (3 - 2 * u);
        sb.vents[0] = sb.vents[1] = sb.vents[2] = 1;
        sb.puffT -= dt;
        if (sb.puffT <= 0 && KZ.p1fx) {
          sb.puffT = 0.07;
          const v = KZ.P1.point(e, VENT[(Math.random() * 3) | 0], pt);
          KZ.p1fx.steam(v.x, v.y, rand(-15, 15), -rand(60, 100), 7);
        }
        if (sb.pt >= T.over) {
          sb.weak = false;
          sb.salvos++;
          sb.vents[0] = sb.vents[1] = sb.vents[2] = 0;
          sb.mz = 'mz';
          go(sb, 'cool');
        }
        break;
      }
      case 'cool':
        if (sb.salvos >= T.salvos) go(sb, 'leave');
        else {
          go(sb, 'march');
          sb.goal = Math.max(520, e.x - 84);
          sb.stepT = 0;
          sb.landed = false;
        }
        break;
      case 'leave':
        sb.leave = Math.min(1, sb.leave + 0.8 * dt);
        e.x += 190 * sb.leave * dt;
        break;
      default:
        break;
    }
  }
  KZ.AI.p1_gardien = brain;
  KZ.overrideMove('p1_gardien', brain);

  KZ.wrap(
    'damageEnemy',
    'p_brains_a',
    (prev) =>
      function (e, dmg, ...r) {
        if (e && e.type === 'p1_gardien' && e.sb && e.sb.weak && !e.dead) dmg *= T.weak;
        return prev.call(this, e, dmg, ...r);
      },
  );
})();
