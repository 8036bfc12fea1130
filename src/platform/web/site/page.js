// The page around the game: its record and log as downloads, a record to load, and what
// the page says while the game loads and once it has closed. The game keeps its files
// in its own file system, /bingo (emscripten's FS, kept in the site's storage).
"use strict";

(function () {
  const RECORD = "/bingo/Bingo.ini";
  const LOG = "/bingo/bingo.log";

  function say(text) {
    const status = document.getElementById("page-status");
    // A new text each time, so that the same words said twice are read twice.
    status.textContent = "";
    setTimeout(() => { status.textContent = text; }, 50);
  }

  function fileSystem() {
    return typeof FS === "object" && FS ? FS : null;
  }

  // The file's bytes exactly as the game keeps them, or null when there is none yet.
  // The store first takes in what is kept in the site's storage: after a reload, or
  // another tab's game, the page's own copy may not have it yet.
  async function readFile(path) {
    const fs = fileSystem();
    if (!fs) return null;
    const store = typeof Module === "object" && Module ? Module.bingoStore : null;
    if (store && typeof store.refresh === "function") {
      try {
        await store.refresh(path);
      } catch (e) {
        // What the page holds is still the game's last word.
      }
    }
    try {
      return fs.readFile(path);
    } catch (e) {
      return null;
    }
  }

  async function download(path, name, missing) {
    const bytes = await readFile(path);
    if (!bytes) {
      say(missing);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function load(file) {
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      // The store takes the bytes in as the record, as another copy's write would be.
      await Module.bingoStoreImport(RECORD, bytes);
      // The game starts again with the record, as a desktop game started with the file.
      sessionStorage.setItem("bingo-loaded", "1");
      location.reload();
    } catch (e) {
      say("記録を読み込めませんでした");
    }
  }

  document.addEventListener("DOMContentLoaded", () => {
    document.getElementById("download-record").addEventListener("click", () => {
      download(RECORD, "Bingo.ini", "記録はまだありません");
    });
    document.getElementById("download-log").addEventListener("click", () => {
      download(LOG, "bingo.log", "ログはまだありません");
    });
    const chooser = document.getElementById("load-record-file");
    document.getElementById("load-record").addEventListener("click", () => chooser.click());
    chooser.addEventListener("change", () => {
      const file = chooser.files && chooser.files[0];
      chooser.value = "";
      if (file) load(file);
    });
    document.getElementById("play-again").addEventListener("click", () => location.reload());
    if (sessionStorage.getItem("bingo-loaded")) {
      sessionStorage.removeItem("bingo-loaded");
      say("記録を読み込みました");
    }

    // "Loading" until the game's first window is in the page.
    const desk = document.getElementById("bingo-desk");
    const loading = document.getElementById("page-loading");
    const watch = new MutationObserver(() => {
      if (desk.querySelector(".bingo-window")) {
        loading.hidden = true;
        watch.disconnect();
      }
    });
    watch.observe(desk, {childList: true});
    keepForOffline();
  });

  // The site's offline copy, and storage the browser keeps: without that promise it may
  // drop the record when space runs short, which the page says.
  async function keepForOffline() {
    if ("serviceWorker" in navigator) {
      try {
        await navigator.serviceWorker.register("sw.js");
      } catch (e) {
        // Served where workers are not allowed (a file: address): it plays online only.
      }
    }
    if (navigator.storage && navigator.storage.persist) {
      const kept = (await navigator.storage.persisted()) || (await navigator.storage.persist());
      document.getElementById("page-storage").hidden = kept;
    }
  }

  document.addEventListener("bingo-closed", () => {
    document.getElementById("page-closed").hidden = false;
    document.getElementById("play-again").focus();
  });
})();
