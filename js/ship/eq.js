// eq: the equipment as the shop and the black market see it, and the catches of the shady
// items. Buying (a new active takes an empty key, armour re-applies the loadout at once), the
// black market's price and gift (with the scam copy), the card bars of each item; the
// tampered breech's jams and the stolen radar's marks and drain.
//
// Publishes: KZ.eqOnBuy(id), KZ.eqShadyPrice(id), KZ.eqGrantShady(id, worse), KZ.gearCard(id),
// KZ.eqJam(ship) (the breech's jam state, for the HUD and tests).
// Wraps: KZ.updateGear (parse: jams, the stolen radar), KZ.drawGear (parse: jam smoke,
// weak-point reticles).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const { rand } = KZ;
  const TAU = Math.PI * 2;
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;
  const dec = (v) => String(+(+v).toFixed(1)).replace('.', ',');
  const save = () => {
    try {
      if (fn(KZ.saveGame)) KZ.saveGame();
    } catch (e) {
      console.warn('gear save', e);
    }
  };
  const item = (id) => (KZ.EQUIP || []).find((e) => e.id === id) || null;
  const S = KZ.eqShadyCfg;

  // ---------------------------------------------------------------- buying
  const REAPPLY = ['shield', 'stabilo', 'condo'];
  KZ.eqOnBuy = function (id) {
    const L = G.load;
    if (!L) return;
    const e = item(id);
    if (e && e.act && Array.isArray(L.actSlots) && fn(KZ.actSlots)) {
      const cur = KZ.actSlots(L);
      if (!cur.includes(id)) {
        const free = cur.indexOf(null);
        if (free >= 0) {
          cur[free] = id;
          L.actSlots = cur;
        }
      }
    }
    if (REAPPLY.includes(id) && fn(KZ.applyLoadout)) KZ.applyLoadout();
  };
  KZ.eqShadyPrice = function (id) {
    const e = item(id);
    if (!e) throw new Error('eqShadyPrice: unknown item ' + id);
    return Math.round((e.price * 0.7) / 10) * 10;
  };
  KZ.eqGrantShady = function (id, worse) {
    const e = item(id);
    if (!e || !e.shady) throw new Error('eqGrantShady: not a black-market item: ' + id);
    const L = G.load;
    L[id] = true;
    L.shadyBad = Object.assign({}, L.shadyBad || {});
    if (worse) L.shadyBad[id] = true;
    else delete L.shadyBad[id];
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
    save();
    return true;
  };

  // ---------------------------------------------------------------- card bars
  // [label, fill 0..1, value text, value]
  const bar = (label, f, txt, v) => [label, Math.max(0, Math.min(1, f)), txt, v];
  KZ.gearCard = function (id) {
    const E = KZ.eqCfg,
      DS = KZ.DMG_SCALE || 0.5;
    const K = (KZ.act && KZ.act.K) || {};
    const L = G.load || {};
    const worse = !!(L.shadyBad && L.shadyBad[id]);
    const cdBar = (k) => bar('RECHARGE', 1 - (k.cd - 10) / 25, k.cd + ' s', k.cd);
    switch (id) {
      case 'orbes':
        return {
          bars: [
            bar('DÉGÂTS', (E.MINE.dmg * DS) / 60, String(E.MINE.dmg * DS), E.MINE.dmg),
            bar('MINES', E.MINE.max / 6, '4 max', 4),
          ],
        };
      case 'bobine':
        return {
          bars: [
            bar('DÉGÂTS', (E.DECK.dmg * DS) / 60, String(E.DECK.dmg * DS), E.DECK.dmg),
            bar('CADENCE', 1 / E.DECK.every, dec(E.DECK.every) + ' s', E.DECK.every),
          ],
        };
      case 'riposte':
        return {
          bars: [
            bar('DÉGÂTS', (E.ARMOR.dmg * DS) / 60, String(E.ARMOR.dmg * DS), E.ARMOR.dmg),
            bar('RECHARGE', 0.5, E.ARMOR.every + ' s', E.ARMOR.every),
          ],
        };
      case 'occas':
        return {
          bars: [
            bar('PROTECTION', S.occas.cut * 2, '−25 %', S.occas.cut),
            bar('TIENT', 0.3, (worse ? 10 : 15) + ' % de coque', 0.15),
          ],
        };
      case 'culasse':
        return {
          bars: [
            bar('CADENCE', 0.6, '+30 %', 0.3),
            bar('ENRAYAGE', 0.4, dec(worse ? S.culasse.jamBad : S.culasse.jam) + ' s', 1.2),
          ],
        };
      case 'radar2':
        return {
          bars: [
            bar('POINTS FAIBLES', 0.6, '+30 %', 0.3),
            bar('BATTERIE', 0.5, '−' + dec(worse ? S.radar2.drainBad : S.radar2.drain) + ' PV/s', 0.5),
          ],
        };
      case 'gilet':
        return { bars: [bar('SOUFFLE', 0.6, '−30 %', 0.3)] };
      case 'reservoir':
        return { bars: [bar('SECOURS', 0.2, '20 % de coque', 0.2), bar('PAR MANCHE', 1, '1 fois', 1)] };
      case 'drep':
        return { bars: [bar('RÉPARATION', 0.25, '1 PV / 4 s', 0.25)] };
      case 'jumeaux':
        return { bars: [bar('DASHES', 1, '2 d’affilée', 2), bar('RECHARGE', 0.5, '3 s', 3)] };
      case 'stabilo':
        return { bars: [bar('ZONE TOUCHÉE', 0.85, '−15 %', 0.85)] };
      case 'condo':
        return { bars: [bar('BOUCLIERS', 0.5, '+1', 1), bar('RECHARGE', 0.5, '12 s', 12)] };
      default:
        if (K[id]) {
          const bars = [cdBar(K[id])];
          if (K[id].dmg) bars.unshift(bar('DÉGÂTS', (K[id].dmg * DS) / 60, String(K[id].dmg * DS), K[id].dmg));
          if (K[id].life) bars.push(bar('DURÉE', K[id].life / 11, dec(K[id].life) + ' s', K[id].life));
          return { bars };
        }
        return null;
    }
  };

  // ---------------------------------------------------------------- the tampered breech
  // The first jam after 12 s × 0.55..1, the next ones 12 s × 0.9..1.15 plus the jam's length
  // later (9 s and 1.8 s for a scam copy); 0.6 s of thin smoke warns.
  const jamCfg = (s) => {
    const w = KZ.eqBad('culasse', s);
    return {
      every: G.pvOn || KZ.pvOn ? S.culasse.demo : w ? S.culasse.everyBad : S.culasse.every,
      len: w ? S.culasse.jamBad : S.culasse.jam,
    };
  };
  KZ.eqJam = (ship) => (ship ? KZ.gearOf(ship).jam : null);
  function jamTick(s, dt) {
    const g = KZ.gearOf(s),
      J = jamCfg(s);
    if (!g.jam) g.jam = { next: J.every * rand(0.55, 1), left: 0 };
    const j = g.jam;
    if (j.left > 0) {
      j.left -= dt;
      s._jamT = Math.max(0, j.left);
      if (j.left <= 0) {
        j.left = 0;
        s._jamT = 0;
        sfx('click');
        KZ.fx.text(s.x, s.y - 30, 'DÉBLOQUÉ', '#c4d4e6', 14);
      }
      return;
    }
    j.next -= dt;
    if (j.next <= S.culasse.warn && Math.random() < 14 * dt)
      KZ.pushFx('smoke', s.x + s.w * 0.4, s.y + s.w * 0.08, rand(10, 40), rand(-50, -20), 0.5, 4);
    if (j.next > 0) return;
    j.left = J.len;
    j.next = J.every * rand(0.9, 1.15) + J.len;
    s._jamT = J.len;
    sfx('nope');
    shake(4);
    for (let i = 0; i < 3; i++) KZ.fx.spark(s.x + s.w * 0.4, s.y + s.w * 0.1, '#ffe6a0');
    KZ.fx.text(s.x, s.y - 40, 'ARME ENRAYÉE !', '#ffb12e', 18);
    if (KZ.gearOnce('culasse'))
      KZ.gearAnnounce(
        'ARME ENRAYÉE !',
        '#ffb12e',
        'la culasse trafiquée se bloque ' + dec(J.len) + ' s, de temps en temps',
      );
  }

  // ---------------------------------------------------------------- the stolen radar
  // While a boss is alive, present and in play: its live weak parts are marked (× 1.3 through
  // every damage door, by their multiplier), and the shared hull drains, never below 30 %.
  function bossLive() {
    const b = G.boss;
    return !!(b && !b.dead && !b.dying && !(b.hp <= 0) && G.state === 'play');
  }
  function partsOf(b) {
    return (b && (b.parts || (fn(b.partList) && b.partList()))) || [];
  }
  function markParts(dt) {
    const b = G.boss;
    const on = bossLive();
    for (const part of partsOf(b)) {
      if (!part) continue;
      if (on && part.weak && part.alive !== false) part.rMark = Math.max(part.rMark || 0, S.radar2.mark);
      else if (part.rMark > 0) part.rMark = Math.max(0, part.rMark - dt);
      const marked = part.rMark > 0;
      if (marked && part.rBase === undefined) {
        part.rBase = part.mult === undefined ? 1 : part.mult;
        part.mult = part.rBase * S.radar2.mul;
      } else if (!marked && part.rBase !== undefined) {
        part.mult = part.rBase;
        delete part.rBase;
      }
    }
  }
  function drain(dt, ships) {
    if (!bossLive()) return;
    let rate = 0;
    for (const s of ships)
      if (KZ.loadOf(s).radar2) rate = Math.max(rate, KZ.eqBad('radar2', s) ? S.radar2.drainBad : S.radar2.drain);
    if (!rate) return;
    const hull = G.p,
      floor = S.radar2.floor * hull.maxHp;
    if (KZ.gearOnce('radar2'))
      KZ.gearAnnounce('RADAR VOLÉ ACTIF', '#ff8a7a', 'points faibles marqués, mais −' + dec(rate) + ' PV par seconde');
    if (hull.dead || hull.hp <= floor) return;
    hull.hp = Math.max(floor, hull.hp - rate * dt);
    G.radarDrainT = (G.radarDrainT || 0) + dt;
    if (G.radarDrainT >= S.radar2.textEvery) {
      G.radarDrainT = 0;
      KZ.fx.text(hull.x, hull.y - 30, '−' + dec(rate * S.radar2.textEvery) + ' PV', '#ff8a7a', 13);
    }
  }

  KZ.wrap(
    'updateGear',
    'eq',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        const ships = KZ.gearShips();
        let radar2 = false;
        for (const s of ships) {
          const L = KZ.loadOf(s);
          if (L.culasse && !s.dead) jamTick(s, dt);
          else if (!L.culasse && s._jamT) s._jamT = 0;
          if (L.radar2) radar2 = true;
        }
        if (radar2 || (G.boss && partsOf(G.boss).some((p) => p && p.rMark > 0))) markParts(dt);
        if (radar2) drain(dt, ships);
        return r;
      },
  );

  KZ.wrap(
    'drawGear',
    'eq',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const c = KZ.ctx;
        if (!c || !G.boss) return r;
        for (const part of partsOf(G.boss)) {
          if (!part || !(part.rMark > 0) || part.x === undefined) continue;
          if (part.rMark < 1 && Math.sin((G.clock || 0) * 20) < 0) continue;
          const R = Math.max(12, (part.r || 16) + 6);
          c.save();
          c.strokeStyle = '#ff463a';
          c.lineWidth = 2.5;
          c.beginPath();
          c.arc(part.x, part.y, R, 0, TAU);
          c.stroke();
          for (let i = 0; i < 4; i++) {
            const ang = (i / 4) * TAU + (G.clock || 0);
            c.beginPath();
            c.moveTo(part.x + Math.cos(ang) * (R - 5), part.y + Math.sin(ang) * (R - 5));
            c.lineTo(part.x + Math.cos(ang) * (R + 7), part.y + Math.sin(ang) * (R + 7));
            c.stroke();
          }
          c.restore();
        }
        return r;
      },
  );
})();
