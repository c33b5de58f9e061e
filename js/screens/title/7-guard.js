// title, part 7 of 7: the guard. If anything throws while the title (or a panel over it) is
// drawn, the error is recorded and the screen layer's simpler title takes over for the rest
// of the page: it returns the same action ids and also offers co-op, difficulty and scores.
//
// Publishes: KZ.titleMenu.broken (set once the fallback took over), KZ.titleMenu.simple.
// Wraps, at outer (outside every panel drawn over the title): KZ.ui.drawTitle.
(function () {
  'use strict';
  const KZ = window.KZ;
  const TM = KZ.titleMenu;
  function fallback(self, hasSave) {
    const f = TM.simple;
    return typeof f === 'function' ? f.call(self, hasSave) : null;
  }
  KZ.wrap(
    'ui.drawTitle',
    'title',
    (inner) =>
      function (hasSave) {
        if (TM.broken) return fallback(this, hasSave);
        const c = KZ.ctx;
        c.save();
        try {
          return inner.call(this, hasSave);
        } catch (e) {
          TM.broken = true;
          KZ.lastError = 'title: ' + (e && e.message);
          console.error('title', e);
          if (KZ.titleLaunch) KZ.titleLaunch.state.open = false;
          if (KZ.optionsUI) KZ.optionsUI.open = false;
          if (KZ.TH) KZ.TH.blocked = false;
          return fallback(this, hasSave);
        } finally {
          c.restore();
        }
      },
    'outer',
  );
})();
