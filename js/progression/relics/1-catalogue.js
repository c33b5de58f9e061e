// relics, part 1 of 3: the catalogue — the 36 relics, their tags and rarities.
//
// Publishes: KZ.relics (created here: CAT, BYID, TAGS, RAR, MAX). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;

  const TAGS = {
    OFFENSE: '#ff7a5a',
    DÉFENSE: '#7ad7ff',
    MOBILITÉ: '#9fe85a',
    ÉCONOMIE: '#ffe14a',
    TACTIQUE: '#c58bff',
    ÉTRANGE: '#ff8ad8',
  };
  const RAR = {
    C: { n: 'COMMUN', w: 60, col: '#e3d8c0' },
    R: { n: 'RARE', w: 30, col: '#4fb0ff' },
    L: { n: 'LÉGENDAIRE', w: 10, col: '#ffb12e' },
  };

  const hullHasPips = () => {
    const L = G.load || {};
    const h = (KZ.HULLS || []).find((x) => x && x.id === L.hull);
    return !!(h && h.sh > 0);
  };
  const hasRocket = () => !!(G.load && G.load.rocket && G.load.rocket !== 'none');

  // [id, name, tag, rarity, text, effects (gun keys under `gun`), glyph, ok]
  const ROWS = [
    [
      'poudre',
      'Poudre noire',
      'OFFENSE',
      'R',
      "Un monstre abattu explose et blesse ses voisins (80 px, jusqu'à 110 dégâts).",
      { gun: { boom: 1 } },
      '✸',
    ],
    [
      'plomb',
      'Plomb fondu',
      'OFFENSE',
      'C',
      'Tes balles enflamment : +15 % de dégâts en brûlure pendant 2 s.',
      { gun: { burn: 0.15 } },
      '♨',
    ],
    ['lynx', 'Œil de lynx', 'OFFENSE', 'C', '+10 % de chance de coup critique (dégâts ×2,2).', { crit: 0.1 }, '◎'],
    [
      'gachette',
      'Gâchette facile',
      'OFFENSE',
      'C',
      '+8 % de cadence de tir sur toutes tes armes.',
      { gun: { rate: 0.08 } },
      '≫',
    ],
    [
      'elites',
      "Tueur d'élites",
      'OFFENSE',
      'C',
      '+35 % de dégâts sur les élites et les blindés.',
      { elite: 0.35 },
      '♛',
    ],
    [
      'bourreau',
      'Bourreau',
      'OFFENSE',
      'C',
      '+40 % de dégâts sur les monstres sous 40 % de leurs PV.',
      { exec: 0.4 },
      '⚔',
    ],
    [
      'perce',
      'Balles perforantes',
      'OFFENSE',
      'R',
      'Tes projectiles traversent 1 cible de plus.',
      { gun: { pierce: 1 } },
      '➶',
    ],
    [
      'ricoche',
      'Éclats de ricochet',
      'OFFENSE',
      'R',
      'Après une touche, un ricochet frappe le monstre le plus proche (30 % des dégâts).',
      { gun: { ric: 0.3 } },
      '↯',
    ],
    ['chasseur', 'Chasseur de têtes', 'OFFENSE', 'R', '+30 % de dégâts sur les boss.', { boss: 0.3 }, '☠'],
    [
      'marque',
      'Marque du chasseur',
      'OFFENSE',
      'R',
      'Une touche marque le monstre 3 s : tous tes tirs lui font +15 %.',
      { gun: { mark: 0.15 } },
      '⊕',
    ],
    [
      'givre',
      'Munitions glaciales',
      'OFFENSE',
      'R',
      'Les monstres touchés sont ralentis de moitié 2 s et prennent +12 %.',
      { gun: { frost: 1 } },
      '❄',
    ],
    ['sangfroid', 'Sang-froid', 'TACTIQUE', 'C', '+15 % de dégâts tant que ta coque dépasse 80 %.', { hi: 0.15 }, '❖'],
    [
      'cicatrices',
      'Cicatrices',
      'TACTIQUE',
      'C',
      '+30 % de dégâts quand ta coque est sous 40 % (jamais de dégâts subis en plus).',
      { lo: 0.3 },
      '⚕',
    ],
    [
      'elan',
      'Élan',
      'TACTIQUE',
      'C',
      "+1 % de dégâts par monstre abattu d'affilée (max +12 %).",
      { combo: 0.01, comboMax: 0.12 },
      '»',
    ],
    [
      'depart',
      "Rafale d'ouverture",
      'TACTIQUE',
      'C',
      '+35 % de dégâts pendant les 10 premières secondes de chaque manche.',
      { start: 0.35 },
      '⚑',
    ],
    [
      'foule',
      'Gibier abondant',
      'TACTIQUE',
      'C',
      "+2 % de dégâts par monstre à l'écran (max +14 %).",
      { crowd: 0.02, crowdMax: 0.14 },
      '⁂',
    ],
    [
      'soudure',
      'Soudure à froid',
      'DÉFENSE',
      'C',
      'Les petits boucliers de coque reviennent 40 % plus vite (12 s → 8,6 s).',
      { hsRate: 0.4 },
      '⚒',
      hullHasPips,
    ],
    [
      'pansement',
      'Pansement',
      'DÉFENSE',
      'C',
      '+1 % de coque tous les 8 monstres abattus (8 % max par manche).',
      { heal: 0.01, healEvery: 8, healCap: 0.08 },
      '✚',
    ],
    ['plaque', 'Plaque de rechange', 'DÉFENSE', 'C', '+12 % de PV max.', { hp: 0.12 }, '▣'],
    [
      'reserve',
      "Réserve d'urgence",
      'DÉFENSE',
      'R',
      'Une fois par manche, un coup qui te détruirait te laisse à 15 % de coque.',
      { last: 0.15 },
      '♥',
    ],
    ['embrayage', "Ressort d'embrayage", 'MOBILITÉ', 'C', 'Le dash se recharge 25 % plus vite.', { dash: 0.25 }, '⇶'],
    ['moteur', 'Moteur gonflé', 'MOBILITÉ', 'C', '+10 % de vitesse du vaisseau.', { spd: 0.1 }, '➤'],
    [
      'sablier',
      'Sablier',
      'MOBILITÉ',
      'C',
      'Tes roquettes se rechargent 15 % plus vite.',
      { rl: 0.15 },
      '↻',
      hasRocket,
    ],
    [
      'primes',
      'Collectionneur de primes',
      'ÉCONOMIE',
      'C',
      '+10 % de prime sur chaque monstre abattu.',
      { prime: 0.1 },
      '¤',
    ],
    [
      'aimant',
      'Aimant à pièces',
      'ÉCONOMIE',
      'C',
      'Les pièces volent vers toi de plus loin (+100 px).',
      { mag: 100 },
      '⋒',
    ],
    [
      'risque',
      'Prime de risque',
      'ÉCONOMIE',
      'R',
      '+35 % de prime tant que ta coque est sous 50 %.',
      { risk: 0.35 },
      '⚠',
    ],
    [
      'pari',
      'Pari',
      'ÉTRANGE',
      'R',
      "Un monstre sur 5 d'affilée rapporte ×2. Un coup reçu remet le compteur à 0.",
      { pari: 5 },
      '⚄',
    ],
    [
      'miroir',
      'Éclat de miroir',
      'ÉTRANGE',
      'R',
      'Après un dash, tes 3 prochains tirs font ×2 de dégâts.',
      { mirror: 2, mirrorShots: 3 },
      '◇',
    ],
    [
      'mauvaisoeil',
      'Mauvais œil',
      'ÉTRANGE',
      'C',
      'Les élites abattues rapportent +60 % de prime.',
      { evil: 0.6 },
      '◉',
    ],
    [
      'rancune',
      'Rancune',
      'ÉTRANGE',
      'R',
      "Chaque coup reçu te donne +8 % de dégâts jusqu'à la fin de la manche (max +32 %).",
      { rage: 0.08, rageMax: 0.32 },
      '✦',
    ],
    [
      'ruee',
      "Ruée vers l'or",
      'ÉTRANGE',
      'C',
      'Ramasser une pièce donne +15 % de dégâts pendant 3 s.',
      { rush: 0.15, rushT: 3 },
      '✧',
    ],
    [
      'coeur',
      'Cœur de la Reine',
      'DÉFENSE',
      'L',
      'Tes roquettes te soignent de 1 % de coque tous les 4 monstres touchés (15 % max par manche) et se rechargent 10 % plus vite.',
      { rkHeal: 4, rkPct: 0.01, rkCap: 0.15, rl: 0.1 },
      '❤',
      hasRocket,
    ],
    [
      'couronne',
      'Couronne du Vieux Sage',
      'DÉFENSE',
      'L',
      '+1 petit bouclier de coque, rechargé à chaque manche, et +10 % de PV max.',
      { hsAdd: 1, hp: 0.1 },
      '♔',
    ],
    [
      'fusil',
      'Fusil porte-bonheur',
      'ÉTRANGE',
      'L',
      '+10 % de tout : dégâts, cadence, vitesse, PV max et primes.',
      { dmg: 0.1, spd: 0.1, hp: 0.1, prime: 0.1, gun: { rate: 0.1 } },
      '✪',
    ],
    [
      'dragon',
      'Souffle du Dragon',
      'OFFENSE',
      'L',
      'Tes tirs brûlent (+20 % en brûlure) et les monstres abattus explosent.',
      { gun: { burn: 0.2, boom: 1 } },
      '♆',
    ],
    [
      'colosse',
      "Œil de l'Immense",
      'OFFENSE',
      'L',
      '+35 % de dégâts sur les boss et les élites, +8 % de critiques.',
      { be: 0.35, crit: 0.08 },
      '◈',
    ],
  ];

  const CAT = ROWS.map(([id, n, tag, r, d, fx, ic, ok]) => {
    const rel = { id, n, tag, r, d, fx, ic };
    if (ok) rel.ok = ok;
    return Object.freeze(rel);
  });
  const BYID = Object.create(null);
  for (const r of CAT) BYID[r.id] = r;

  KZ.relics = Object.assign(KZ.relics || {}, { CAT, BYID, TAGS, RAR, MAX: 8 });
})();
