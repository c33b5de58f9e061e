// The in-game screens set up as a player sees them, for the browser tests and the screen
// review (scripts/review-screens.sh screens): a round being flown with the HUD busy, the round
// end, game over and pause over it, and the shop opened over a round.
import { openGame, frames } from './browser.mjs';

/** A flying page with a hurt hull, money, a combo, a rocket and the ablative plate. */
export async function inPlay({ launcher, browser, width, style = 'relief' }) {
  const game = await openGame({
    launcher,
    browser,
    width,
    params: { start: '0,1', god: 1, money: 1840, uistyle: style },
  });
  await game.waitState('play');
  await frames(game.page, 20);
  await game.evaluate(() => {
    const G = KZ.G;
    KZ.ui.hudState.remindT = 0;
    KZ.ui.banners.length = 0;
    G.load.rocket = 'frelon';
    G.load.shield = true;
    G.p.shieldOn = true;
    G.p.hp = Math.round(G.p.maxHp * 0.22);
    G.combo = 14;
    G.comboT = 2.6;
    G.money += 260;
  });
  await frames(game.page, 45);
  return game;
}

/**
 * The screens of a round, one after the other on the page of inPlay(): calls shot(name)
 * on each once it has settled: 'play', 'roundend', 'gameover', 'pause'. Returns the game
 * states seen, by name.
 */
export async function roundScreens(game, shot) {
  const { page } = game;
  const seen = {};
  const state = () => page.evaluate(() => KZ.G.state);
  seen.play = await state();
  await shot('play');
  await page.evaluate(() => {
    KZ.G.stats.kills += 23;
    KZ.G.stats.hits += 1;
    KZ.G.roundCash = 412;
    KZ.roundComplete();
  });
  await frames(page, 150);
  seen.roundend = await state();
  await shot('roundend');
  await page.evaluate(() => {
    KZ.G.state = 'gameover';
  });
  await frames(page, 60);
  seen.gameover = await state();
  await shot('gameover');
  await page.evaluate(() => {
    KZ.G.state = 'play';
  });
  await frames(page, 5);
  await page.keyboard.press('p');
  await frames(page, 40);
  seen.pause = await state();
  await shot('pause');
  return seen;
}

/** A round of Kessa with money, then the shop over it with a dented hull. */
export async function inShop({ launcher, browser, width, style = 'relief' }) {
  const game = await openGame({
    launcher,
    browser,
    width,
    params: { start: '0,1', god: 1, money: 2400, uistyle: style },
  });
  await game.waitState('play');
  await game.evaluate(() => {
    KZ.G.state = 'shop';
    KZ.G.p.hp -= 40;
    // This visit's next stop is already chosen: CONTINUER starts the round (the route
    // chooser has its own tests).
    if (KZ.routes && typeof KZ.routes.state === 'function') KZ.routes.state().stopDone = KZ.routes.key();
  });
  await frames(game.page, 30);
  return game;
}

/** The shop's slots whose items have pictures, for looking at each list. */
export const PICTURE_SLOTS = ['weapon', 'arm2', 'hull', 'rocket', 'equip'];
