// The page's side of Zundra in the browser: checks that the browser can run the game, turns the
// address's query into the game's command line, keeps the data folder in IndexedDB, unlocks
// sound on the first gesture, offers full screen, registers the service worker that makes the
// site work offline, and then loads the game (zundra.js, zundra.wasm, zundra.data).
//
// Query options (the native command line's, for demos and tests), for example
//   ?seed=3&autoplay=0.97&runs=20&headless
// runs 20 games of the built-in player on simulated time and prints each run's JSON line to the
// console, as `zundra --headless --seed 3 --autoplay=0.97 --runs 20` prints it.
"use strict";

(function () {
  // The native game's default data folder, in emscripten's file system; the page keeps it in
  // IndexedDB, so save.db and analytics.jsonl outlive the tab.
  const DATA_DIR = "/home/web_user/.local/share/zundra";
  const QUERY_OPTIONS = ["seed", "autoplay", "runs", "headless", "fixed-dt", "jitter", "seconds",
                         "videos", "log"];

  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");

  function show(text) {
    message.hidden = false;
    message.firstElementChild.textContent = text;
  }

  function webglAvailable() {
    try {
      const probe = document.createElement("canvas");
      return !!(probe.getContext("webgl") || probe.getContext("experimental-webgl"));
    } catch (e) {
      return false;
    }
  }

  function commandLine() {
    const args = [];
    const query = new URLSearchParams(window.location.search);
    for (const [key, value] of query) {
      if (!QUERY_OPTIONS.includes(key)) {
        console.warn("zundra: the page ignores the query option '" + key + "'");
        continue;
      }
      args.push(value === "" ? "--" + key : "--" + key + "=" + value);
    }
    return args;
  }

  // One copy to IndexedDB at a time; a change made while one runs is copied right after it.
  // A failure (storage refused, quota full) is reported once and the game plays on.
  let syncing = false;
  let syncAgain = false;
  let syncFailed = false;
  function persistData() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error && !syncFailed) {
        syncFailed = true;
        console.warn("zundra: the browser does not keep the saves (" + (error.message || error) +
                     "); the game plays on without them");
      }
      if (syncAgain) {
        syncAgain = false;
        persistData();
      }
    });
  }

  function mountData() {
    const FS = Module.FS;
    let path = "";
    for (const part of DATA_DIR.split("/").filter(Boolean)) {
      path += "/" + part;
      try {
        FS.mkdir(path);
      } catch (e) {
        // already there
      }
    }
    FS.mount(Module.IDBFS, {}, DATA_DIR);
    Module.addRunDependency("saves");
    FS.syncfs(true, (error) => {
      if (error) {
        syncFailed = true;
        console.warn("zundra: the browser's storage cannot be read (" + (error.message || error) +
                     "); the game starts from its defaults and keeps nothing");
      }
      Module.removeRunDependency("saves");
    });
  }

  // Browsers start sound only inside a gesture; touchstart is not one, touchend and keys are.
  function unlockAudioOnGesture() {
    const unlock = () => {
      const context = typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx;
      if (context && context.state === "suspended") {
        context.resume();
      }
    };
    for (const type of ["pointerup", "touchend", "keydown", "click"]) {
      document.addEventListener(type, unlock, { capture: true, passive: true });
    }
  }

  function offerFullscreen() {
    const button = document.getElementById("fullscreen");
    const root = document.documentElement;
    const standalone = window.matchMedia("(display-mode: standalone)").matches;
    if (!document.fullscreenEnabled || !root.requestFullscreen || standalone) {
      return;
    }
    button.hidden = false;
    button.addEventListener("click", () => {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
      }
      canvas.focus();
    });
  }

  function registerServiceWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) {
      return;
    }
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn("zundra: no offline copy (" + error.message + ")");
    });
  }

  // The loading note goes with the first drawn frame.
  function watchFirstFrame() {
    const check = () => {
      if (Module.calledRun && Module._zundra_frame_count() > 0) {
        window.zundraFirstFrameTime = performance.now();
        message.hidden = true;
        // Only now: the worker's copy of the site is then answered "not modified" from what the
        // page has just loaded, instead of downloading it a second time beside the page.
        registerServiceWorker();
        return;
      }
      requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }

  function errorLine(text) {
    return text.startsWith("zundra:") || text.startsWith("[error]");
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    show("Zundra needs WebAssembly, which this browser does not offer. " +
         "Please open it in a current browser.");
    return;
  }
  if (!webglAvailable()) {
    show("Zundra needs WebGL, which this browser has turned off or does not offer. " +
         "Please turn on hardware acceleration or open it in a current browser.");
    return;
  }

  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    show("The graphics context was lost. Reload the page to play on.");
  });

  window.Module = {
    canvas: canvas,
    arguments: commandLine(),
    // Standard output carries the game's own lines (the autoplay runs' JSON), one per call.
    print: (text) => console.log(text),
    printErr: (text) => (errorLine(text) ? console.error(text) : console.info(text)),
    preRun: [mountData],
    persistData: persistData,
    onGameExit: (status) => {
      window.zundraExitStatus = status;
      persistData();
    },
    onAbort: (what) => show("Zundra stopped: " + what + ". Reload the page to play again."),
  };

  document.addEventListener("visibilitychange", () => {
    if (document.hidden && Module.FS) {
      persistData();
    }
  });
  window.addEventListener("pagehide", () => Module.FS && persistData());

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(() => {});
  }
  unlockAudioOnGesture();
  offerFullscreen();
  watchFirstFrame();

  const script = document.createElement("script");
  script.src = "zundra.js";
  script.onerror = () => show("Zundra could not be loaded. Check the connection and reload.");
  document.body.appendChild(script);
})();
