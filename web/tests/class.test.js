// A class of two children on two kinds of device, against the real class server, which also serves
// the game: one child joins in the page (as a phone would, from the server's own origin) and plays a
// game there, the other joins in the desktop's headless replay tool and plays there; the server then
// holds each child's cards, made on their own device, and the teacher's class grid shows both.
'use strict';
const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const h = require('./helpers.js');
const { haveServer, startClassServer, logIn, call, TABLET } = require('./teacher-kit.js');

const WEB_ROOT = process.env.FC_WEB_ROOT || path.resolve(__dirname, '../../build-web');
const HEADLESS = process.env.FC_HEADLESS_BIN ||
  path.resolve(__dirname, '../../build/apps/flashcards-headless/flashcards-headless');

const skip = !haveServer() ? 'no built flashcards-server (make build)'
  : !fs.existsSync(HEADLESS) ? 'no built flashcards-headless (make build)'
  : !fs.existsSync(path.join(WEB_ROOT, 'index.html')) ? 'no built page (make web-build)' : false;

let server, browser, teacher, classId, code;

before(async () => {
  if (skip) return;
  server = await startClassServer(['--web', WEB_ROOT]);
  const login = await call(server.url, 'POST', '/api/v1/login', { body: { login: 'ms.lee', password: 'correct horse' } });
  teacher = { cookie: login.headers.get('set-cookie').split(';')[0], csrf: login.json.csrf };
  ({ json: { id: classId } } = await call(server.url, 'POST', '/api/v1/classes', { ...teacher, body: { name: '2A' } }));
  ({ json: { code } } = await call(server.url, 'POST', `/api/v1/classes/${classId}/join-codes`, { ...teacher, body: {} }));
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

/** The replay tool driven one command at a time: each call resolves to the lines printed up to its answer. */
function startReplayTool() {
  const child = spawn(HEADLESS, ['--sync'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  let printed = [];
  lines.on('line', (line) => {
    printed.push(line);
    if (line === 'ok' || line.startsWith('fail: ')) {
      const done = waiting.shift();
      const out = printed;
      printed = [];
      if (done) done(out);
    }
  });
  return {
    async do(command) {
      const out = await new Promise((resolve) => {
        waiting.push(resolve);
        child.stdin.write(command + '\n');
      });
      assert.equal(out[out.length - 1], 'ok', `${command}: ${out.join('\n')}`);
      return out;
    },
    stop() {
      child.stdin.end();
      return new Promise((resolve) => (child.exitCode !== null ? resolve(child.exitCode) : child.once('exit', resolve)));
    },
  };
}

/** The text of the card's part `name` in the tool's dump: the card dealt last is the one in play. */
function onCard(lines, name) {
  const line = lines.filter((l) => l.startsWith(`Flash Card/${name} `)).pop();
  const m = line && /text="([^"]*)"/.exec(line);
  return m ? m[1] : '';
}

async function children() {
  const { json } = await call(server.url, 'GET', `/api/v1/classes/${classId}/children`, teacher);
  return json.children;
}

async function heldCards(childId) {
  const { json } = await call(server.url, 'GET', `/api/v1/children/${childId}/cards`, teacher);
  return json.cards;
}

/** The facts of the cards, as "1 - 0", in the order they were shown. */
function facts(cards) {
  const ops = ['+', '-', 'x'];
  return cards.map((c) => `${c.fact.first} ${ops[c.fact.op]} ${c.fact.second}`);
}

test('a child joins in the page and another in the desktop tool; the server and the teacher see both', { skip, timeout: 240000 }, async () => {
  // The page, served by the class server at /play/, joins it: the dialog starts with its address.
  const context = await browser.newContext(h.PHONE);
  const page = await context.newPage();
  const errors = await h.openGame(page, server.url + '/play/');
  await h.tap(page, 'button', 'Who is playing? Player 1');
  let last = null;
  await h.until(async () => {
    const box = await h.widget(page, 'button', 'Join a class').boundingBox();
    const still = box && last && box.y === last.y;
    last = box;
    return still;
  }, 'the players\' panel in place');
  await h.tap(page, 'button', 'Join a class');
  const input = page.locator('#name-entry');
  await input.waitFor({ state: 'visible' });
  assert.equal(await input.inputValue(), server.url);
  await page.keyboard.press('Enter');
  await h.until(async () => (await input.inputValue()) === '', 'the code field');
  await page.keyboard.insertText(code);
  await page.keyboard.press('Enter');
  await input.waitFor({ state: 'hidden', timeout: 20000 });
  await h.tap(page, 'button', 'Done');
  await page.locator('#mirror').getByText('Class: up to date', { exact: true }).waitFor({ state: 'attached', timeout: 20000 });
  let joined = await children();
  assert.equal(joined.length, 1, 'the page joined the class');
  const pageChild = joined[0].id;

  await h.chooseTwoCardGame(page, h.tap);
  await h.tap(page, 'button', 'Play');
  const pageCards = await h.answerAllCards(page, (text) => h.tapAnswer(page, text));
  assert.ok(pageCards.length > 0);
  // Sent in the background once the game is over, while the summary is still showing.
  await h.until(async () => (await heldCards(pageChild)).length === pageCards.length, 'the page\'s cards on the server');

  // The desktop's replay tool joins the same class with the same code, and gets a child of its own.
  const tool = startReplayTool();
  await tool.do('wait 0.5');
  await tool.do('click Player Chip');
  await tool.do('wait 0.5');
  await tool.do('click Join Class');
  await tool.do(`type ${server.url}`);
  await tool.do('key Return');
  await tool.do(`type ${code}`);
  await tool.do('key Return');
  await tool.do('sync 20');
  await tool.do('click Players Done');
  await tool.do('wait 0.5');
  await tool.do('click Number 1');
  await tool.do('click Subtract');
  await tool.do('click Play');
  await tool.do('wait 1.2');
  const toolCards = [];
  for (;;) {
    const screen = await tool.do('dump');
    if (screen.some((l) => l.startsWith('Game Over'))) break;
    const first = onCard(screen, 'First Number'), second = onCard(screen, 'Second Number'), op = onCard(screen, 'Operator');
    assert.ok(first && second && op, `a card on the screen:\n${screen.join('\n')}`);
    assert.ok(toolCards.length < 20, 'more cards than any game deals');
    const answer = op === '+' ? Number(first) + Number(second) : op === '-' ? Number(first) - Number(second) : Number(first) * Number(second);
    toolCards.push(`${first} ${op} ${second}`);
    for (const digit of String(answer)) await tool.do(`key ${digit}`);
    await tool.do('key Return');
    await tool.do('wait 2.1');
  }
  await tool.do('sync 20');
  assert.equal(await tool.stop(), 0);

  joined = await children();
  assert.equal(joined.length, 2, 'two children in the class');
  const toolChild = joined.find((c) => c.id !== pageChild).id;
  const fromPage = await heldCards(pageChild), fromTool = await heldCards(toolChild);
  assert.equal(fromPage.length, pageCards.length);
  assert.deepEqual(facts(fromTool), toolCards, 'the tool\'s cards, in the order it showed them');
  assert.equal(new Set(fromPage.map((c) => c.device_id)).size, 1);
  assert.notEqual(fromPage[0].device_id, fromTool[0].device_id, 'each child\'s cards come from their own device');
  assert.deepEqual(fromTool.map((c) => c.seq), toolCards.map((_, i) => i + 1));
  assert.deepEqual(errors, []);
  await context.close();

  // The teacher names the two children on the server, and the class grid shows both.
  for (const [id, name] of [[pageChild, 'Ada (phone)'], [toolChild, 'Ben (laptop)']])
    await call(server.url, 'PUT', `/api/v1/children/${id}/display-name`, { ...teacher, body: { display_name: name } });
  const tablet = await browser.newContext(TABLET);
  const grid = await tablet.newPage();
  await logIn(grid, server.url);
  await grid.goto(`${server.url}/teacher/classes/${classId}`);
  const names = await grid.$$eval('#grid tbody tr', (trs) => trs.map((tr) => tr.cells[0].textContent.trim()));
  assert.deepEqual(names.sort(), ['Ada (phone)', 'Ben (laptop)']);
  await tablet.close();
});
