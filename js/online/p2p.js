// online/p2p — room codes and the code field, shared by the online transports.
// Publishes KZ.p2pNewCode() → 4 letters from "ABCDEFGHJKLMNPQRSTUVWXYZ" (no I, no O),
// KZ.P2P_ALPHABET, and KZ.askCode(callback): a real text input centred on the screen (phones
// show their keyboard); Enter or blur accept, Escape cancels; the callback gets the code only
// when exactly 4 letters A-Z remain. The direct peer-to-peer link is not carried: the relay
// transport (online/net_vps) replaces it, without any script fetched at run time.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ';
  KZ.P2P_ALPHABET = ALPHABET;

  // Uniform letters: the browser's random source when there is one.
  KZ.p2pNewCode = () => {
    const c = window.crypto;
    const draw = () => {
      if (c && c.getRandomValues) {
        const b = new Uint8Array(1);
        // 240 = 10 × 24: rejecting 240..255 keeps every letter equally likely.
        do c.getRandomValues(b);
        while (b[0] >= 240);
        return b[0] % 24;
      }
      return Math.floor(Math.random() * 24);
    };
    let s = '';
    for (let i = 0; i < 4; i++) s += ALPHABET[draw()];
    return s;
  };

  // Upper-cased, letters A-Z only; a code only when exactly 4 remain.
  KZ.p2pCodeOf = (text) => {
    const s = String(text == null ? '' : text)
      .toUpperCase()
      .replace(/[^A-Z]/g, '');
    return s.length === 4 ? s : null;
  };

  let open = null;
  KZ.askCode = (callback) => {
    const doc = window.document;
    if (open || !doc || !doc.createElement) return;
    const input = doc.createElement('input');
    open = input;
    Object.assign(input, { type: 'text', maxLength: 4, placeholder: 'CODE', autocomplete: 'off' });
    input.setAttribute && input.setAttribute('autocapitalize', 'characters');
    input.setAttribute && input.setAttribute('spellcheck', 'false');
    Object.assign(input.style || {}, {
      position: 'fixed',
      left: '50%',
      top: '50%',
      transform: 'translate(-50%, -50%)',
      width: '6em',
      font: 'bold 32px monospace',
      textAlign: 'center',
      textTransform: 'uppercase',
      letterSpacing: '0.2em',
      padding: '8px',
      zIndex: 20,
      background: '#0d1420',
      color: '#e8f3ff',
      border: '2px solid #5ac8ff',
      borderRadius: '8px',
    });
    let done = false;
    const finish = (accept) => {
      if (done) return;
      done = true;
      open = null;
      const code = KZ.p2pCodeOf(input.value);
      if (input.parentNode) input.parentNode.removeChild(input);
      if (accept && code) callback(code);
    };
    input.addEventListener('input', () => {
      input.value = String(input.value).toUpperCase();
    });
    input.addEventListener('keydown', (e) => {
      e.stopPropagation(); // the game never sees these keys
      if (e.key === 'Enter') finish(true);
      else if (e.key === 'Escape') finish(false);
    });
    input.addEventListener('keyup', (e) => e.stopPropagation());
    input.addEventListener('blur', () => finish(true));
    (doc.body || doc.documentElement).appendChild(input);
    if (input.focus) input.focus();
  };
})();
