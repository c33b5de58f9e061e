// codex, part 1 of 2: what the collection shows, read from the permanent profile — the
// chapter-1 bestiary with its texts, the Sourcier's sheet, the visible achievements and ships,
// and the names of creatures for other modules (the death cause labels creatures with them).
//
// Publishes: KZ.codex (state: open, tab, sel, page, asel, t; and BEAST, BOSS_PHASES,
//   seen(id), kills(id), visibleAch(), visibleShips(), counts(), openAt(tab), close()),
//   KZ.codexNames { monName(id), monDesc(id), ids }, KZ.codexTabs (the added tabs).
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const fn = (f) => typeof f === 'function';
  const PR = () => KZ.profile;

  const B = (id, name, rd, does, signal) => ({ id, name, rd, does, signal });
  const BEAST = [
    B(
      'p1_skimmer',
      'Écumeur',
      1,
      'Traqueur : il tourne autour de ta rangée, feinte deux fois, puis fonce en suivant ta rangée sur une trajectoire courbe.',
      'Un arc rouge annonce la charge.',
    ),
    B(
      'p1_libellule',
      'Libellule',
      1,
      'Colonie à chef : une volée en nuage qui se scinde en deux ailes et te prend en tenaille.',
      'Deux flèches rouges annoncent la tenaille. Touche le chef (anneau doré) et toute la colonie panique.',
    ),
    B(
      'p1_plongeur',
      'Plongeur',
      1,
      "Chasseur accroché : pendu au bord haut, il observe ; il peut feinter, repasser une seconde fois, et fuit s'il est touché en plein piqué.",
      "Son piqué est tracé d'avance par une courbe rouge.",
    ),
    B(
      'p1_gardien',
      'Gardien de citerne',
      2,
      'Bastion marcheur : il avance par pas lourds, ouvre ses trois cheminées une à une et tire en balayage.',
      'Un rayon rouge par cheminée. Il surchauffe ensuite : évents ouverts, point faible (dégâts ×1,6).',
    ),
    B(
      'p1_scorpion',
      'Scorpion pillard',
      3,
      "Embusqué : il trotte, s'enfouit dans le sable (invulnérable), file sous terre puis surgit sous toi, queue en pique.",
      'Un anneau rouge annonce la sortie. Débusqué : salve de 3 obus.',
    ),
    B(
      'p1_porteur',
      'Porteur de mines',
      3,
      'Mère semeuse : elle glisse en lisant ta hauteur et sème des mines sur ta rangée, puis lâche une couvée de 3 ; blessée, elle se retire.',
      'Une lueur de ventre et un anneau rouge annoncent chaque mine.',
    ),
    B(
      'p1_mine',
      'Mine',
      3,
      "Rôdeur timide : dormante jusqu'à ce que tu approches, elle tourne en spirale autour de toi en se resserrant, s'écarte des tirs puis éclate en anneau.",
      'Armée, elle gonfle et clignote.',
    ),
  ];
  const BOSS_PHASES = [
    ['Le gardien des puits', 'Foret, boue, piétinement, vapeur : une attaque à la fois.'],
    ['Les puits bouillent', 'Jet brûlant, geysers, pompe cardiaque : parfois deux à la fois.'],
    ['La tête-foret', 'Trépan et éboulis ; à la fin, cherche les abris bleus.'],
  ];

  // Names of creatures outside the bestiary: a noun by behaviour and the world's name.
  const NOUNS = {
    dart: 'Fonceur',
    swarm: 'Essaim',
    spitter: 'Cracheur',
    walker: 'Marcheur',
    hopper: 'Sauteur',
    mine: 'Mine',
    drift: 'Dériveur',
    bat: 'Voltigeur',
    manta: 'Raie',
    wisp: 'Feu follet',
    octo: 'Colosse',
    tower: 'Tourelle',
  };
  const DESCS = {
    dart: 'Il fonce sur ta rangée : décale-toi au dernier moment.',
    swarm: "Ils arrivent en nombre : balaie la volée avant qu'elle se referme.",
    spitter: 'Il tire de loin : reste en mouvement.',
    walker: 'Il avance au sol : tire bas.',
    mine: 'Elle éclate quand tu approches : détruis-la de loin.',
  };
  const byId = (id) => BEAST.find((b) => b.id === id) || null;
  const worldOf = (id) => {
    const pre = String(id).split('_')[0];
    const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
    const p = ps.find((q) => q && q.id && q.id.startsWith(pre));
    return p ? p.name : '';
  };
  KZ.codexNames = {
    ids: BEAST.map((b) => b.id),
    monName(id) {
      const b = byId(id);
      if (b) return b.name;
      const d = KZ.ENEMIES && KZ.ENEMIES[id];
      const noun = (d && NOUNS[d.ai]) || 'Créature';
      const w = worldOf(id);
      return w ? noun + ' de ' + w.charAt(0) + w.slice(1).toLowerCase() : noun;
    },
    monDesc(id) {
      const b = byId(id);
      if (b) return b.does;
      const d = KZ.ENEMIES && KZ.ENEMIES[id];
      return (d && DESCS[d.ai]) || "Une créature d'un autre monde.";
    },
  };

  if (!Array.isArray(KZ.codexTabs)) KZ.codexTabs = [];

  const C = (KZ.codex = KZ.codex || {});
  Object.assign(C, { open: false, tab: 0, sel: null, page: 0, asel: 0, t: 0, BEAST, BOSS_PHASES });

  const num = (k) => (PR() ? Number(PR().get(k)) || 0 : 0);
  C.kills = (id) => num('kill:' + id);
  // Seen when the profile says so, or when it was ever killed.
  C.seen = (id) => !!(PR() && PR().has('seen', id)) || C.kills(id) > 0;
  C.bossBeaten = () => !!(PR() && PR().has('bosses', 'sourcier'));
  C.bossKills = () => num('boss:sourcier');

  // Achievements about content outside chapter 1 stay hidden, and so do the ships they open.
  const HIDDEN =
    /^(b_(broyeur|leviathan|crab|forge|amiral|baleine|reine|collector|immense|hive)|lts|nyx|secret|read|ending|lore|sage)/;
  C.visibleAch = function () {
    const M = KZ.meta;
    return M && Array.isArray(M.ACH) ? M.ACH.filter((a) => !HIDDEN.test(a.id)) : [];
  };
  C.visibleShips = function () {
    const M = KZ.meta;
    if (!M || !Array.isArray(M.SHIPS)) return [];
    const shown = new Set(C.visibleAch().map((a) => a.id));
    return M.SHIPS.filter((s) => !s.ach || shown.has(s.ach));
  };
  C.achValue = (a) => {
    try {
      return Number(a.val()) || 0;
    } catch (e) {
      return 0;
    }
  };
  C.counts = function () {
    const seen = BEAST.filter((b) => C.seen(b.id)).length;
    const ach = C.visibleAch();
    const done = ach.filter((a) => KZ.meta && KZ.meta.done(a)).length;
    const kills = BEAST.reduce((s, b) => s + C.kills(b.id), 0);
    return { seen, beasts: BEAST.length, boss: C.bossBeaten() ? 1 : 0, done, ach: ach.length, kills };
  };

  C.openAt = function (tab) {
    C.open = true;
    C.tab = Math.max(0, tab | 0);
    C.t = 0;
    const first = BEAST.find((b) => C.seen(b.id));
    C.sel = first ? first.id : BEAST[0].id;
    if (fn(KZ.loadAssets) && !(KZ.img && KZ.img['pp/p1s_head'])) {
      try {
        KZ.loadAssets(['pp/p1s_head']);
      } catch (e) {
        /* the silhouette waits */
      }
    }
  };
  C.close = function () {
    C.open = false;
    if (KZ.TH && fn(KZ.TH.sfx)) KZ.TH.sfx('click');
  };
  // The title's door and the garage opened from the title's ship.
  KZ.collection = {
    open: () => C.openAt(0),
    openGarage: () => {
      const i = KZ.codexTabs.findIndex((t) => t && t.name === 'GARAGE');
      C.openAt(i >= 0 ? 4 + i : 0);
    },
    isOpen: () => !!C.open,
  };
  if (!Array.isArray(KZ.titleExtras)) KZ.titleExtras = [];
  if (!KZ.titleExtras.some((x) => x && x.id === 'collection'))
    KZ.titleExtras.push({
      id: 'collection',
      label: 'COLLECTION',
      row: 'wide',
      col: '#ffe14a',
      icon: 'collection',
      act: () => KZ.collection.open(),
    });
})();
