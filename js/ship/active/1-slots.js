// active, part 1 of 4: the six active items and their two keys. The tuning table, the
// colours, which owned active sits in slot G and slot F (old saves without slots included),
// assigning and swapping, the shop's slot tags, and what the main loop and the gamepad ask
// about the keys (F does not toggle fullscreen when it holds an item; a pad button that
// launches an item does not also launch a rocket).
//
// Publishes: KZ.ACTIVES, KZ.ACT_COL, KZ.act { K, world, … (the other parts add to it) },
// KZ.actSlots(load), KZ.actSetSlot(id, slot), KZ.actSlotTag(id, dash), KZ.actOwnsF(),
// KZ.actPadMask(). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';

  KZ.ACTIVES = ['tourelle', 'charge', 'balise', 'leurre', 'overclock', 'sillage'];
  KZ.ACT_COL = {
    tourelle: '#9ff4ff',
    charge: '#ff9a2e',
    balise: '#7dff5a',
    leurre: '#6ad0ff',
    overclock: '#ffb12e',
    sillage: '#ff6a3a',
  };
  const act = (KZ.act = KZ.act || {});
  // Damage numbers in the game unit (before KZ.DMG_SCALE and G.dmgMul).
  act.K = {
    tourelle: { cd: 20, life: 11, every: 0.18, range: 520, bossRange: 600, speed: 860, dmg: 8, drift: 14 },
    charge: { cd: 24, fuse: 0.6, R: 220, dmg: 120 },
    balise: { cd: 30, life: 6, R: 140 },
    leurre: { cd: 26, life: 4 },
    overclock: { cd: 18, on: 4, hot: 3, fast: 1.4, slow: 0.7 },
    sillage: { cd: 22, life: 3, spd: 1.6, flame: 2.5, R: 22, dmg: 14, tick: 0.3, gap: 22, still: 0.14, max: 70 },
  };
  const isActive = (id) => KZ.ACTIVES.includes(id);

  // [id of slot G, id of slot F]. Without a slot array (an old save): the turret in G when
  // owned, else the first owned active, and the next owned one in F.
  KZ.actSlots = function (load) {
    const L = load || G.load || {};
    const owned = (id) => isActive(id) && !!L[id];
    if (!Array.isArray(L.actSlots)) {
      const list = KZ.ACTIVES.filter(owned);
      const g = owned('tourelle') ? 'tourelle' : list[0] || null;
      const f = list.find((id) => id !== g) || null;
      return [g, f];
    }
    const g = owned(L.actSlots[0]) ? L.actSlots[0] : null;
    let f = owned(L.actSlots[1]) ? L.actSlots[1] : null;
    if (f === g) f = null;
    return [g, f];
  };

  const slotIndex = (slot) => {
    if (slot === 0 || slot === 'G' || slot === 'g') return 0;
    if (slot === 1 || slot === 'F' || slot === 'f') return 1;
    return -1;
  };
  // Choosing the slot that already holds the item empties it; choosing a slot while the item
  // sits in the other one swaps the two.
  KZ.actSetSlot = function (id, slot) {
    const i = slotIndex(slot),
      L = G.load;
    if (i < 0) throw new Error('actSetSlot: slot must be 0 (G) or 1 (F), not ' + slot);
    if (!L || !isActive(id) || !L[id]) return false;
    const cur = KZ.actSlots(L);
    if (cur[i] === id) cur[i] = null;
    else {
      if (cur[1 - i] === id) cur[1 - i] = cur[i];
      cur[i] = id;
    }
    L.actSlots = cur;
    try {
      if (fn(KZ.saveGame)) KZ.saveGame();
    } catch (e) {
      console.warn('active save', e);
    }
    if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play('click');
    return true;
  };
  KZ.actSlotTag = function (id, dash) {
    if (!isActive(id)) return '';
    const L = G.load || {};
    if (!L[id]) return '';
    const cur = KZ.actSlots(L);
    return cur[0] === id ? 'G' : cur[1] === id ? 'F' : dash ? '—' : '';
  };
  KZ.actOwnsF = () => G.state === 'play' && !!KZ.actSlots(G.load)[1];
  // The pad buttons that still launch a rocket in solo play.
  KZ.actPadMask = function () {
    const cur = KZ.actSlots(G.load);
    const m = [1, 4, 5, 6, 7];
    if (!cur[0]) m.push(2);
    if (!cur[1]) m.push(3);
    return m.sort((a, b) => a - b);
  };
})();
