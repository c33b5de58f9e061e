// ppatlas: the tables of the game's atlases. A boss puppet's parts are drawn as separate
// pictures (art/pp/<boss>/<part>.svg) and packed by the build into one atlas image per boss
// (assets/pp/<boss>.png); the asset loader cuts a part out when asked for the name
// pp/<boss>_<part> (or fx3/<boss>_<part>), so the part pictures are ordinary image keys for
// the puppet engine. The build also packs the game's other pictures into a few atlas pages
// grouped by when they are needed (assets/atlas/<group>-<n>.png); the loader cuts each
// picture out of its page when asked for its own name.
//
// Publishes: KZ.PP_ATLAS { 'pp/<boss>': { img: <atlas image name>, parts: { '<boss>_<part>':
// [x, y, w, h] } } }, KZ.PP_SPRITES (every part's image key, for the preload), KZ.ATLASES
// { '<atlas image name>': { '<picture name>': [x, y, w, h] } }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const table = /*@build:pp-atlas*/ {};
  KZ.PP_ATLAS = Object.assign(KZ.PP_ATLAS || {}, table);
  const names = [];
  for (const [key, atlas] of Object.entries(KZ.PP_ATLAS)) {
    const root = key.split('/')[0];
    for (const part of Object.keys((atlas && atlas.parts) || {})) names.push(root + '/' + part);
  }
  KZ.PP_SPRITES = (KZ.PP_SPRITES || []).concat(names);
  KZ.ATLASES = Object.assign(KZ.ATLASES || {}, /*@build:atlases*/ {});
})();
