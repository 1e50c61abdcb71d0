// The page's side of Zundra in the browser: checks that the browser can run the game, turns the
// address's query into the game's command line, keeps the data folder in IndexedDB, unlocks
// sound on the first gesture, offers full screen, hands the game the online leaderboard the site
// names, loads the game (zundra.wasm, zundra.data and zundra.js, all three fetched at once) and,
// once it has drawn, registers the service worker that makes the site work offline, handing it
// what this first visit has already downloaded.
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
  // Where a first visit leaves its downloads for the service worker (sw.js.in reads them).
  const HANDED_OVER = "zundra-first-visit";
  const NO_WEBGL = "Zundra needs WebGL, which this browser has turned off or does not offer. " +
                   "Please turn on hardware acceleration or open it in a current browser.";

  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");
  let stopped = false;

  function show(text) {
    message.hidden = false;
    message.firstElementChild.textContent = text;
  }

  // Nothing more is started once the page has said why the game cannot go on.
  function stop(text) {
    if (!stopped) {
      stopped = true;
      show(text);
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

  // zundra.data (tools/web/pack-assets.mjs): a 32-bit little-endian length N, N bytes of JSON
  // listing each asset's path and byte range, then the assets' bytes; unpacked at /assets.
  function unpackAssets(buffer) {
    const FS = Module.FS;
    const length = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    const bytes = new Uint8Array(buffer, 4 + length);
    for (const [path, start, end] of index) {
      const slash = path.lastIndexOf("/");
      const folder = "/assets" + (slash < 0 ? "" : "/" + path.slice(0, slash));
      FS.createPath("/", folder.slice(1), true, true);
      FS.createDataFile(folder, path.slice(slash + 1), bytes.subarray(start, end), true, true,
                        true);
    }
  }

  // Both run as soon as zundra.js has (its memory, where the file system keeps its files, exists
  // from then on), while the program compiles; the game starts once both are done.
  function placeAssets() {
    Module.addRunDependency("assets");
    assets.then((buffer) => {
      unpackAssets(buffer);
      Module.removeRunDependency("assets");
    }, failedToLoad);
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

  // The site's own <meta name="zundra-leaderboard" content="https://board.example"> names the
  // leaderboard server, written where the game reads its kit configuration. Only the site names
  // it (never the address's query): the game sends the player's id there.
  function writeKitConfiguration() {
    const meta = document.querySelector('meta[name="zundra-leaderboard"]');
    const server = meta ? meta.content.trim() : "";
    if (/^https?:\/\/[A-Za-z0-9.\-:\[\]]+$/.test(server)) {
      Module.FS.writeFile(DATA_DIR + "/kit.conf", "leaderboard.server = " + server + "\n");
    } else if (server) {
      console.warn("zundra: the page's leaderboard address is not an http or https origin");
    }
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

  // A first visit (no service worker answers for the page yet) keeps a copy of each file it
  // downloads where the worker's install looks first, so the site crosses the network once.
  // The worker checks every copy against its own build before it keeps it.
  const handedOver = [];
  const firstVisit = window.isSecureContext && "caches" in window && "serviceWorker" in navigator &&
                     !navigator.serviceWorker.controller;
  function download(file) {
    return fetch(file).then((response) => {
      if (!response.ok) {
        throw new Error(file + ": " + response.status);
      }
      if (firstVisit) {
        const copy = response.clone();
        handedOver.push(caches.open(HANDED_OVER).then((cache) => cache.put(file, copy))
          .catch(() => {}));
      }
      return response;
    });
  }

  // Compiled while it downloads, where the server names its type as WebAssembly's.
  function compile(response) {
    const type = response.headers.get("Content-Type") || "";
    if (WebAssembly.compileStreaming && type.startsWith("application/wasm")) {
      return WebAssembly.compileStreaming(response);
    }
    return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  }

  function registerServiceWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) {
      return;
    }
    Promise.all(handedOver).then(() => navigator.serviceWorker.register("sw.js"))
      .then((registration) => {
        // A visit answered by the worker asks the site for a new build (the worker's own
        // install caches it, and the next visit plays it); a first visit has just fetched it.
        if (!firstVisit) {
          registration.update().catch(() => {});
        }
      })
      .catch((error) => console.warn("zundra: no offline copy (" + error.message + ")"));
  }

  // The loading note goes with the first drawn frame.
  function watchFirstFrame() {
    const check = () => {
      if (Module.calledRun && Module._zundra_frame_count() > 0) {
        window.zundraFirstFrameTime = performance.now();
        message.hidden = true;
        // Only now: the worker's work stays out of the way of the game's start.
        registerServiceWorker();
        return;
      }
      if (!stopped) {
        requestAnimationFrame(check);
      }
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
  // A browser with WebGL turned off refuses the game's context when the game asks for it.
  if (typeof WebGLRenderingContext === "undefined") {
    show(NO_WEBGL);
    return;
  }
  canvas.addEventListener("webglcontextcreationerror", () => stop(NO_WEBGL));

  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    stop("The graphics context was lost. Reload the page to play on.");
  });

  const failedToLoad = () => stop("Zundra could not be loaded. Check the connection and reload.");
  const program = download("zundra.wasm").then(compile);
  const assets = download("zundra.data").then((response) => response.arrayBuffer());
  const runtime = download("zundra.js").then((response) => response.text());
  program.catch(failedToLoad);
  assets.catch(failedToLoad);

  window.Module = {
    canvas: canvas,
    arguments: commandLine(),
    // Standard output carries the game's own lines (the autoplay runs' JSON), one per call.
    print: (text) => console.log(text),
    printErr: (text) => (errorLine(text) ? console.error(text) : console.info(text)),
    instantiateWasm: (imports, receive) => {
      program.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
        .catch((error) => stop("Zundra stopped: " + error.message + ". Reload the page to play again."));
      return {};
    },
    preInit: [placeAssets, mountData],
    // Once the saves are read and the program's memory is there, before the game starts.
    preRun: [writeKitConfiguration],
    persistData: persistData,
    onGameExit: (status) => {
      window.zundraExitStatus = status;
      persistData();
    },
    onAbort: (what) => stop("Zundra stopped: " + what + ". Reload the page to play again."),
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

  runtime.then((code) => {
    const script = document.createElement("script");
    script.src = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
    script.onload = () => URL.revokeObjectURL(script.src);
    document.body.appendChild(script);
  }, failedToLoad);
})();
