// options, part 1 of 2: what the OPTIONS window edits — its five tabs and their controls
// (sliders, toggles, choices, actions), how each reads and writes its option, and the
// actions (replay the tutorial, open the game report, wipe the permanent profile).
//
// Publishes: KZ.optionsUI { open, confirm, tab, from, msg, msgT, TABS, controls(tab), value(c),
// set(c, v), step(c, d), toggle(c), choose(c, d), act(c), wipe(), show(text, kind) }.
// Registers the title's small extension `options`. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const fn = (f) => typeof f === 'function';
  const O = () => KZ.opts;
  const phone = () => KZ.phone || null;
  const round = (v) => Math.round(v * 1000) / 1000;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const pct = (v) => Math.round(v * 100) + ' %';
  const canVibrate = () => typeof navigator !== 'undefined' && fn(navigator.vibrate);

  // kinds: slider { min, max, step, show }, toggle { on: 'unlessFalse' | 'ifTrue' },
  // choice { values: [[value, label]] }, action { button, danger, shown() }.
  const slider = (key, label, min, max, step, show) => ({ kind: 'slider', key, label, min, max, step, show });
  const toggle = (key, label, line, on = 'unlessFalse') => ({ kind: 'toggle', key, label, line, on });
  const choice = (key, label, line, values) => ({ kind: 'choice', key, label, line, values });
  const TABS = [
    {
      name: 'Son et image',
      icon: 'sound',
      rows: [
        slider('music', 'Volume de la musique', 0, 1, 0.1, pct),
        slider('sfx', 'Volume des effets', 0, 1, 0.1, pct),
        slider('shake', "Tremblement d'écran", 0, 1.5, 0.25, pct),
        choice(
          'quality',
          "Qualité de l'image",
          () => {
            if (O().get('quality') !== 'auto') return 'Basse : moins d’effets, plus fluide';
            return 'En ce moment : ' + (KZ.qual !== undefined && KZ.qual < 0.75 ? 'basse' : 'haute');
          },
          [
            ['auto', 'Auto'],
            ['high', 'Haute'],
            ['low', 'Basse'],
          ],
        ),
      ],
    },
    {
      name: 'Jeu',
      icon: 'play',
      rows: [
        toggle('dmgNums', 'Chiffres de dégâts', 'Nombres sur les monstres touchés.'),
        toggle('hitstop', 'Arrêt sur image', 'Micro-pause sur les gros impacts.'),
        toggle('announcer', 'Annonceur', 'Annonces : COMBO, PARFAIT, PHASE.'),
        toggle('dialogues', 'Dialogues', 'Les répliques pendant les manches.'),
        toggle('sageTips', 'Conseils du Sage', 'Le Sage explique les boss avant.'),
        {
          kind: 'action',
          id: 'tutorial',
          label: 'Tutoriel',
          line: 'Les bulles d’aide du premier passage.',
          button: 'Revoir',
        },
      ],
    },
    {
      name: 'Touche',
      icon: 'touch',
      rows: [
        slider('touchSens', 'Sensibilité du doigt', 1, 3, 0.2, (v) => '×' + v.toFixed(1)),
        choice('btnSize', 'Taille des boutons', 'ROQ., DASH, pause', [
          [1, '100 %'],
          [1.25, '125 %'],
          [1.5, '150 %'],
        ]),
        toggle('vibrate', 'Vibrations', () =>
          canVibrate() ? 'Coups reçus, dash, boss, mort.' : 'Pas de vibration sur iPhone.',
        ),
        toggle('joystick', 'Joystick fixe', 'Stick à gauche, glisser ailleurs.', 'ifTrue'),
        {
          kind: 'toggle',
          key: 'phone.left',
          label: 'Boutons à gauche',
          line: 'Pour jouer de la main gauche.',
          on: 'phone',
        },
      ],
    },
    {
      name: 'Accessibilité',
      icon: 'help',
      rows: [
        toggle('colorblind', 'Mode daltonien', 'Tirs ennemis cerclés de magenta.', 'ifTrue'),
        toggle('calm', 'Réduire les flashs', 'Flashs plein écran atténués.', 'ifTrue'),
        choice('textSize', 'Taille des textes', 'HUD, bandeaux, textes en jeu', [
          [1, '100 %'],
          [1.15, '115 %'],
          [1.3, '130 %'],
        ]),
      ],
    },
    {
      name: 'Données',
      icon: 'options',
      rows: [
        {
          kind: 'action',
          id: 'report',
          label: 'Rapport de partie',
          line: 'Les chiffres de tes dernières parties : ce qui te tue, ce qui marche.',
          button: 'Ouvrir',
          shown: () => !!(KZ.report && fn(KZ.report.open)),
        },
        {
          kind: 'action',
          id: 'wipe',
          label: 'Effacer la progression',
          line: 'Succès, bestiaire, boss battus et déblocages. La partie en cours est gardée.',
          button: 'Effacer',
          danger: true,
        },
      ],
    },
  ];

  const U = (KZ.optionsUI = KZ.optionsUI || {});
  Object.assign(U, { open: false, confirm: false, tab: 0, from: 'title', msg: '', msgT: 0, TABS });

  U.controls = (tab) => TABS[clamp(tab | 0, 0, TABS.length - 1)].rows.filter((c) => !fn(c.shown) || c.shown());
  U.line = (c) => (fn(c.line) ? c.line() : c.line || '');
  // The value a control shows: a toggle never set reads as on when it is « on until refused ».
  U.value = function (c) {
    if (c.on === 'phone') return !!(phone() && phone().left);
    const v = O().get(c.key);
    if (c.kind === 'toggle') return c.on === 'ifTrue' ? v === true : v !== false;
    if (c.kind === 'slider') {
      const n = Number(v);
      return clamp(Number.isFinite(n) ? n : c.min, c.min, c.max);
    }
    return v;
  };
  function savePhone() {
    const P = phone();
    if (P && fn(P.save)) P.save();
  }
  U.set = function (c, v) {
    if (c.on === 'phone') {
      const P = phone();
      if (P) {
        P.left = !!v;
        savePhone();
      }
      return;
    }
    O().set(c.key, v);
    if ((c.key === 'music' || c.key === 'sfx') && KZ.audio && fn(KZ.audio.setVolumes)) KZ.audio.setVolumes();
    if (c.key === 'touchSens' && phone()) {
      phone().sens = v;
      savePhone();
    }
    if (c.key === 'vibrate' && v && canVibrate()) {
      try {
        navigator.vibrate(30);
      } catch (e) {
        /* a refused vibration is not an error */
      }
    }
  };
  U.step = function (c, d) {
    const v = round(clamp(U.value(c) + d * c.step, c.min, c.max));
    if (v !== U.value(c)) U.set(c, v);
    return v;
  };
  U.toggle = function (c) {
    const v = !U.value(c);
    U.set(c, v);
    return v;
  };
  U.choose = function (c, d) {
    const vals = c.values.map((x) => x[0]);
    let i = vals.indexOf(O().get(c.key));
    if (i < 0) i = 0;
    const n = clamp(i + d, 0, vals.length - 1);
    if (n !== i || O().get(c.key) !== vals[n]) U.set(c, vals[n]);
    return vals[n];
  };
  U.show = function (text, kind = 'good') {
    U.msg = text;
    U.msgT = 3;
    if (KZ.TH && fn(KZ.TH.toast)) KZ.TH.toast(text, { kind });
  };
  const inRun = () => {
    const st = KZ.G && KZ.G.state;
    return !!st && st !== 'title' && st !== 'loading';
  };
  U.act = function (c) {
    if (c.id === 'tutorial') {
      O().set('tutorialDone', false);
      O().set('tutArm2', false);
      if (KZ.tutorial && fn(KZ.tutorial.restart)) KZ.tutorial.restart();
      U.show(inRun() ? 'Le tutoriel reprend à la prochaine manche.' : 'Le tutoriel reviendra à la prochaine partie.');
    } else if (c.id === 'report') {
      if (KZ.report && fn(KZ.report.open)) KZ.report.open();
    } else if (c.id === 'wipe') U.confirm = true;
  };
  // Empties the permanent profile; the run save and the options stay.
  U.wipe = function () {
    U.confirm = false;
    if (KZ.profile && fn(KZ.profile.reset)) KZ.profile.reset();
    U.show('Progression effacée.', 'warn');
  };
  U.openAt = function (from, tab = 0) {
    U.open = true;
    U.confirm = false;
    U.from = from || 'title';
    U.tab = clamp(tab | 0, 0, TABS.length - 1);
    U.focus = 0;
    U.t0 = KZ.TH ? KZ.TH.time() : 0;
    U.msg = '';
  };
  U.close = function () {
    U.open = false;
    U.confirm = false;
    if (KZ.TH) KZ.TH.sfx('click');
  };
  // The pause window's "Options" button and the title's icon open the same window.
  KZ.optionsScreen = { open: (from) => U.openAt(from || 'pause', 0), close: U.close, isOpen: () => !!U.open };

  if (!Array.isArray(KZ.titleExtras)) KZ.titleExtras = [];
  if (!KZ.titleExtras.some((x) => x && x.id === 'options'))
    KZ.titleExtras.push({
      id: 'options',
      label: 'OPTIONS',
      icon: 'options',
      row: 'small',
      act: () => U.openAt('title', 0),
    });
})();
