// online/online_ui — the "Jouer en ligne" window over the title: connecting, joined, waiting
// as host (code, share link, cancel), and the main view (nick, open or private room, the open
// rooms refreshed every 4 s, join with a code), with the failure text of the last attempt.
// Publishes KZ.onlineUI: open(view?), close(), isOpen(), failText(reason), and the title's
// « Jouer en ligne » door (a wide KZ.titleExtras entry, shown while KZ.onlineReady() and no
// session runs) that opens the window.
// Wraps 'ui.drawTitle' (ready): draws the window over the title, which stops taking clicks
// while it is open.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const FAIL = {
    nocode: 'Code introuvable : vérifie les 4 lettres.',
    network: 'Serveur injoignable depuis ici.',
    timeout: 'Pas de réponse du serveur : réessaie.',
    full: 'Cette partie est déjà complète.',
    taken: 'Ce code est déjà pris : réessaie.',
    version: 'Version du jeu incompatible.',
    busy: 'Serveur plein : réessaie plus tard.',
    rate: 'Trop de requêtes : patiente un peu.',
    origin: 'Connexion refusée par le serveur.',
    bad: 'Code ou pseudo refusé.',
  };
  const failText = (r) => FAIL[r] || 'Erreur de connexion.';
  let open = false;
  let shared = '';
  let listAt = -1e9;
  const sfx = () => {
    try {
      KZ.audio.play('click');
    } catch (e) {
      /* silent */
    }
  };
  const net = () => KZ.net;
  const fn = (f) => typeof f === 'function';
  const ui = (KZ.onlineUI = {
    failText,
    isOpen: () => open,
    open() {
      open = true;
      shared = '';
      listAt = -1e9;
    },
    close() {
      if (!open) return;
      open = false;
      const n = net();
      if (n && n.room && n.role === 'off') n.closeP2P(); // a room without a session yet
    },
  });

  // The title's door: shown while online play is available and no session runs. While a
  // friend is hosting, REJOINDRE stands for it (the column keeps its height; the launch
  // panel's « En ligne » still opens the window).
  const hosting = () => {
    try {
      const h = fn(net().hosts) ? net().hosts() : [];
      return !!(h && h.length);
    } catch (e) {
      return false;
    }
  };
  if (!Array.isArray(KZ.titleExtras)) KZ.titleExtras = [];
  if (!KZ.titleExtras.some((x) => x && x.id === 'online'))
    KZ.titleExtras.push({
      id: 'online',
      label: 'JOUER EN LIGNE',
      sub: 'À DEUX · AVEC UN CODE DE 4 LETTRES',
      icon: 'online',
      row: 'wide',
      show: () => !!(KZ.onlineReady && KZ.onlineReady()) && (!net() || net().role === 'off') && !hosting(),
      act: () => ui.open(),
    });

  const host = (pub) => {
    KZ.vps.pub = pub;
    net().openP2P(true);
  };
  const join = (code) => code && net().openP2P(false, code);

  function draw() {
    const TH = KZ.TH || KZ.theme;
    if (!TH || !TH.screen) return;
    const n = net();
    const W = KZ.W || 960;
    const touch = TH.touch && TH.touch();
    if (KZ.ui && KZ.ui.dim) KZ.ui.dim(0.62);
    const s = TH.screen('online', {
      title: 'Jouer en ligne',
      w: Math.min(820, W - 28),
      h: touch ? 436 : 462,
      y: 40,
      veil: 0,
    });
    if (s.back) {
      sfx();
      ui.close();
      return;
    }
    const mid = s.x + s.w / 2;
    const line = (t, y, o) =>
      TH.txt(t, mid, y, Object.assign({ size: 20, align: 'center', base: 'middle', plain: true }, o));
    if (n.p2pState === 'connecting') {
      line(n.p2pHost ? 'Création de la partie…' : 'Connexion à ' + (n.p2pCode || '') + '…', s.y + s.h / 2);
    } else if (n.room && !n.canHost) {
      line('Connecté : on rejoint la partie…', s.y + s.h / 2);
    } else if (n.room && n.status === 'hosting') {
      const room = n.room;
      line(
        KZ.vps.pub ? 'PARTIE OUVERTE : tout le monde la voit dans la liste' : 'PARTIE PRIVÉE : seul ton ami a le code',
        s.cy + 12,
        { size: 18, color: TH.dim },
      );
      line('CODE DE LA PARTIE', s.cy + 60, { size: 18 });
      line(n.p2pCode || '', s.cy + 120, { size: 64, color: '#ffd56b' });
      line('Ton ami : JOUER EN LIGNE › Rejoindre avec un code', s.cy + 190, { size: 18 });
      line("La partie démarre dès qu'il arrive. Tu joues sous le pseudo " + room.nick + '.', s.cy + 222, {
        size: 17,
        color: TH.dim,
      });
      const bw = 250;
      const by = s.y + s.h - 96;
      if (TH.button(shared || 'PARTAGER LE LIEN', mid - bw - 12, by, bw, 56, { kind: 'good', id: 'online-share' })) {
        const how = KZ.shareCode(n.p2pCode);
        shared = how === 'share' ? 'PARTAGÉ ✔' : how === 'copy' ? 'COPIÉ ✔' : '';
      }
      if (TH.button('ANNULER', mid + 12, by, bw, 56, { kind: 'danger', id: 'online-cancel' })) n.closeP2P();
    } else {
      const lx = s.cx;
      const lw = Math.min(330, s.cw * 0.44);
      const left = (t, y, o) => TH.txt(t, lx, y, Object.assign({ size: 18, base: 'middle', plain: true }, o));
      left('Ton pseudo', s.cy + 14, { color: TH.dim, size: 16 });
      left(KZ.vps.nick(), s.cy + 44, { size: 26 });
      if (KZ.scores && typeof KZ.scores.editNick === 'function')
        if (TH.button('Changer le pseudo', lx, s.cy + 70, lw, 44, { id: 'online-nick' })) KZ.scores.editNick();
      if (TH.button('Créer une partie ouverte', lx, s.cy + 130, lw, 56, { kind: 'good', id: 'online-open' }))
        host(true);
      if (TH.button('Créer une partie privée', lx, s.cy + 196, lw, 56, { id: 'online-private' })) host(false);
      left('Ouverte : visible dans la liste. Privée : avec le code.', s.cy + 272, { size: 15, color: TH.dim });
      // The open rooms.
      const rx = lx + lw + 28;
      const rw = s.x + s.w - 24 - rx;
      TH.txt('Parties ouvertes', rx, s.cy + 14, { size: 20, base: 'middle', plain: true });
      const now = TH.time();
      if (now - listAt >= 4) {
        listAt = now;
        KZ.vps.refreshRooms();
      }
      const R = KZ.vps.rooms;
      const note = (t, y) =>
        TH.txt(t, rx + rw / 2, y, { size: 17, align: 'center', base: 'middle', color: TH.dim, plain: true });
      if (R.state === 'error') note('Serveur injoignable.', s.cy + 80);
      else if (!R.at) note('Recherche…', s.cy + 80);
      else if (!R.rows.length) {
        note('Aucune partie ouverte.', s.cy + 70);
        note('Crée la tienne !', s.cy + 98);
      } else
        R.rows.slice(0, touch ? 2 : 3).forEach((r, i) => {
          const y = s.cy + 44 + i * 62;
          TH.txt(r.host, rx, y + 26, { size: 19, base: 'middle', plain: true });
          TH.txt(r.players + '/' + r.max, rx + rw - 150, y + 26, {
            size: 17,
            base: 'middle',
            color: TH.dim,
            plain: true,
          });
          if (TH.button('Rejoindre', rx + rw - 118, y + 6, 118, 44, { id: 'online-row-' + r.code })) join(r.code);
        });
      if (TH.button('Rejoindre avec un code', rx, s.cy + 240, rw, 52, { id: 'online-code' })) KZ.askCode(join);
    }
    if (n.p2pState === 'error' && n.p2pErr) line(failText(n.p2pErr), s.y + s.h + 22, { size: 18, color: '#ff8a6a' });
    if (s.end) s.end();
  }

  KZ.wrap(
    'ui.drawTitle',
    'online_ui',
    (prev) =>
      function () {
        if (!open) return prev.apply(this, arguments);
        const TH = KZ.TH || KZ.theme;
        if (TH) TH.blocked = true; // the title under the window takes no clicks
        let r;
        try {
          r = prev.apply(this, arguments);
        } finally {
          if (TH) TH.blocked = false;
        }
        if (G.state === 'title') draw();
        return r;
      },
    'ready',
  );
})();
