// The learning record's side in the page: IndexedDB, the browser's own transactional database.
// The game keeps its working copy of the record in memory (src/game/learning/stores/indexeddb/IndexedDbStore.hpp);
// this file loads the whole record before the game's first frame and then applies each change the
// game sends, one IndexedDB transaction per change, in the order sent, never waiting for one.
//
// The database carries its schema version (IndexedDB's own version number); opening runs the
// upgrade steps from whatever version it holds. A database of a newer version (an older page on a
// newer record) is copied aside under a new name, deleted, and a fresh record starts.
'use strict';

window.FlashRecord = (function () {
  const STORES = ['meta', 'profiles', 'settings', 'games', 'cards'];
  const VERSION = 1;
  // Step n takes a database from version n to n + 1. Steps are never edited once released.
  const UPGRADES = [
    (db) => {
      db.createObjectStore('meta', { keyPath: 'key' });
      db.createObjectStore('profiles', { keyPath: 'id' });
      db.createObjectStore('settings', { keyPath: 'profile' });
      db.createObjectStore('games', { keyPath: 'id' }).createIndex('profile', 'profile');
      db.createObjectStore('cards', { keyPath: 'id' }).createIndex('profile', 'profile');
    },
  ];

  const handles = [];  // index: handle number

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  function done(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = tx.onabort = () => reject(tx.error || new Error('transaction aborted'));
    });
  }

  function openAt(name, version) {
    return new Promise((resolve, reject) => {
      const r = version ? indexedDB.open(name, version) : indexedDB.open(name);
      r.onupgradeneeded = (ev) => {
        for (let v = ev.oldVersion; v < VERSION; v++) UPGRADES[v](r.result, r.transaction);
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error('the record is open in another tab'));
    });
  }

  function stamp() {
    const d = new Date();
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}${p(d.getMinutes())}${p(d.getSeconds())}`;
  }

  // Copies every object store of `name` (at whatever version it has) into a new database, then
  // deletes the original. Returns the new name.
  async function moveAside(name, why) {
    const old = await openAt(name, 0);
    const target = `${name}.${why}-${stamp()}`;
    const shape = [...old.objectStoreNames].map((s) => {
      const store = old.transaction(s).objectStore(s);
      return {
        name: s, keyPath: store.keyPath, autoIncrement: store.autoIncrement,
        indexes: [...store.indexNames].map((i) => ({ name: i, keyPath: store.index(i).keyPath, unique: store.index(i).unique, multiEntry: store.index(i).multiEntry })),
      };
    });
    const rows = {};
    for (const s of shape) {
      const store = old.transaction(s.name).objectStore(s.name);
      const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      rows[s.name] = { keys, values };
    }
    const copy = await new Promise((resolve, reject) => {
      const r = indexedDB.open(target, old.version);
      r.onupgradeneeded = () => {
        for (const s of shape) {
          const store = r.result.createObjectStore(s.name, s.keyPath === null ? { autoIncrement: s.autoIncrement } : { keyPath: s.keyPath, autoIncrement: s.autoIncrement });
          for (const i of s.indexes) store.createIndex(i.name, i.keyPath, { unique: i.unique, multiEntry: i.multiEntry });
        }
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    if (shape.length) {
      const tx = copy.transaction(shape.map((s) => s.name), 'readwrite');
      for (const s of shape) {
        const store = tx.objectStore(s.name);
        const { keys, values } = rows[s.name];
        values.forEach((v, i) => (s.keyPath === null ? store.put(v, keys[i]) : store.put(v)));
      }
      await done(tx);
    }
    copy.close();
    old.close();
    await request(indexedDB.deleteDatabase(name));
    return target;
  }

  async function readAll(db) {
    const tx = db.transaction(STORES, 'readonly');
    const all = {};
    await Promise.all(STORES.map(async (s) => { all[s] = await request(tx.objectStore(s).getAll()); }));
    return all;
  }

  /**
   * Opens (or makes) the record database `name` and reads it whole. Resolves to a handle number
   * that the game's store passes back; never rejects: a record that cannot be opened gives a
   * handle that keeps nothing, with a warning the game logs.
   */
  async function open(name) {
    const h = { name, db: null, data: null, warning: '', unread: '', failed: false, queue: Promise.resolve(), pending: 0 };
    try {
      try {
        h.db = await openAt(name, VERSION);
      } catch (e) {
        if (!e || e.name !== 'VersionError') throw e;
        const moved = await moveAside(name, 'newer');
        h.warning = `The learning record ${name} was made by a newer version of Flash Cards; it was moved to ${moved} and a fresh record starts.`;
        h.db = await openAt(name, VERSION);
      }
      h.db.onversionchange = () => { h.db.close(); h.db = null; };
      h.data = await readAll(h.db);
    } catch (e) {
      h.db = null;
      h.data = null;
      h.warning = `The learning record ${name} cannot be used (${e && e.message ? e.message : e}); the game goes on without recording.`;
      h.unread = `the learning record ${name} could not be read (${e && e.message ? e.message : e})`;
    }
    handles.push(h);
    return handles.length - 1;
  }

  function writeFailed(h, e) {
    if (h.failed) return;
    h.failed = true;  // one warning for the run; later changes are still tried
    const text = `[warning] The learning record could not keep a change (${e && e.name ? e.name : e}); the game goes on without recording.`;
    if (window.Module && Module.printErr) Module.printErr(text);
    else console.warn(text);
  }

  // One change from the game, as one transaction. IndexedDB runs read-write transactions over the
  // same stores in the order they were made, so changes land in the order the game sent them.
  function write(handle, change) {
    const h = handles[handle];
    if (!h || !h.db) return;
    let tx;
    try {
      const c = JSON.parse(change);
      const scope = c.op === 'deleteProfile' ? STORES : c.op === 'current' || c.op === 'enrolment' ? ['meta'] : c.op === 'rows' ? ['games', 'cards'] : [c.op === 'profile' ? 'profiles' : c.op === 'settings' ? 'settings' : c.op === 'game' ? 'games' : 'cards'];
      tx = h.db.transaction(scope, 'readwrite');
      if (c.op === 'profile') tx.objectStore('profiles').put(c.row);
      else if (c.op === 'settings') tx.objectStore('settings').put(c.row);
      else if (c.op === 'game') tx.objectStore('games').put(c.row);
      else if (c.op === 'card') tx.objectStore('cards').put(c.row);
      else if (c.op === 'current') tx.objectStore('meta').put({ key: 'current', value: c.id });
      // A profile's place in a class, and the rows a sync step changes together.
      else if (c.op === 'enrolment') tx.objectStore('meta').put({ key: 'enrolment:' + c.profile, value: c.row });
      else if (c.op === 'rows') {
        for (const g of c.games) tx.objectStore('games').put(g);
        for (const card of c.cards) tx.objectStore('cards').put(card);
      }
      else if (c.op === 'deleteProfile') {
        tx.objectStore('profiles').delete(c.id);
        tx.objectStore('settings').delete(c.id);
        for (const s of ['games', 'cards']) {
          const cursor = tx.objectStore(s).index('profile').openKeyCursor(IDBKeyRange.only(c.id));
          cursor.onsuccess = () => { if (cursor.result) { tx.objectStore(s).delete(cursor.result.primaryKey); cursor.result.continue(); } };
        }
        const meta = tx.objectStore('meta');
        const current = meta.get('current');
        current.onsuccess = () => { if (current.result && current.result.value === c.id) meta.delete('current'); };
        meta.delete('enrolment:' + c.id);
      } else {
        tx.abort();
        return;
      }
    } catch (e) {
      writeFailed(h, e);
      return;
    }
    h.pending++;
    const kept = done(tx).catch((e) => writeFailed(h, e)).then(() => { h.pending--; });
    h.queue = h.queue.then(() => kept);
  }

  /** Hands the loaded record to the game, row by row, through `sink`'s functions. */
  function load(handle, sink) {
    const h = handles[handle];
    if (!h) return;
    if (h.warning) sink.warning(h.warning);
    // What was kept could not be read: the game's reads of the history must say so rather than
    // answer as an empty record.
    if (h.unread && sink.unreadable) sink.unreadable(h.unread);
    if (!h.data) return;
    const d = h.data;
    for (const p of d.profiles) sink.profile(p);
    for (const s of d.settings) sink.settings(s);
    for (const g of d.games) sink.game(g);
    for (const c of d.cards) sink.card(c);
    for (const m of d.meta) {
      if (m.key === 'current') sink.current(m.value);
      else if (typeof m.key === 'string' && m.key.startsWith('enrolment:') && sink.enrolment) sink.enrolment(Number(m.key.slice(10)), m.value);
    }
    h.data = null;  // the game holds it from here on
  }

  /** Resolves once every change sent so far has been kept (or has failed). */
  function settled(handle) {
    const h = handles[handle];
    return h ? h.queue.then(() => h.pending) : Promise.resolve(0);
  }

  return { open, load, write, settled, moveAside, VERSION };
})();
