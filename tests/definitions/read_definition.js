// Reads a board's menu definition with a real reader of its format and
// prints what it holds, as read_definition.py does: one field a line, its
// text's bytes in hexadecimal.
//
//   node read_definition.js enigma FILE          (npm's hjson on NODE_PATH)
//   node read_definition.js synchronet FILE KEY...
//
// The Synchronet shell is run with the objects it uses stood in for: the
// keys given are what the caller types, one a call of console.getkey, and
// each action that runs is told by the record() its test action calls.
"use strict";
const fs = require("fs");
const vm = require("vm");

function put(name, value) {
  console.log(name, typeof value === "string" ? Buffer.from(value, "utf8").toString("hex") : value);
}

// A string of bytes (character codes 0-255) as their hexadecimal.
function putBytes(name, value) {
  console.log(name, Buffer.from(value, "latin1").toString("hex"));
}

function enigma(file) {
  const hjson = require("hjson");
  const whole = hjson.parse(fs.readFileSync(file, "utf8"));
  const names = Object.keys(whole.menus);
  if (Object.keys(whole).length !== 1 || names.length !== 1) throw new Error("not one menu in menus");
  const menu = whole.menus[names[0]];
  put("name", names[0]);
  put("title", menu.desc);
  put("art", menu.art);
  if (menu.prompt !== "menuCommand") throw new Error("prompt " + menu.prompt);
  for (const entry of menu.submit) {
    console.log("item");
    if (Object.keys(entry.value).length !== 1) throw new Error("value holds more than the command");
    put("key", entry.value.command);
    if ("action" in entry) put("action", entry.action);
    if ("extraArgs" in entry) put("data", JSON.stringify(entry.extraArgs));
  }
}

function synchronet(file, typed) {
  const shown = [];
  const keys = typed.slice();
  let cleared = false;
  const sandbox = {
    K_NONE: 0,
    load: (name) => { if (name !== "sbbsdefs.js") throw new Error("loads " + name); },
    js: { terminated: false },
    bbs: {
      online: true,
      menu: (name) => {
        if (!cleared) throw new Error("the menu is shown on a screen not cleared");
        cleared = false;
        shown.push(name);
      },
    },
    console: {
      clear: () => { cleared = true; },
      getkey: () => {
        if (keys.length === 0) { sandbox.bbs.online = false; return ""; }
        return keys.shift();
      },
    },
    record: (data) => console.log("ran", Buffer.from(String(data), "latin1").toString("hex")),
  };
  vm.createContext(sandbox);
  // The file is ASCII; its \xNN escapes make the bytes.
  vm.runInContext(fs.readFileSync(file, "latin1"), sandbox, { filename: file });
  putBytes("name", sandbox.menuFile);  // the menu file bbs.menu shows
  putBytes("title", sandbox.heading);
  for (const selection of sandbox.selections) {
    console.log("item");
    putBytes("key", selection.key);
    putBytes("label", selection.label);
    const source = selection.run.toString();
    putBytes("action", source.slice(source.indexOf("{\n") + 2, source.lastIndexOf("\n")));
    if (selection.data !== undefined) putBytes("data", selection.data);
  }
  console.log("shown", shown.length, "left", keys.length);
  for (const name of shown) if (name !== sandbox.menuFile) throw new Error("showed " + name);
}

const [board, file, ...typed] = process.argv.slice(2);
if (board === "enigma") enigma(file);
else if (board === "synchronet") synchronet(file, typed);
else throw new Error("no reader for " + board);
