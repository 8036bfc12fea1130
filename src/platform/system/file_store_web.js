// The page's side of the file store (file_store_web.cpp), part of every program built for
// the browser: what each path held when this tab last took it in or kept it (a version
// drawn at each keep), and the locks this tab holds. It runs as the program's script
// loads, so the site's database opens while the program itself still loads.
"use strict";

(() => {
  const known = new Map();
  const held = new Map();
  let database = null;
  const open = () => {
    if (!globalThis.indexedDB) return Promise.resolve(null);
    if (!database) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open("bingo-files", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("files");
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return database;
  };
  // One transaction; its result once it has committed, durably where the browser can.
  const transact = async (mode, act) => {
    const db = await open();
    if (!db) return undefined;
    return new Promise((resolve, reject) => {
      const tx = mode === "readwrite" ? db.transaction("files", mode, {durability: "strict"})
                                      : db.transaction("files", mode);
      let result;
      const request = act(tx.objectStore("files"));
      request.onsuccess = () => { result = request.result; };
      tx.oncomplete = () => resolve(result);
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  };
  const fresh = () => Math.random().toString(36).slice(2) + Date.now().toString(36);
  const dirname = (path) => path.slice(0, path.lastIndexOf("/")) || "/";
  const local = (path) => { try { return FS.readFile(path); } catch (e) { return null; } };
  Module.bingoStore = {
    // Another tab's change comes in as a new file in the place, as a replace by another
    // copy does on a desktop; a file another tab removed goes.
    async refresh(path) {
      FS.mkdirTree(dirname(path));
      const entry = await transact("readonly", (files) => files.get(path));
      const version = entry ? entry.version : undefined;
      if (known.get(path) === version) return;
      if (entry) {
        const temporary = dirname(path) + "/.store-" + fresh();
        FS.writeFile(temporary, entry.bytes);
        FS.rename(temporary, path);
      } else {
        try { FS.unlink(path); } catch (e) {}
      }
      known.set(path, version);
    },
    async keep(path) {
      const bytes = local(path);
      const version = bytes ? fresh() : undefined;
      if (bytes) {
        await transact("readwrite", (files) => files.put({bytes: bytes.slice(), version}, path));
      } else {
        await transact("readwrite", (files) => files.delete(path));
      }
      known.set(path, version);
    },
    // Under the lock, the open file itself is brought up to date: the reader or writer
    // that holds it sees the last content kept.
    async lock(fd, exclusive) {
      const path = FS.getStream(fd).path;
      this.closing(fd);
      if (globalThis.navigator && navigator.locks) {
        const got = await new Promise((resolve) => {
          navigator.locks.request("bingo:" + path,
                                  {mode: exclusive ? "exclusive" : "shared", ifAvailable: true},
                                  (lock) => {
                                    if (!lock) return resolve(false);
                                    return new Promise((release) => {
                                      held.set(fd, release);
                                      resolve(true);
                                    });
                                  });
        });
        if (!got) return false;
      }
      const entry = await transact("readonly", (files) => files.get(path));
      if (entry && entry.version !== known.get(path)) {
        FS.writeFile(path, entry.bytes);
        known.set(path, entry.version);
      }
      return true;
    },
    closing(fd) {
      const release = held.get(fd);
      if (release) {
        held.delete(fd);
        release();
      }
    },
    // A record the player loads into the page: kept as another copy's write is, under
    // the record's lock, which a stopped tab holds five seconds at most for it.
    async import(path, bytes) {
      const put = () => transact("readwrite", (files) => files.put({bytes: bytes.slice(), version: fresh()}, path));
      if (globalThis.navigator && navigator.locks) {
        await navigator.locks.request("bingo:" + path,
                                      {mode: "exclusive", signal: AbortSignal.timeout(5000)}, put);
      } else {
        await put();
      }
    },
  };
  Module.bingoStoreImport = (path, bytes) => Module.bingoStore.import(path, bytes);
  open();
})();
