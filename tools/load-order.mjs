// The order in which the page runs its modules. Each name is js/<name>.js, except the
// skeleton data, which is the asset script assets/rig/rigs inlined at its place.
// A module may be absent (it is simply skipped); a file in js/ that is not listed here
// is a build error, so a new module is always given its place on purpose.
export const SKELETON_DATA = 'assets/rig/rigs';

export const LOAD_ORDER = [
  // runtime base
  'core', 'p_music', 'theme', 'th_relief', 'ppatlas', 'opts',
  // catalogue, entities, animation
  'data', 'entities', 'anim', 'extras', 'life', SKELETON_DATA, 'rig', 'rigshow',
  // weapon and creature add-ons
  'arsenal', 'rk', 'fury', 'lances', 'elite', 'species', 'bestiary2', 'towers', 'debris', 'projectiles',
  // chapter-1 creatures
  'p_fluid', 'p_rim', 'p_m2', 'p_m1', 'p_enemies', 'p_brains_a', 'p_brains_b',
  // ship systems
  'alarm', 'gear', 'arm2', 'arm3', 'coop', 'pergear', 'eq',
  // bosses
  'bosses', 'lieutenants', 'puppet', 'duo', 'borgne', 'crapaud', 'patineuse', 'salamandre', 'ermite',
  'marionnettiste', 'oiseau', 'baleine', 'boss_hive', 'boss_broyeur', 'boss_reine', 'boss_leviathan',
  'boss_crab', 'boss_amiral', 'boss_forge', 'boss_collector', 'boss_immense', 'boss_sourcier',
  // effects and fairness
  'vfx', 'monfx', 'feel', 'p_light', 'p_glint', 'p_decor', 'bossfair',
  // progression, feel, run features
  'profile', 'meta', 'codex', 'routes', 'dash', 'active', 'juice', 'modes', 'mastery', 'options', 'retry',
  'tutorial', 'telegraph', 'sfxpack', 'hullsfx_clips', 'hullsfx', 'recap', 'share', 'skins', 'mobile',
  'access', 'affixes', 'roundevents', 'rival', 'story', 'lore', 'legend',
  // gun families
  'wp_a', 'wp_b', 'wp_c', 'wp_d', 'wp_e', 'wp_heavy', 'wp_mid_art', 'wp_mid', 'wp_orig_art', 'wp_orig',
  'wp_poing', 'p_weapons_art', 'p_weapons',
  // run events
  'powerups', 'secret', 'immense_run', 'sage', 'comic', 'souvenirs',
  // worlds and rounds
  'world', 'rounds', 'rounds_kessa', 'rounds_ferraille', 'rounds_toxa', 'rounds_glacis', 'rounds_fournaise',
  'rounds_abysse', 'rounds_zephyr', 'rounds_nyx', 'scenery', 'p_backdrop', 'camera', 'ambiance', 'worldfx',
  // screens
  'ui', 'shop', 'title', 'title_epic', 'worldjump', 'studio', 'studio_intro_art', 'studio_intro',
  // online and phone
  'p2p', 'online', 'net_vps', 'online_ui', 'phone',
  // main loop
  'main',
  // late layers
  'ui_gallery', 'chapters', 'scores', 'evo', 'bank', 'harvest', 'hud', 'relics', 'relics_ui', 'xp', 'xp_ui',
  'difficulty', 'galaxy_art', 'galaxy', 'atelier', 'telemetry', 'route_chasseur', 'bilan',
];
