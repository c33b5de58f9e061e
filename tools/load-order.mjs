// The order in which the page runs its modules: the one list of the game's modules.
//
// One row per module, in load order:  <mark> <folder>/<name>
//   +  the module exists: js/<folder>/<name>.js, or the folder js/<folder>/<name>/ whose
//      .js files are assembled in name order into that one module
//   -  the module is still to come (the page simply skips it)
// The skeleton data is not a js/ module: it is the asset script assets/rig/rigs of the built
// tree, inlined at its place (row "@assets/rig/rigs").
// Headings (# …) group the rows by subsystem. A module keeps its name wherever it lives; the
// folder says which subsystem it belongs to. A js/ file that belongs to no row, a '+' row
// without its file or a '-' row whose file exists is an error (tests/game/page-build).
export const SKELETON_DATA = 'assets/rig/rigs';

const TABLE = `
# runtime base
+ runtime/core
+ sound/p_music
+ runtime/theme
+ runtime/th_relief
+ runtime/ppatlas
+ runtime/opts
# catalogue, entities, animation
+ entities/data
+ entities/entities
- anim/anim
+ entities/extras
+ entities/life
+ @assets/rig/rigs
+ anim/rig
+ anim/rigshow
# weapon and creature add-ons
+ weapons/arsenal
+ weapons/rk
+ weapons/gunfx
- weapons/fury
- weapons/lances
+ creatures/elite
- creatures/species
+ creatures/bestiary2
- creatures/towers
- effects/debris
- weapons/projectiles
# chapter-1 creatures
+ anim/p_fluid
+ creatures/p_rim
+ creatures/p_m2
+ creatures/p_m1
+ creatures/p_enemies
+ creatures/p_brains_a
+ creatures/p_brains_b
# ship systems
- ship/alarm
+ ship/gear
+ ship/arm2
+ ship/arm3
+ ship/coop
+ ship/pergear
+ ship/eq
# bosses
+ bosses/bosses
- bosses/lieutenants
+ anim/puppet
- bosses/duo
- bosses/borgne
- bosses/crapaud
- bosses/patineuse
- bosses/salamandre
- bosses/ermite
- bosses/marionnettiste
- bosses/oiseau
- bosses/baleine
- bosses/boss_hive
- bosses/boss_broyeur
- bosses/boss_reine
- bosses/boss_leviathan
- bosses/boss_crab
- bosses/boss_amiral
- bosses/boss_forge
- bosses/boss_collector
- bosses/boss_immense
+ bosses/boss_sourcier
# effects and fairness
- effects/vfx
- effects/monfx
+ effects/feel
+ effects/p_light
- effects/p_glint
- effects/p_decor
+ bosses/bossfair
# progression, ship and run features
+ progression/profile
+ progression/meta
+ progression/codex
+ run/routes
+ ship/dash
+ ship/active
- effects/juice
+ run/modes
- progression/mastery
+ screens/options
+ bosses/retry
+ screens/tutorial
+ creatures/telegraph
# sound effects
+ sound/sfxpack
+ sound/hullsfx_clips
+ sound/hullsfx
# progression, run features
+ screens/recap
+ progression/share
+ progression/skins
- screens/mobile
- screens/access
+ creatures/affixes
- run/roundevents
- run/rival
- run/story
- run/lore
- run/legend
# gun families
- weapons/wp_a
- weapons/wp_b
- weapons/wp_c
- weapons/wp_d
- weapons/wp_e
- weapons/wp_heavy
- weapons/wp_mid_art
- weapons/wp_mid
- weapons/wp_orig_art
- weapons/wp_orig
- weapons/wp_poing
+ weapons/p_weapons_art
+ weapons/p_weapons
# run events
+ run/powerups
- run/secret
- run/immense_run
- run/sage
- run/comic
- run/souvenirs
# worlds and rounds
+ worlds/world
+ worlds/rounds
+ worlds/rounds_kessa
- worlds/rounds_ferraille
- worlds/rounds_toxa
- worlds/rounds_glacis
- worlds/rounds_fournaise
- worlds/rounds_abysse
- worlds/rounds_zephyr
- worlds/rounds_nyx
+ worlds/scenery
- worlds/p_backdrop
+ worlds/camera
+ worlds/ambiance
- effects/worldfx
# screens
+ screens/ui
+ screens/shop
+ screens/title
+ screens/title_epic
- worlds/worldjump
+ screens/studio
+ screens/studio_intro_art
+ screens/studio_intro
# online and phone
+ online/p2p
+ online/online
+ online/net_vps
+ online/online_ui
- online/phone
# main loop
+ flow/main
# late layers: each wraps what the modules above have set up
- screens/ui_gallery
+ flow/chapters
+ progression/scores
+ run/evo
- progression/bank
+ run/harvest
+ screens/hud
+ progression/relics
+ screens/relics_ui
+ progression/xp
+ screens/xp_ui
+ creatures/difficulty
- worlds/galaxy_art
- worlds/galaxy
+ progression/atelier
+ progression/telemetry
+ progression/route_chasseur
+ screens/bilan
`;

function parse(table) {
  const rows = [];
  let group = '';
  for (const [i, raw] of table.split('\n').entries()) {
    const line = raw.trim();
    if (!line) continue;
    if (line.startsWith('#')) {
      group = line.slice(1).trim();
      continue;
    }
    const m = /^([+-]) (@assets\/rig\/rigs|([a-z0-9_]+)\/([a-z0-9_]+))$/.exec(line);
    if (!m) throw new Error(`load order, line ${i}: cannot read "${line}"`);
    const present = m[1] === '+';
    if (m[2].startsWith('@')) rows.push({ name: SKELETON_DATA, dir: null, group, present, asset: true });
    else rows.push({ name: m[4], dir: m[3], group, present, asset: false });
  }
  const seen = new Set();
  for (const r of rows) {
    if (seen.has(r.name)) throw new Error(`load order: ${r.name} listed twice`);
    seen.add(r.name);
  }
  return Object.freeze(rows.map((r) => Object.freeze(r)));
}

/** Every row: { name, dir, group, present, asset }, in load order. */
export const MODULES = parse(TABLE);

/** The module names in load order (the skeleton data under its asset path). */
export const LOAD_ORDER = Object.freeze(MODULES.map((m) => m.name));
