// The browser's save folder is an IDBFS folder: its files live in memory and are copied to
// IndexedDB. IDBFS's own copy (FS.syncfs) first walks what IndexedDB holds, one round trip per
// file, and writes only then: a tab closed in that time (right after a game over) lost the save.
// So a file the game has just saved is written to IndexedDB at once, in one transaction asked to
// commit within the frame that saved it. The folder's full copy, which also removes files and
// takes the ones moved aside and the pictures, follows a second later: while its walk runs, a
// write waits behind it, so it does not run in the middle of a game over's saves; and it runs
// one at a time, so two copies never work on half of each other's view of the folder.
mergeInto(LibraryManager.library, {
  $ZBSaves__deps: ['$FS', '$IDBFS', '$PATH'],
  $ZBSaves__postset: 'Module["zbKeepSaveFolder"] = function () { ZBSaves.keepFolder(); };',
  $ZBSaves: {
    // Nothing is copied out before the folder holds what IndexedDB kept: a copy of the still empty
    // folder would remove every save from IndexedDB.
    ready: false,
    syncing: false,
    again: false,
    soon: null,

    failed: function (err) { console.error('zogbim: saving to IndexedDB failed: ' + err); },

    // FS.syncfs for every IDBFS folder, never two at once; asked while one runs, it runs once more after.
    syncAll: function () {
      if (!ZBSaves.ready) return;
      if (ZBSaves.syncing) { ZBSaves.again = true; return; }
      ZBSaves.syncing = true;
      FS.syncfs(false, function (err) {
        ZBSaves.syncing = false;
        if (err) ZBSaves.failed(err);
        if (ZBSaves.again) { ZBSaves.again = false; ZBSaves.syncAll(); }
      });
    },

    // The full copy a second after a save: one for a whole burst of saves.
    syncSoon: function () {
      if (ZBSaves.soon !== null) return;
      ZBSaves.soon = setTimeout(function () { ZBSaves.soon = null; ZBSaves.syncAll(); }, 1000);
    },

    // Writes these files of one IDBFS folder to its database in one transaction, now. Returns
    // false when the folder's database is not open (IndexedDB refused it at the start).
    put: function (mount, paths) {
      var db = IDBFS.dbs[mount.mountpoint];
      if (!db) return false;
      var tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', { durability: 'strict' });
      } catch (e) {
        return false;  // the connection closed: the full copy opens it again
      }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      tx.onerror = function (e) { ZBSaves.failed(tx.error || e); e.preventDefault(); };
      paths.forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (err, entry) {
          if (!err) store.put(entry, path);  // a file gone since is the full copy's to remove
        });
      });
      if (tx.commit) tx.commit();
      return true;
    },

    // The IDBFS folder a path lies in, or null.
    mountOf: function (path) {
      try {
        var mount = FS.lookupPath(path).node.mount;
        return mount.type === IDBFS ? mount : null;
      } catch (e) {
        return null;
      }
    },

    keepFile: function (path) {
      if (!ZBSaves.ready) return;
      var mount = ZBSaves.mountOf(path);
      if (mount) ZBSaves.put(mount, [path]);
      ZBSaves.syncSoon();
    },

    // The page may go away (hidden, closed): every file of every IDBFS folder, at once.
    keepFolder: function () {
      if (!ZBSaves.ready) return;
      FS.getMounts(FS.root.mount).forEach(function (mount) {
        if (mount.type !== IDBFS) return;
        var files = [], check = [mount.mountpoint];
        while (check.length) {
          var dir = check.pop();
          FS.readdir(dir).forEach(function (name) {
            if (name === '.' || name === '..') return;
            var path = PATH.join2(dir, name), mode = FS.stat(path).mode;
            if (FS.isDir(mode)) check.push(path); else if (FS.isFile(mode)) files.push(path);
          });
        }
        if (files.length) ZBSaves.put(mount, files);
      });
      ZBSaves.syncAll();
    },
  },

  // Puts the save folder on IndexedDB and fills it with what IndexedDB kept; *done becomes 1 then
  // (also when IndexedDB cannot be had: the game then plays with saves that last until the tab closes).
  zb_mount_save_folder__deps: ['$ZBSaves'],
  zb_mount_save_folder: function (dirPtr, done) {
    var dir = UTF8ToString(dirPtr);
    try {
      FS.mkdirTree(dir);
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      console.warn('zogbim: the save folder ' + dir + ' cannot be kept in IndexedDB: ' + e);
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('zogbim: cannot read the saved files from IndexedDB: ' + err);
      else ZBSaves.ready = true;
      HEAP32[done >> 2] = 1;
    });
  },

  // Called by the game right after it has saved a file (and its previous version).
  zb_keep_saved_file__deps: ['$ZBSaves'],
  zb_keep_saved_file: function (path) { ZBSaves.keepFile(UTF8ToString(path)); },
});
