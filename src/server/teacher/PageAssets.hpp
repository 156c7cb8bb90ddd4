/*
 * Compiles the teacher pages' static assets in as constant strings, which TeacherPages::Route
 * hands out by path. The page builder and these strings meet only through names: the style sheet
 * colours the state and band classes the builder writes, and the script looks for tables marked
 * sortable. A click reads the heading's direction before clearing them all, so a second click on
 * one heading turns descending and a new heading starts ascending. A column compares as numbers
 * only if each row's value converts to one, otherwise as text. Rows are moved within the first
 * table body, never rebuilt.
 */
#pragma once
// The teacher's pages' style sheet and script, served from the binary so the pages need no file
// beside it. The colours are the game's: its backdrop and ink, and the Progress screen's state
// colours, each with a text colour that reads on it at 4.5 : 1 or better.
namespace server {

// The s- and f- class names are put together in TeacherPages.cpp by StateClass and from a band
// number 0 to 4, so a rename here has to be made there too. Band 4 shares its green with Fluent
// and band 0 its grey with Unseen; that grey is close to the backdrop, which is why the chips and
// Progress cells using it get an outline. The sr class hides text from sight while screen readers
// still read it, which the Progress cells need as they show colour alone. Everything up to the
// closing delimiter reaches the browser, so notes for maintainers belong outside the string.
inline constexpr char kTeacherCss[] = R"css(
:root { --backdrop: #edf2fa; --ink: #293354; --soft: #545e7a; --chosen: #2666d9; --go: #14803f;
  --warn: #bf1a1a; --outline: #c7d6eb; --white: #fff; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--backdrop); color: var(--ink);
  font: 17px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
.bar { display: flex; flex-wrap: wrap; gap: 8px; align-items: center; justify-content: space-between;
  padding: 8px 16px; background: var(--white); border-bottom: 1px solid var(--outline); }
.bar form { display: flex; gap: 8px; align-items: center; margin: 0; }
.home { font-weight: 700; color: var(--ink); text-decoration: none; }
main { max-width: 1100px; margin: 0 auto; padding: 8px 16px 48px; }
h1 { font-size: 1.6rem; margin: 16px 0 8px; }
h2 { font-size: 1.25rem; margin: 28px 0 8px; }
h3 { font-size: 1.05rem; margin: 16px 0 6px; }
a { color: var(--chosen); }
button, input { font: inherit; }
button { min-height: 44px; min-width: 44px; padding: 6px 14px; border-radius: 10px; cursor: pointer;
  border: 1px solid var(--outline); background: var(--white); color: var(--ink); }
button.go { background: var(--go); color: var(--white); border-color: var(--go); }
button.warn { background: var(--warn); color: var(--white); border-color: var(--warn); }
input[type=text], input:not([type]), input[type=password] { display: block; width: 100%; max-width: 420px;
  min-height: 44px; padding: 6px 10px; margin: 4px 0 12px; border: 1px solid var(--soft); border-radius: 8px; }
label { display: block; font-weight: 600; }
label.check { display: flex; gap: 10px; align-items: center; font-weight: 400; margin-bottom: 12px; }
label.check input { width: 24px; height: 24px; }
.card { background: var(--white); border: 1px solid var(--outline); border-radius: 12px; padding: 16px;
  max-width: 480px; }
form.inline { display: inline-block; margin: 4px 8px 4px 0; }
.error { color: var(--warn); font-weight: 600; }
.code { font-size: 2.4rem; letter-spacing: .2em; font-weight: 700; }
.fingerprint { word-break: break-all; }
.ops { display: flex; flex-wrap: wrap; gap: 6px; margin: 12px 0; }
.ops a { display: inline-block; min-height: 44px; padding: 10px 14px; border-radius: 10px; text-decoration: none;
  background: var(--white); border: 1px solid var(--outline); color: var(--ink); }
.ops a[aria-current=page] { background: var(--chosen); border-color: var(--chosen); color: var(--white); }
.scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; }
table { border-collapse: separate; border-spacing: 3px; }
th, td { padding: 6px 8px; text-align: center; white-space: nowrap; }
thead th { font-weight: 600; }
thead th button { min-height: 40px; padding: 4px 8px; border: 0; background: transparent; font-weight: 600; }
tbody th { text-align: left; background: var(--white); border-radius: 6px; }
.grid td { min-width: 52px; border-radius: 6px; font-variant-numeric: tabular-nums; }
.plain td { background: var(--white); border-radius: 6px; }
.progress td { width: 30px; height: 30px; padding: 0; border-radius: 5px; }
.s-fluent { background: #009e73; color: #000; }
.s-slow { background: #b08000; color: #000; }
.s-learning { background: #c04000; color: #fff; }
.s-unseen { background: #e2e7ef; color: var(--ink); }
.f-0 { background: #e2e7ef; color: var(--ink); }
.f-1 { background: #cdeee3; color: #000; }
.f-2 { background: #8fd9bf; color: #000; }
.f-3 { background: #45bf94; color: #000; }
.f-4 { background: #009e73; color: #000; }
.chip.f-0 { outline: 1px solid #707a8c; }
.progress td.s-unseen { outline: 1px solid #707a8c; outline-offset: -1px; }
.legend { display: flex; flex-wrap: wrap; gap: 16px; list-style: none; padding: 0; margin: 8px 0; }
.legend li { display: flex; gap: 6px; align-items: center; }
.chip { display: inline-block; width: 22px; height: 22px; border-radius: 5px; }
.chip.s-unseen { outline: 1px solid #707a8c; }
.hint { color: var(--soft); margin: 4px 0; }
.hard li { margin: 4px 0; }
.fact { display: inline-block; min-width: 5.5em; font-weight: 700; }
.sr { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); white-space: nowrap; }
.who { color: var(--soft); }
)css";

// A card in the game's colours, for the browser's tab.
inline constexpr char kTeacherIcon[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect x="3" y="6" width="26" height="20" )svg"
    R"svg(rx="4" fill="#2666d9"/><path d="M11 16h10M16 11v10" stroke="#fff" stroke-width="3"/></svg>)svg";

// Sorting a table by a heading: each cell's data-v holds what it sorts by (a number where the column
// is numeric), the heading's aria-sort says which way.
inline constexpr char kTeacherJs[] = R"js('use strict';
document.querySelectorAll('table.sortable').forEach((table) => {
  const heads = Array.from(table.tHead.rows[0].cells);
  heads.forEach((th, col) => {
    const button = th.querySelector('button');
    if (!button) return;
    button.addEventListener('click', () => {
      const down = th.getAttribute('aria-sort') === 'ascending';
      heads.forEach((h) => h.setAttribute('aria-sort', 'none'));
      th.setAttribute('aria-sort', down ? 'descending' : 'ascending');
      const body = table.tBodies[0];
      const rows = Array.from(body.rows);
      const value = (row) => row.cells[col].dataset.v ?? row.cells[col].textContent;
      const numeric = rows.every((r) => value(r) !== '' && !Number.isNaN(Number(value(r))));
      rows.sort((a, b) => {
        const x = value(a), y = value(b);
        const c = numeric ? Number(x) - Number(y) : x.localeCompare(y);
        return down ? -c : c;
      });
      rows.forEach((r) => body.appendChild(r));
    });
  });
});
)js";

}  // namespace server
