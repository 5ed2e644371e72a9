// Each board's own menu definition, written as the board's sources read it:
// one row per board of its file name, its writer and what its format cannot
// hold.  The writers are pure: from the items to the text of the file.
#include "menufile/BoardDefinition.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "console/Cp437.h"
#include "console/FileNameCase.h"
#include "console/Utf8.h"
#include "menufile/MenuModel.h"

namespace lf {

namespace {

// ---- text as each format holds it ----------------------------------------------

constexpr char HexDigits[] = "0123456789ABCDEF";

std::string Hex2(std::uint8_t byte) { return {HexDigits[byte >> 4], HexDigits[byte & 0xF]}; }

// `text` in double quotes: the quote and the backslash escaped, the line
// ends and the tab by their letters, and every other control byte (and,
// where `asciiOnly`, every byte from 0x80 on) as `escape` and two hexadecimal
// digits.
std::string QuotedWith(std::string_view text, std::string_view escape, bool asciiOnly) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      quoted += {'\\', c};
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (IsControlByte(byte) || (asciiOnly && byte >= 0x80)) {
      quoted += std::string(escape) + Hex2(byte);
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// A JavaScript string of bytes in double quotes, in ASCII alone: Synchronet's
// strings are bytes of code page 437, so every byte outside printable ASCII
// is written \xNN and reaches the caller as that byte.
std::string JsQuoted(std::string_view bytes) { return QuotedWith(bytes, "\\x", true); }

// `text` (UTF-8) as bytes of code page 437, or nullopt when it is not UTF-8
// or a character has no glyph there.  ASCII stands for itself, its control
// characters too.
std::optional<std::string> InCp437(std::string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size();) {
    char32_t codepoint = 0;
    const std::size_t length = DecodeUtf8(text.substr(at), codepoint);
    if (length == 0) return std::nullopt;
    const int byte = codepoint < 0x80 ? static_cast<int>(codepoint) : Cp437ByteFor(codepoint);
    if (byte < 0) return std::nullopt;
    bytes += static_cast<char>(byte);
    at += length;
  }
  return bytes;
}

// The same for a writer, which is only given what the refusals let through.
std::string Cp437Text(std::string_view text) { return InCp437(text).value_or(std::string(text)); }

bool Holds(std::string_view text, std::string_view bytes) { return text.find_first_of(bytes) != std::string_view::npos; }

bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

const std::string LineEnds = "\r\n";

// The label's cells on the screen: cut or padded to the slot's width, counted
// in characters.
std::string SlotText(std::string_view label) {
  std::string slot;
  int cells = 0;
  for (std::size_t at = 0; at < label.size() && cells < LabelWidth; ++cells) {
    char32_t codepoint = 0;
    const std::size_t length = std::max<std::size_t>(1, DecodeUtf8(label.substr(at), codepoint));
    slot += label.substr(at, length);
    at += length;
  }
  return slot + std::string(static_cast<std::size_t>(LabelWidth - cells), ' ');
}

bool EveryKeyOneCharacter(const DefinitionInput& input) {
  for (const DefinitionItem& item : input.items)
    if (item.key.size() != 1) return false;
  return true;
}

std::string TitleOf(const DefinitionInput& input) { return input.heading.empty() ? input.name : input.heading; }

// ---- ENiGMA½: config/menus/NAME.hjson ------------------------------------------
// A file of the board's menus, { menus: { NAME: { ... } } }, as the files
// of misc/menu_templates are; the board's menu file takes it in by its
// `includes`.  A submit entry has no label; `extraArgs` is an object, so the
// data is the JSON text of one, written as it stands (JSON is HJSON).  The
// board's menuCommand prompt gives what the caller types in capitals
// (textStyle: upper) and the entry must match it exactly, so the keys are
// written in capitals.

// Whether `text` is one JSON value, and `at` past it and the blanks around.
bool JsonValueAt(std::string_view text, std::size_t& at, int depth);

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && Holds(" \t\r\n", text.substr(at, 1))) ++at;
}

bool JsonStringAt(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') return false;
  for (++at; at < text.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (text[at] == '"') return ++at, true;
    if (byte < 0x20) return false;
    if (text[at] != '\\') continue;
    if (++at >= text.size()) return false;
    if (text[at] == 'u') {
      for (int i = 0; i < 4; ++i)
        if (++at >= text.size() || !Holds("0123456789abcdefABCDEF", text.substr(at, 1))) return false;
    } else if (!Holds("\"\\/bfnrt", text.substr(at, 1))) {
      return false;
    }
  }
  return false;
}

bool JsonNumberAt(std::string_view text, std::size_t& at) {
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!digits()) {
    return false;
  }
  if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return true;
}

// Members of an object (`close` '}') or elements of an array (']').
bool JsonListAt(std::string_view text, std::size_t& at, char close, int depth) {
  ++at;
  SkipBlanks(text, at);
  if (at < text.size() && text[at] == close) return ++at, true;
  for (;;) {
    if (close == '}') {
      if (!JsonStringAt(text, at)) return false;
      SkipBlanks(text, at);
      if (at >= text.size() || text[at] != ':') return false;
      ++at;
    }
    if (!JsonValueAt(text, at, depth + 1)) return false;
    if (at < text.size() && text[at] == close) return ++at, true;
    if (at >= text.size() || text[at] != ',') return false;
    ++at;
    SkipBlanks(text, at);
  }
}

constexpr int JsonDepth = 64;  // deeper than any extraArgs, shallow enough for the stack

bool JsonValueAt(std::string_view text, std::size_t& at, int depth) {
  SkipBlanks(text, at);
  if (depth > JsonDepth || at >= text.size()) return false;
  bool ok = false;
  if (text[at] == '{' || text[at] == '[') {
    ok = JsonListAt(text, at, text[at] == '{' ? '}' : ']', depth);
  } else if (text[at] == '"') {
    ok = JsonStringAt(text, at);
  } else if (text[at] == '-' || (text[at] >= '0' && text[at] <= '9')) {
    ok = JsonNumberAt(text, at);
  } else {
    for (const std::string_view word : {"true", "false", "null"})
      if (text.substr(at, word.size()) == word) ok = true, at += word.size();
  }
  SkipBlanks(text, at);
  return ok;
}

bool IsJsonObject(std::string_view text) {
  std::size_t at = 0;
  SkipBlanks(text, at);
  return at < text.size() && text[at] == '{' && JsonValueAt(text, at, 0) && at == text.size();
}

// An action ENiGMA½ runs from a submit entry: @menu:, @method: or
// @systemMethod:, an optional location and ':', then the asset's name
// (core/asset.js ASSET_RE, core/menu_util.js handleAction).
bool IsEnigmaAction(std::string_view action) {
  std::string_view rest;
  for (const std::string_view type : {"@menu:", "@method:", "@systemMethod:"})
    if (action.substr(0, type.size()) == type) rest = action.substr(type.size());
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    if (colon == 0) return false;
    rest = rest.substr(colon + 1);
  }
  if (rest.empty()) return false;
  for (const char c : rest)
    if (!(IsAsciiLetterOrDigit(c) || Holds("_-./", std::string_view(&c, 1)))) return false;
  return true;
}

std::string EnigmaText(const DefinitionInput& input) {
  std::string text = "// The menu " + QuotedText(TitleOf(input)) +
                     ": take this file into the board's menus with its `includes`.\n"
                     "{\n"
                     "    menus: {\n"
                     "        " + QuotedText(input.name) + ": {\n"
                     "            desc: " + QuotedText(TitleOf(input)) + "\n"
                     "            art: " + QuotedText(input.artName) + "\n"
                     "            prompt: menuCommand\n"
                     "            submit: [\n";
  for (const DefinitionItem& item : input.items) {
    text += "                {\n"
            "                    value: { command: " + QuotedText(Capitals(item.key)) + " }\n";
    if (!item.action.empty()) text += "                    action: " + QuotedText(item.action) + "\n";
    if (item.data) text += "                    extraArgs: " + *item.data + "\n";
    text += "                }\n";
  }
  return text + "            ]\n"
                "        }\n"
                "    }\n"
                "}\n";
}

std::string EnigmaRefusal(const DefinitionItem& item, std::string& field) {
  if (!item.action.empty() && !IsEnigmaAction(item.action)) {
    field = "action";
    return "ENiGMA\xC2\xBD runs @menu:NAME, @method:NAME or @systemMethod:NAME, not '" + item.action + "'";
  }
  if (item.data && !IsJsonObject(*item.data)) {
    field = "data";
    return "ENiGMA\xC2\xBD takes an object as extraArgs: the data must be one in JSON, { ... }";
  }
  return "";
}

// ---- WWIV 5: menus/SET/NAME.mnu.json ------------------------------------------
// What sdk/menus/menus_cereal.h reads through core/jsonfile.h: a version,
// then "menu".  WWIV's strings are code page 437 bytes, which its JSON reader
// keeps as they stand, so the labels are written in those bytes; it upper-
// cases what the caller types before it looks the key up, so the keys are
// written in capitals.  The screen is drawn on a cleared screen (cls).

std::string WwivText(const DefinitionInput& input) {
  std::string text = "{\n"
                     "    \"version\": 1,\n"
                     "    \"menu\": {\n"
                     "        \"cls\": true,\n"
                     "        \"num_action\": \"none\",\n"
                     "        \"logging_action\": \"key\",\n"
                     "        \"help_type\": \"user_choice\",\n"
                     "        \"title\": " + QuotedText(Cp437Text(TitleOf(input))) + ",\n"
                     "        \"acs\": \"\",\n"
                     "        \"password\": \"\",\n"
                     "        \"enter_actions\": [],\n"
                     "        \"exit_actions\": [],\n"
                     "        \"items\": [";
  const char* between = "\n";
  for (const DefinitionItem& item : input.items) {
    const std::string label = QuotedText(Cp437Text(item.label));
    text += between;
    text += "            {\n"
            "                \"item_key\": " + QuotedText(Capitals(item.key)) + ",\n"
            "                \"item_text\": " + label + ",\n"
            "                \"visible\": true,\n"
            "                \"help_text\": " + label + ",\n"
            "                \"log_text\": \"\",\n"
            "                \"instance_message\": \"\",\n"
            "                \"acs\": \"\",\n"
            "                \"password\": \"\",\n"
            "                \"actions\": [";
    if (!item.action.empty() || item.data)
      text += "\n"
              "                    {\n"
              "                        \"cmd\": " + QuotedText(Cp437Text(item.action)) + ",\n"
              "                        \"data\": " + QuotedText(Cp437Text(item.data.value_or(""))) + ",\n"
              "                        \"acs\": \"\"\n"
              "                    }\n"
              "                ";
    text += "]\n"
            "            }";
    between = ",\n";
  }
  return text + "\n"
                "        ]\n"
                "    }\n"
                "}\n";
}

std::string WwivRefusal(const DefinitionItem& item, std::string& field) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"label", &item.label}, {"action", &item.action}, {"data", item.data ? &*item.data : nullptr}};
  for (const auto& [name, text] : fields)
    if (text != nullptr && !InCp437(*text)) {
      field = name;
      return "WWIV keeps its texts in code page 437, which has no glyph for a character of the " +
             std::string(name);
    }
  return "";
}

// ---- PCBoard: NAME.MNU ---------------------------------------------------------
// The flat text of PCBoard's MNUSPEC: the menu's name, the display file with
// its FORCE, HOT and THRU flags, the help file, the count of prompts (none:
// PCBTEXT's own), the count of options, then OPT,SEC,TYPE,INFO a line, in
// code page 437 with CR LF.  Every option is open to security 0; hot keys are
// on when every key is one character.

struct PcboardType {
  int number;
  std::string_view name;
};

// clang-format off
constexpr PcboardType PcboardTypes[] = {
  // number name        number name        number name
  {  0,     "MENU" },  {  8,     "STFF" },  { 15,     "SSNR" },
  {  1,     "SCR"  },  {  9,     "XPRT" },  { 16,     "SFNR" },
  {  2,     "BLT"  },  { 10,     "GBYE" },  { 17,     "DIS"  },
  {  3,     "FILE" },  { 11,     "BYE"  },  { 18,     "STFQ" },
  {  4,     "DOOR" },  { 12,     "QUIT" },  { 19,     "SQNR" },
  {  5,     "CONF" },  { 13,     "EXIT" },  { 20,     "DORX" },
  {  6,     "DIR"  },  { 14,     "PPE"  },  { 21,     "PPEX" },
  {  7,     "STFS" },
};
// clang-format on

constexpr int PcboardDisabled = 17;  // DIS: a place holder that does nothing

// The type number an action names, by its number or its name in either case;
// -1 when it names none.
int PcboardTypeOf(std::string_view action) {
  if (action.empty()) return PcboardDisabled;
  for (const PcboardType& type : PcboardTypes)
    if (std::to_string(type.number) == action || type.name == Capitals(action)) return type.number;
  return -1;
}

// The types' names in the order of their numbers.
std::string PcboardTypeNames() {
  std::string names;
  for (std::size_t number = 0; number < std::size(PcboardTypes); ++number)
    for (const PcboardType& type : PcboardTypes)
      if (type.number == static_cast<int>(number)) names += (names.empty() ? "" : ", ") + std::string(type.name);
  return names;
}

std::string PcboardText(const DefinitionInput& input) {
  const std::string hot = EveryKeyOneCharacter(input) ? "1" : "0";
  std::string text = Cp437Text(TitleOf(input)) + LineEnds + Cp437Text(input.artName) + ",0," + hot + ",0" + LineEnds +
                     LineEnds + "0" + LineEnds + std::to_string(input.items.size()) + LineEnds;
  for (const DefinitionItem& item : input.items)
    text += Cp437Text(item.key) + ",0," + std::to_string(PcboardTypeOf(item.action)) + "," +
            Cp437Text(item.data.value_or("")) + LineEnds;
  return text;
}

bool HoldsControlByte(std::string_view text) {
  for (const char c : text)
    if (IsControlByte(static_cast<std::uint8_t>(c))) return true;
  return false;
}

// A line of the MNU is read up to its line end, and DOS stops reading a text
// file at its SUB byte: no field holds a control byte.
std::string PcboardRefusal(const DefinitionItem& item, std::string& field) {
  if (Holds(item.key, ", ;") || HoldsControlByte(item.key)) {
    field = "key";
    return "a PCBoard option cannot hold a comma, a blank, a ';' or a control byte";
  }
  if (PcboardTypeOf(item.action) < 0) {
    field = "action";
    return "PCBoard's option types are 0 to " + std::to_string(std::size(PcboardTypes) - 1) + " or " +
           PcboardTypeNames() + ", not '" + item.action + "'";
  }
  if (item.data && (Holds(*item.data, ",") || HoldsControlByte(*item.data))) {
    field = "data";
    return "a PCBoard MNU field cannot hold a comma, a line end or another control byte";
  }
  if (item.data && !InCp437(*item.data)) {
    field = "data";
    return "PCBoard keeps its texts in code page 437, which has no glyph for a character of the data";
  }
  return "";
}

// ---- Icy Board: NAME.mnu -------------------------------------------------------
// The TOML of icy_board_engine's Menu (icy_board/menu.rs, commands.rs), in
// UTF-8.  Each command redraws its label at `position` ([column, row] from
// 0) in the panel colours the screen gives the labels, and the lightbar in
// white on red; a menu of one-character keys takes them as hot keys, any
// other waits for Enter.  Icy Board draws the display file where the cursor
// is and the labels at their places on the screen, so a last command clears
// the screen before every showing.  It stands where the first label does,
// the top left of the menu, and comes after it, so that the arrow keys pass
// it by: Menu::up, down, left and right keep the first of equal candidates
// and look for one strictly above, below or beside.

constexpr std::string_view HighlightColours = "@X4F";  // bold white on red

// The command types Icy Board reads by name (CommandType, serde's names).
constexpr std::string_view IcyCommandTypes[] = {
    "Disabled", "Menu", "Script", "Conference", "DisplayDir", "DisableMenuOption", "Door", "ExitMenus", "QuitMenu",
    "DisplayFile", "StuffTextAndExitMenu", "StuffTextAndExitMenuSilent", "StuffText", "StuffTextSilent", "StuffFile",
    "StuffFileSilent", "GotoXY", "PrintText", "RefreshDisplayString", "AbandonConference", "BulletinList",
    "CommentToSysop", "Download", "EnterMessage", "FileDirectory", "FlagFiles", "Goodbye", "Bye", "Help",
    "InitialWelcome", "JoinConference", "DeleteMessage", "LocateFile", "ToggleGraphics", "NewFileScan", "PageSysop",
    "SetPageLength", "QuickMessageScan", "ReadMessages", "Survey", "SetTransferProtocol", "UploadFile", "ViewSettings",
    "WriteSettings", "ExpertMode", "YourMailScan", "ZippyDirectoryScan", "GroupChat", "OpenDoor", "TestFile",
    "UserList", "WhoIsOnline", "ShowMenu", "Command", "GlobalCommand", "DisplayNews", "SetLanguage", "ReplyMessage",
    "EnableAlias", "Broadcast", "RestoreMessage", "ViewCallerLog", "ViewUserFile", "PackMessageBase", "ViewTextFile",
    "UserMaintenance", "PackUserFile", "NodeList", "NodeCallerLog", "HeaderScan", "LogoffNode", "DirCommand",
    "ReadEmail", "WriteEmail", "RunPPE", "TextSearch", "QWK", "SelectConferences", "BatchDownload", "BatchUpload",
    "ChangeMessageArea",
};

bool IsIcyCommandType(std::string_view action) {
  for (const std::string_view type : IcyCommandTypes)
    if (type == action) return true;
  return false;
}

std::string IcyBoardText(const DefinitionInput& input) {
  std::string text = "title = " + QuotedText(TitleOf(input)) + "\n" +
                     "display_file = " + QuotedText(input.artName) + "\n" +
                     "menu_type = " + (EveryKeyOneCharacter(input) ? "\"Hotkey\"" : "\"Command\"") + "\n";
  // The label drawn again in the colours the screen gives it.
  char labelColours[8];
  std::snprintf(labelColours, sizeof labelColours, "@X%02X", static_cast<unsigned>(input.labelColours) & 0xFFu);
  for (const DefinitionItem& item : input.items) {
    const std::string slot = SlotText(item.label);
    text += "\n[[commands]]\n"
            "keyword = " + QuotedText(item.key) + "\n" +
            "display = " + QuotedText(labelColours + slot) + "\n" +
            "lighbar_display = " + QuotedText(std::string(HighlightColours) + slot) + "\n" +
            "position = [" + std::to_string(item.column) + ", " + std::to_string(item.row) + "]\n"
            "\n[[commands.actions]]\n"
            "command_type = " + QuotedText(item.action.empty() ? "Disabled" : item.action) + "\n";
    if (item.data) text += "parameter = " + QuotedText(*item.data) + "\n";
  }
  const DefinitionItem first = input.items.empty() ? DefinitionItem{} : input.items.front();
  return text + "\n[[commands]]\n"
                "auto_run = \"Every\"\n"
                "position = [" + std::to_string(first.column) + ", " + std::to_string(first.row) + "]\n"
                "\n[[commands.actions]]\n"
                "command_type = \"PrintText\"\n"
                "parameter = \"@CLS@\"\n";
}

std::string IcyBoardRefusal(const DefinitionItem& item, std::string& field) {
  if (!item.action.empty() && !IsIcyCommandType(item.action)) {
    field = "action";
    return "Icy Board has no command type '" + item.action + "' (Menu, Door, RunPPE, DisplayFile, Goodbye, ...)";
  }
  return "";
}

// ---- Synchronet: exec/NAME.js --------------------------------------------------
// A JavaScript command shell: it clears the screen and shows the menu file,
// as Synchronet's own shells do (bbs.menu, which picks
// text/menu/NAME.ans, .asc or .msg for the caller's terminal), reads keys
// (console.getkey) until they make a key of the menu, either case alike, and
// runs its action: JavaScript statements, as Synchronet's own shells hold a
// command's `eval` (exec/shell_lib.js), with the data as the string `data`.
// An action that returns false ends the shell.  Labels and data are bytes of
// code page 437, written \xNN.

constexpr std::string_view SynchronetReading =
    "// The selection whose key is `typed`, either case alike, or null.\n"
    "function selectionOf(typed) {\n"
    "    for (var i = 0; i < selections.length; i++)\n"
    "        if (selections[i].key.toUpperCase() == typed.toUpperCase())\n"
    "            return selections[i];\n"
    "    return null;\n"
    "}\n"
    "\n"
    "// Whether a longer key begins with `typed`, so that one more is read.\n"
    "function leadsOn(typed) {\n"
    "    for (var i = 0; i < selections.length; i++) {\n"
    "        var key = selections[i].key;\n"
    "        if (key.length > typed.length && key.substr(0, typed.length).toUpperCase() == typed.toUpperCase())\n"
    "            return true;\n"
    "    }\n"
    "    return false;\n"
    "}\n"
    "\n"
    "while (bbs.online && !js.terminated) {\n"
    "    console.clear();\n"
    "    bbs.menu(menuFile);\n"
    "    var typed = \"\";\n"
    "    var chosen = null;\n"
    "    do {\n"
    "        var key = console.getkey(K_NONE);\n"
    "        if (key === \"\")\n"
    "            break;\n"
    "        typed += key;\n"
    "        chosen = selectionOf(typed);\n"
    "    } while (chosen === null && leadsOn(typed) && bbs.online);\n"
    "    if (chosen !== null && chosen.run(chosen.data) === false)\n"
    "        break;\n"
    "}\n";

std::string SynchronetText(const DefinitionInput& input) {
  std::string text = "// The command shell of a menu: it shows the menu file and runs what each\n"
                     "// key selects; a selection that returns false ends it.\n"
                     "load(\"sbbsdefs.js\");\n"
                     "\n"
                     "var menuFile = " + JsQuoted(Cp437Text(input.artName)) + ";  // under text/menu/\n"
                     "var heading = " + JsQuoted(Cp437Text(input.heading)) + ";  // for an action to show\n"
                     "\n"
                     "// Each key, its label as the screen shows it, its data, and what it runs.\n"
                     "var selections = [\n";
  for (const DefinitionItem& item : input.items) {
    text += "    { key: " + JsQuoted(item.key) + ", label: " + JsQuoted(Cp437Text(item.label)) +
            ", data: " + (item.data ? JsQuoted(Cp437Text(*item.data)) : std::string("undefined")) + ",\n"
            "      run: function (data) {\n" +
            Cp437Text(item.action) + "\n"
            "      } },\n";
  }
  return text + "];\n\n" + std::string(SynchronetReading);
}

std::string SynchronetRefusal(const DefinitionItem& item, std::string& field) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"label", &item.label}, {"action", &item.action}, {"data", item.data ? &*item.data : nullptr}};
  for (const auto& [name, text] : fields)
    if (text != nullptr && !InCp437(*text)) {
      field = name;
      return "Synchronet's strings are code page 437, which has no glyph for a character of the " + std::string(name);
    }
  return "";
}

// ---- the table -----------------------------------------------------------------

struct DefinitionRow {
  Board board;
  std::string_view suffix;  // after the menu's name
  bool capitalName;         // the name in capitals, as on DOS
  std::string (*text)(const DefinitionInput& input);
  std::string (*refusal)(const DefinitionItem& item, std::string& field);
};

// clang-format off
constexpr DefinitionRow DefinitionRows[] = {
  // board             suffix        capitalName  text            refusal
  { Board::Synchronet, ".js",        false,       SynchronetText, SynchronetRefusal },
  { Board::Wwiv,       ".mnu.json",  false,       WwivText,       WwivRefusal       },
  { Board::Pcboard,    ".MNU",       true,        PcboardText,    PcboardRefusal    },
  { Board::Icyboard,   ".mnu",       false,       IcyBoardText,   IcyBoardRefusal   },
  { Board::Enigma,     ".hjson",     false,       EnigmaText,     EnigmaRefusal     },
};
// clang-format on

const DefinitionRow* DefinitionRowOf(Board board) {
  for (const DefinitionRow& row : DefinitionRows)
    if (row.board == board) return &row;
  return nullptr;
}

}  // namespace

std::string QuotedText(std::string_view text) { return QuotedWith(text, "\\u00", false); }

std::optional<std::string> BoardDefinitionText(Board board, const DefinitionInput& input) {
  const DefinitionRow* row = DefinitionRowOf(board);
  if (row == nullptr) return std::nullopt;
  return row->text(input);
}

std::string DefinitionFileName(Board board, std::string_view name) {
  const DefinitionRow* row = DefinitionRowOf(board);
  if (row == nullptr) return "";
  return (row->capitalName ? Capitals(name) : std::string(name)) + std::string(row->suffix);
}

std::string DefinitionRefusal(Board board, const DefinitionItem& item, std::string& field) {
  const DefinitionRow* row = DefinitionRowOf(board);
  if (row == nullptr) return "";
  return row->refusal(item, field);
}

}  // namespace lf
