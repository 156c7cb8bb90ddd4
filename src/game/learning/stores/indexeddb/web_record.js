// The wasm side of the learning record's page code (web/record.js, loaded by the page before the
// game): hands a loaded record to the IndexedDbStore being built, row by row, and passes each change
// on. Values are passed as the page holds them; the store checks every row.
mergeInto(LibraryManager.library, {
  fc_js_record_handle: function () {
    return typeof Module.recordHandle === 'number' ? Module.recordHandle : -1;
  },
  fc_js_record_load: function (handle, store) {
    var str = function (v) { return v === undefined || v === null ? '' : String(v); };
    var num = function (v) { return typeof v === 'number' ? v : NaN; };
    FlashRecord.load(handle, {
      warning: function (text) { ccall('fc_record_load_warning', null, ['number', 'string'], [store, str(text)]); },
      unreadable: function (text) { ccall('fc_record_load_unreadable', null, ['number', 'string'], [store, str(text)]); },
      profile: function (p) { ccall('fc_record_load_profile', null, ['number', 'number', 'string'], [store, num(p.id), str(p.name)]); },
      settings: function (s) {
        var last = s.last && typeof s.last === 'object' ? s.last : null;
        var list = function (v) { return Array.isArray(v) ? v.filter(function (x) { return typeof x === 'number'; }).join(',') : ''; };
        ccall('fc_record_load_settings', null,
          ['number', 'number', 'number', 'number', 'string', 'number', 'string', 'string', 'number', 'number', 'number', 'number', 'number'],
          [store, num(s.profile), s.sound === false ? 0 : 1, s.readAloud === true ? 1 : 0, str(s.language), last ? 1 : 0,
           last ? list(last.numbers) : '', last ? list(last.operators) : '', last && last.allowNegative === true ? 1 : 0,
           num(s.sessionMinutes), num(s.fluencyMs), s.upToTwelve === true ? 1 : 0, s.warmUpAgain === true ? 1 : 0]);
      },
      game: function (g) {
        Module._fc_record_load_game(store, num(g.id), num(g.profile), num(g.kind), num(g.start), g.end === null ? NaN : (typeof g.end === 'number' ? g.end : Infinity));
      },
      card: function (c) {
        Module._fc_record_load_card_begin(store, num(c.id), num(c.game), num(c.op), num(c.first), num(c.second), num(c.at), num(c.done));
        var subs = Array.isArray(c.subs) ? c.subs : [];
        for (var i = 0; i < subs.length; i++) {
          var s = Array.isArray(subs[i]) ? subs[i] : [];
          Module._fc_record_load_submission(store, num(s[0]), num(s[1]), num(s[2]));
        }
        Module._fc_record_load_card_end(store);
      },
      current: function (id) { Module._fc_record_load_current(store, num(id)); },
    });
  },
  fc_js_record_write: function (handle, change) {
    FlashRecord.write(handle, UTF8ToString(change));
  },
});
