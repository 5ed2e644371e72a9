// A whole board menu from one menu description, a TOML file: its keys fed
// through the command line's own options (a key names the option it stands
// for), the command line's options over them, then the menu files written as
// --labels writes them, the board's definition beside them, or every file in
// the board's tree with --into.  Everything wrong with the description is
// found before the first file is opened, in one line FILE:LINE:COLUMN: what.
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "console/Cp437.h"
#include "console/Utf8.h"
#include "console/Failure.h"
#include "console/TextFile.h"
#include "console/WatchedFiles.h"
#include "dialogue/CommandLine.h"
#include "dialogue/ExitStatus.h"
#include "dialogue/RunReport.h"
#include "dialogue/StandardOutput.h"
#include "errortrap/ErrorTrap.h"
#include "menufile/BoardDefinition.h"
#include "menufile/BoardPlaces.h"
#include "menufile/LabelPlaces.h"
#include "menufile/LabelsFile.h"
#include "menufile/MenuLook.h"
#include "menufile/MenuReader.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuOutputs.h"
#include "platform/PosixFiles.h"
#include "platform/TerminalEnvironment.h"
#include "platform/WholeFiles.h"

namespace lf {

namespace {

// Far more than a description of 30 items can need.
constexpr std::size_t MostDescriptionBytes = 1 << 20;

// The board's definition, and the description --menu-out writes, are
// written on a number of their own: no output's, nor the error log's.
constexpr int DefinitionFileNumber = 9;
static_assert(DefinitionFileNumber != LogFileNumber &&
                  std::none_of(MenuOutputTable.begin(), MenuOutputTable.end(),
                               [](const MenuOutput& output) { return output.fileNumber == DefinitionFileNumber; }),
              "the definition needs a file number of its own");

// ---- reading -------------------------------------------------------------------------------------

// Where a value or a table stands in the description, from 1.
struct Where {
  unsigned line = 1;
  unsigned column = 1;
};

Where WhereOf(const toml::source_region& region) {
  return {std::max(1u, static_cast<unsigned>(region.begin.line)),
          std::max(1u, static_cast<unsigned>(region.begin.column))};
}

// "LINE:COLUMN: what", which the caller puts the file's name in front of.
std::string At(Where where, const std::string& what) {
  return std::to_string(where.line) + ":" + std::to_string(where.column) + ": " + what;
}

// Day: a date as --date takes it, a string CCYYMMDD or a TOML date (2026-12-25).
enum class ValueType { String, Integer, Boolean, Day };

// The keys of the description's top level and of [sauce]: the option each
// stands for (fed through that option's row, by name), or none.
struct DescriptionKey {
  const char* key;
  ValueType type;
  const char* option;
};
// clang-format off
constexpr DescriptionKey TopKeys[] = {
  // key          type                  option
  { "name",       ValueType::String,    nullptr     },
  { "board",      ValueType::String,    "board"     },
  { "heading",    ValueType::String,    "heading"   },
  { "frame",      ValueType::String,    "frame"     },
  { "colours",    ValueType::String,    "colours"   },
  { "width",      ValueType::Integer,   "width"     },
  { "codes",      ValueType::Boolean,   "codes"     },
  { "lowercase",  ValueType::Boolean,   "lowercase" },
  { "keys",       ValueType::Boolean,   nullptr     },  // false: the screen shows no keys
};
constexpr DescriptionKey SauceKeys[] = {
  { "title",      ValueType::String,    "title"     },
  { "author",     ValueType::String,    "author"    },
  { "group",      ValueType::String,    "group"     },
  { "date",       ValueType::Day,       "date"      },
};
constexpr DescriptionKey ItemKeys[] = {
  { "key",        ValueType::String,    nullptr     },
  { "label",      ValueType::String,    nullptr     },
  { "action",     ValueType::String,    nullptr     },
  { "data",       ValueType::String,    nullptr     },
};
// clang-format on

constexpr const char* TypeName(ValueType type) {
  return type == ValueType::String    ? "a string"
         : type == ValueType::Integer ? "a whole number"
         : type == ValueType::Boolean ? "true or false"
                                      : "a date (CCYYMMDD or 2026-12-25)";
}

const char* NodeTypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a number with a fraction";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    default: return "a date and time";
  }
}

// One item as the description gives it, and where each of its parts stands.
struct ReadItem {
  DefinitionItem item;
  std::string labelBytes;  // code page 437, uncut
  Where at, keyAt, labelAt, actionAt, dataAt;
};

struct Description {
  std::string name;  // empty: the file's own name
  Where nameAt;
  bool showKeys = true;  // the items' keys drawn beside their labels (keys = false: not)
  std::vector<ReadItem> items;
};

// The value of `node` as the option's argument: a string as it stands, a
// number in digits, a flag as true or false; nullopt when it is not of `type`.
std::optional<std::string> ValueText(const toml::node& node, ValueType type) {
  if ((type == ValueType::String || type == ValueType::Day) && node.is_string()) return node.as_string()->get();
  if (type == ValueType::Day && node.is_date()) {
    const toml::date day = node.as_date()->get();
    char text[16];
    std::snprintf(text, sizeof text, "%04u%02u%02u", static_cast<unsigned>(day.year), static_cast<unsigned>(day.month),
                  static_cast<unsigned>(day.day));
    return std::string(text);
  }
  if (type == ValueType::Integer && node.is_integer()) return std::to_string(node.as_integer()->get());
  if (type == ValueType::Boolean && node.is_boolean()) return node.as_boolean()->get() ? "true" : "false";
  return std::nullopt;
}

// Feeds one value to the option of its key's name: a true flag as the option
// alone, a false one not at all, any other value as the option's argument.
// A refusal is the option's own words at the value's place.
std::string FeedOption(CommandLine& line, const DescriptionKey& key, const std::string& value, Where at) {
  const OptionRow* row = OptionNamed(key.option);
  if (row == nullptr) return At(at, std::string(key.key) + ": no option --" + key.option + " stands for it");
  if (key.type == ValueType::Boolean && value == "false") return "";
  const bool flag = row->argument == nullptr;
  if (flag != (key.type == ValueType::Boolean))
    return At(at, std::string(key.key) + ": --" + key.option + " takes " + (flag ? "no argument" : "an argument"));
  const std::string refusal = ApplyOption(line, *row, flag ? nullptr : value.c_str());
  return refusal.empty() ? "" : At(at, refusal);
}

// The keys of `table`, each of `keys` and of its type, in `values` with the
// places of their values, in the order of `keys`; "" or what is wrong.
struct KeyValue {
  const DescriptionKey* key;
  std::string value;
  Where at;
};
std::string ReadKeys(const toml::table& table, const DescriptionKey* keys, std::size_t count, const char* where,
                     std::vector<KeyValue>& values, bool topLevel = false) {
  for (auto&& [name, node] : table) {
    if (topLevel && (name.str() == "item" || name.str() == "sauce")) continue;
    const DescriptionKey* key = nullptr;
    for (std::size_t k = 0; k < count; ++k)
      if (name.str() == keys[k].key) key = &keys[k];
    const Where at = WhereOf(name.source());
    if (key == nullptr) return At(at, "unknown key '" + std::string(name.str()) + "'" + where);
    std::optional<std::string> value = ValueText(node, key->type);
    if (!value)
      return At(WhereOf(node.source()),
                std::string(key->key) + " is " + TypeName(key->type) + ", not " + NodeTypeName(node));
    values.push_back({key, std::move(*value), WhereOf(node.source())});
  }
  // The table keeps its keys sorted; they are taken in the order of `keys`.
  std::stable_sort(values.begin(), values.end(),
                   [](const KeyValue& a, const KeyValue& b) { return a.key < b.key; });
  return "";
}

// Why `key` cannot be a selection's key, as --keys takes keys: "" when it can.
std::string KeyRefusal(const std::string& key) {
  switch (KeyFaultOf(key)) {
    case KeyFault::Length: return "a key has 1 to 3 characters";
    case KeyFault::Character: return "a key is printable ASCII other than a blank, a comma, [ and ]";
    case KeyFault::None: break;
  }
  return "";
}

// One [[item]] table.
std::string ReadItemTable(const toml::table& table, int number, std::vector<ReadItem>& items) {
  ReadItem read;
  read.at = WhereOf(table.source());
  std::vector<KeyValue> values;
  if (std::string wrong = ReadKeys(table, ItemKeys, std::size(ItemKeys), " in [[item]]", values); !wrong.empty())
    return wrong;
  bool hasKey = false, hasLabel = false;
  for (const KeyValue& value : values) {
    const std::string key = value.key->key;
    if (key == "key") read.item.key = value.value, read.keyAt = value.at, hasKey = true;
    if (key == "label") read.item.label = value.value, read.labelAt = value.at, hasLabel = true;
    if (key == "action") read.item.action = value.value, read.actionAt = value.at;
    if (key == "data") read.item.data = value.value, read.dataAt = value.at;
  }
  const std::string which = "item " + std::to_string(number);
  if (!hasKey) return At(read.at, which + " has no key");
  if (!hasLabel) return At(read.at, which + " has no label");
  if (const std::string refusal = KeyRefusal(read.item.key); !refusal.empty())
    return At(read.keyAt, which + "'s key '" + read.item.key + "': " + refusal);
  for (std::size_t other = 0; other < items.size(); ++other)
    if (SameKey(items[other].item.key, read.item.key))
      return At(read.keyAt, which + "'s key '" + read.item.key + "' is item " + std::to_string(other + 1) +
                                "'s '" + items[other].item.key + "' (keys differ ignoring case)");
  if (read.item.label.find_first_of("\r\n") != std::string::npos)
    return At(read.labelAt, which + "'s label is one line: it holds a line end");
  const LabelsText text = ReadLabelsText(read.item.label);
  if (text.badLine != 0) {
    char character[16];
    std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(text.badCharacter));
    return At(read.labelAt, which + "'s label: the character " + std::string(character) +
                                " is not in code page 437");
  }
  read.labelBytes = text.labels.empty() ? "" : text.labels.front();
  items.push_back(std::move(read));
  return "";
}

// The whole description: its top-level keys and [sauce] fed to `line`
// through their options, its items into `description`.
std::string ReadDescription(const toml::table& document, CommandLine& line, Description& description) {
  std::vector<KeyValue> values;
  const toml::array* items = nullptr;
  const toml::table* sauce = nullptr;
  for (auto&& [name, node] : document) {
    if (name.str() == "item") {
      items = node.as_array();
      if (items == nullptr || !items->is_array_of_tables())
        return At(WhereOf(node.source()), "item is an array of tables ([[item]]), not " +
                                              std::string(NodeTypeName(node)));
    } else if (name.str() == "sauce") {
      sauce = node.as_table();
      if (sauce == nullptr) return At(WhereOf(node.source()), "sauce is a table ([sauce]), not " +
                                                                 std::string(NodeTypeName(node)));
    }
  }
  if (std::string wrong = ReadKeys(document, TopKeys, std::size(TopKeys), "", values, true); !wrong.empty())
    return wrong;
  std::vector<KeyValue> sauceValues;
  if (sauce != nullptr) {
    if (std::string wrong = ReadKeys(*sauce, SauceKeys, std::size(SauceKeys), " in [sauce]", sauceValues);
        !wrong.empty())
      return wrong;
    // [sauce], even empty, asks for the record.
    ApplyOption(line, *OptionNamed("sauce"), nullptr);
  }
  values.insert(values.end(), sauceValues.begin(), sauceValues.end());
  for (const KeyValue& value : values) {
    if (value.key->option == nullptr) {
      if (std::string(value.key->key) == "keys")
        description.showKeys = value.value == "true";
      else
        description.name = value.value, description.nameAt = value.at;
      continue;
    }
    if (std::string wrong = FeedOption(line, *value.key, value.value, value.at); !wrong.empty())
      return wrong;
  }

  if (items == nullptr || items->empty()) return At({1, 1}, "no [[item]]: a menu has 1 to 30 items");
  int number = 0;
  for (const toml::node& node : *items) {
    ++number;
    if (number > LabelSlots)
      return At(WhereOf(node.source()), "item " + std::to_string(number) + ": a menu has at most " +
                                            std::to_string(LabelSlots) + " items");
    if (std::string wrong = ReadItemTable(*node.as_table(), number, description.items); !wrong.empty())
      return wrong;
  }
  // The keys are the --keys list: the screen shows the keys the definition
  // binds, unless keys = false.
  if (const OptionRow* keysRow = OptionNamed("keys"); keysRow != nullptr && description.showKeys) {
    std::string list;
    for (const ReadItem& item : description.items) list += (list.empty() ? "" : ",") + item.item.key;
    if (const std::string refusal = ApplyOption(line, *keysRow, list.c_str()); !refusal.empty())
      return At(description.items.front().keyAt, refusal);
  }
  return "";
}

// A name the description or an option gives a file of the menu: one name,
// no folder, nothing that leads out of the folder it goes in.
std::string PlainNameRefusal(const std::string& what, const std::string& name) {
  if (name.empty()) return what + " is empty";
  const bool control = std::any_of(name.begin(), name.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
  if (name == "." || name == ".." || name.find('/') != std::string::npos || control)
    return what + " '" + name + "': a name without a folder, . or .., nor a control character";
  return "";
}

// ---- writing ---------------------------------------------------------------------------------------

// One save: the menu's files (of one width) under `names`.
struct Save {
  Menu menu;
  OutputNames names;
  std::vector<std::string> shown;  // per row, the path printed for it (--into); empty: none printed
};

// The saves of a run in order, each file kept whole or the earlier one left;
// a failure goes into ERROR.LOG as --labels logs it.  The paths of the files
// written are printed after the last save, when `print`.
int WriteAll(Wait& wait, const std::vector<Save>& saves, const std::optional<std::string>& definition,
             const std::string& definitionPath, const std::string& definitionShown, bool print) {
  const std::unique_ptr<FileSystem> machineFiles = MachineFiles(wait);
  WatchedFiles watched(*machineFiles);
  TextFiles files(watched);
  std::string lines;
  int errorCode = 0;
  int menuType = saves.front().menu.menuType;
  SaveProgress save;
  const OutputNames* names = &saves.front().names;
  NameCase nameCase = saves.front().menu.options.nameCase;
  try {
    for (const Save& one : saves) {
      names = &one.names;
      nameCase = one.menu.options.nameCase;
      save = SaveProgress{};
      for (std::size_t row = 0; row < OutputCount; ++row)
        if (!one.names[row].empty()) {
          std::error_code ignored;
          const std::filesystem::path folder = std::filesystem::path(one.names[row]).parent_path();
          if (!folder.empty() && !std::filesystem::create_directories(folder, ignored) && ignored)
            return SayError("cannot create the folder " + folder.string() + ": " + ignored.message(), FailedStatus);
        }
      SaveMenu(files, one.menu, one.names, save);
      for (std::size_t row : save.kept)
        if (!one.shown[row].empty()) lines += one.shown[row] + "\n";
    }
    if (definition) {
      std::error_code ignored;
      const std::filesystem::path folder = std::filesystem::path(definitionPath).parent_path();
      if (!folder.empty() && !std::filesystem::create_directories(folder, ignored) && ignored)
        return SayError("cannot create the folder " + folder.string() + ": " + ignored.message(), FailedStatus);
      try {
        files.openForOutput(DefinitionFileNumber, definitionPath, NameCase::AsGiven);
        files.writeText(DefinitionFileNumber, *definition);
        files.closeFile(DefinitionFileNumber);
      } catch (const Failure& failure) {
        // Logged as a menu file's failure is, and told with the system's reason.
        const std::optional<FileRefusal> refusal = watched.outputRefusal();
        const int address = ErrorAddressOf(menuType);
        LogFailedSave(files, failure.errorCode, address);
        const std::string reason =
            refusal && refusal->errnoValue != 0 ? std::string(": ") + std::strerror(refusal->errnoValue) : "";
        return SayError(ShownPath("cannot write the definition " + definitionPath, LocaleIsUtf8()) + reason +
                            " (error code " + std::to_string(failure.errorCode) + " at address " +
                            std::to_string(address) +
                            (watched.appendRefusal() ? "; ERROR.LOG could not be written)" : "; see ERROR.LOG)"),
                        FailedStatus);
      }
      if (!definitionShown.empty()) lines += definitionShown + "\n";
    }
    if (print && !PrintOnStandardOutput(lines)) return FailedStatus;
    return SavedStatus;
  } catch (const Failure& failure) {
    errorCode = failure.errorCode;
  } catch (const std::bad_alloc&) {
    errorCode = OutOfMemory;
  }
  TellFailedSave(files, errorCode, menuType, watched, *names, save, nameCase);
  return FailedStatus;
}

// The row of MenuOutputTable whose option is `option`, or nullopt.
std::optional<std::size_t> OutputRowNamed(std::string_view option) {
  for (std::size_t row = 0; row < OutputCount; ++row)
    if (MenuOutputTable[row].option == option) return row;
  return std::nullopt;
}

// The file's own name: what follows the last slash.
std::string OwnName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The description's own name without .toml; "menu" for standard input.
std::string BaseNameOf(const std::string& file) {
  if (file == "-") return "menu";
  std::string name = OwnName(file);
  if (name.size() > 5 && name.substr(name.size() - 5) == ".toml") name.resize(name.size() - 5);
  return name;
}

}  // namespace

// The look's keys of the description as the reader recognised the look: each
// only where it differs from the classic menu's, so that a classic menu's
// description holds none.  Colours are a scheme's name when they are one.
std::string LookKeysText(const MenuLook& look) {
  std::string text;
  if (!look.heading.empty()) text += "heading = " + QuotedText(LabelUtf8(look.heading)) + "\n";
  if (look.frame != MenuLook{}.frame) text += "frame = " + QuotedText(FrameOf(look).name) + "\n";
  if (look.colours != MenuLook{}.colours) {
    std::string colours;
    for (const ColourScheme& scheme : ColourSchemes)
      if (scheme.colours == look.colours) colours = scheme.name;
    if (colours.empty())
      for (std::size_t role = 0; role < RoleCount; ++role)
        colours += (role == 0 ? "" : ",") + std::string(RoleNames[role]) + "=" +
                   std::string(ColourNames[static_cast<std::size_t>(look.colours[role])]);
    text += "colours = " + QuotedText(colours) + "\n";
  }
  if (look.shape != MenuLook{}.shape) text += "width = " + std::to_string(ShapeOf(look).width) + "\n";
  return text;
}

// The description of a menu read back: its name (the menu file's own name
// without its ending), the look recognised from the file, then each label as
// an item with the key the menu shows.  A menu that shows no keys gives each
// item its selection's number as its key (a board's definition needs one)
// and keys = false, so that the screen again shows none.  --menu of it
// writes the same files.
int WriteMenuDescription(Wait& wait, const CommandLine& line) {
  std::vector<std::string> labels;
  std::optional<SauceFields> sauce;
  MenuContents contents;
  const std::optional<Board> codes = ColourCodesOf(line.fit.options);
  if (const int status = ReadMenuLabels(wait, line.menuFile, labels, &sauce, &contents, codes); status != SavedStatus)
    return status;
  std::string name = OwnName(line.menuFile);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  if (!PlainNameRefusal("name", name).empty() || name.size() + 4 < MinimumNameLength) name = "menu";
  std::string text = "# The menu " + OwnName(line.menuFile) + " as a menu description: lanternforge --menu " +
                     OwnName(line.descriptionOut) + " writes its files again.\n";
  // A name that is not UTF-8 cannot stand in TOML: the description's own
  // file name gives the name then.
  if (IsValidUtf8(name)) text += "name = " + QuotedText(name) + "\n";
  // Labels read with a board's colour codes keep them, and are built again
  // with them.
  if (codes) text += "board = " + QuotedText(BoardRowOf(*codes).name) + "\ncodes = true\n";
  const std::vector<std::string>& keys = contents.look.keys;
  if (keys.empty()) text += "keys = false  # the screen shows no keys; the items' keys are their numbers\n";
  text += LookKeysText(contents.look);
  // The record's texts without the blanks that fill their fields, which
  // the fields are filled with again.
  if (sauce) {
    text += "\n[sauce]\n";
    const std::pair<const char*, std::string*> fields[] = {
        {"title", &sauce->title}, {"author", &sauce->author}, {"group", &sauce->group}, {"date", &sauce->date}};
    for (const auto& [key, value] : fields) {
      value->erase(value->find_last_not_of(' ') + 1);
      if (!value->empty()) text += std::string(key) + " = " + QuotedText(LabelUtf8(*value)) + "\n";
    }
  }
  for (std::size_t k = 0; k < labels.size(); ++k)
    text += "\n[[item]]\nkey = " + QuotedText(k < keys.size() ? keys[k] : std::to_string(k + 1)) +
            "\nlabel = " + QuotedText(LabelUtf8(labels[k])) + "\n";
  const std::unique_ptr<FileSystem> machineFiles = MachineFiles(wait);
  TextFiles files(*machineFiles);
  try {
    files.openForOutput(DefinitionFileNumber, line.descriptionOut, NameCase::AsGiven);
    files.writeText(DefinitionFileNumber, text);
    files.closeFile(DefinitionFileNumber);
  } catch (const Failure& failure) {
    files.closeAll();
    return SayError("cannot write " + line.descriptionOut + ": error code " + std::to_string(failure.errorCode),
                    FailedStatus);
  }
  return SavedStatus;
}

int BuildMenuFromDescription(Wait& wait, const CommandLine& given) {
  const std::string source = SourceName(given.descriptionFile);
  // What the description holds reaches the terminal only as ls shows a name:
  // a control byte (an escape sequence an uploader put in a key) as ?.
  const bool utf8 = LocaleIsUtf8();
  const auto bad = [&](const std::string& what) {
    return SayError(ShownPath(source + ":" + what, utf8), BadLabelsStatus);
  };
  const auto refused = [&](const std::string& what) { return SayError(ShownPath(what, utf8), BadLabelsStatus); };
  std::string bytes;
  try {
    const int error = ReadWholeFile(wait, given.descriptionFile, bytes, MostDescriptionBytes);
    if (error == EFBIG)
      return SayError(source + ": more than 1 MiB, which no menu description needs", BadLabelsStatus);
    if (error != 0) return SayError("cannot read " + source + ": " + std::strerror(error), BadLabelsStatus);
  } catch (const std::bad_alloc&) {
    return SayError("cannot read " + source + ": " + std::strerror(ENOMEM), BadLabelsStatus);
  }

  CommandLine line;
  line.mode = RunMode::Menu;
  Description description;
  std::vector<std::string> notes;
  try {
    const toml::table document = toml::parse(bytes, source);
    if (const std::string wrong = ReadDescription(document, line, description); !wrong.empty())
      return bad(wrong);
  } catch (const toml::parse_error& error) {
    return bad(At(WhereOf(error.source()), std::string(error.description())));
  } catch (const std::bad_alloc&) {
    return refused("cannot read " + source + ": " + std::strerror(ENOMEM));
  }

  // The files' names, from the description's name; then the command line's
  // options over the description's.
  const std::string name = description.name.empty() ? BaseNameOf(given.descriptionFile) : description.name;
  if (const std::string refusal = PlainNameRefusal("name", name); !refusal.empty())
    return bad(At(description.nameAt, refusal));
  line.outputNames = OutputNames{};
  line.outputNames[OutputRowOf(AsciiMenuText)] = name + ".asc";
  line.outputNames[OutputRowOf(AnsiMenuText)] = name + ".ans";
  for (const auto& [row, argument] : given.given)
    if (row->kind != OptionKind::Mode)
      if (const std::string refusal = ApplyOption(line, *row, argument ? argument->c_str() : nullptr);
          !refusal.empty())
        return SayError(refusal, UsageStatus);
  if (const std::string refusal = FinishOptions(line); !refusal.empty()) return SayError(refusal, UsageStatus);
  if (const std::string refusal = ShortNameRefusal(line.outputNames); !refusal.empty())
    return SayError(refusal, BadLabelsStatus);

  // What the board's definition cannot hold, at the place of the value.
  if (line.fit.board)
    for (std::size_t k = 0; k < description.items.size(); ++k) {
      const ReadItem& item = description.items[k];
      std::string field;
      const std::string refusal = DefinitionRefusal(*line.fit.board, item.item, field);
      if (refusal.empty()) continue;
      const Where at = field == "key" ? item.keyAt : field == "label" ? item.labelAt
                     : field == "action" ? item.actionAt : field == "data" ? item.dataAt : item.at;
      return bad(At(at, "item " + std::to_string(k + 1) + "'s " + (field.empty() ? "entry" : field) + ": " +
                            refusal));
    }
  // Synchronet's shell runs a key the moment the keys typed make one, so a
  // key that begins a longer one would leave the longer one out of reach.
  if (line.fit.board == Board::Synchronet)
    for (std::size_t k = 0; k < description.items.size(); ++k)
      for (std::size_t other = 0; other < description.items.size(); ++other) {
        const std::string& shorter = description.items[other].item.key;
        const std::string& longer = description.items[k].item.key;
        if (shorter.size() < longer.size() && SameKey(shorter, longer.substr(0, shorter.size())))
          return bad(At(description.items[k].keyAt,
                        "item " + std::to_string(k + 1) + "'s key '" + longer + "' begins with item " +
                            std::to_string(other + 1) + "'s '" + shorter + "': Synchronet's shell runs '" + shorter +
                            "' at once, and '" + longer + "' is never reached"));
      }

  const int count = static_cast<int>(description.items.size());
  // A label is cut to 20 characters, the visible ones where it carries the
  // board's colour codes (--codes).
  const std::optional<Board> codes = ColourCodesOf(line.fit.options);
  for (int k = 0; k < count; ++k) {
    const ReadItem& item = description.items[static_cast<std::size_t>(k)];
    const std::size_t width =
        codes ? static_cast<std::size_t>(VisibleWidth(item.labelBytes, *codes)) : item.labelBytes.size();
    if (width > static_cast<std::size_t>(LabelWidth))
      notes.push_back(At(item.labelAt, "item " + std::to_string(k + 1) + "'s label cut to its first " +
                                           std::to_string(LabelWidth) + (codes ? " visible" : "") + " characters"));
  }
  if (const std::string refusal = LookRefusal(line.fit.options.look, count); !refusal.empty())
    return SayError(refusal, BadLabelsStatus);
  LabelTable labels{};
  for (int k = 0; k < count; ++k) labels[static_cast<std::size_t>(k)] = description.items[static_cast<std::size_t>(k)].labelBytes;
  const int menuType = MenuTypeFor(count);
  const Menu menu = MenuOf(menuType, labels, line.fit.options, count);
  // The definition's items stand where their labels do on the screen it
  // names: this menu's, or under --into the 80-column one's.
  const auto placeItems = [&](const Menu& shown) {
    const std::vector<std::pair<int, int>> cells = LabelPlaces(shown, count);
    for (int k = 0; k < count; ++k) {
      DefinitionItem& item = description.items[static_cast<std::size_t>(k)].item;
      std::tie(item.row, item.column) = cells[static_cast<std::size_t>(k)];
    }
  };
  placeItems(menu);

  const bool into = !line.intoDir.empty();
  const std::optional<Board> board = line.fit.board;
  if (!into && (line.set || !line.widths.empty()))
    return SayError(std::string(line.set ? "--set" : "--widths") + " goes with --into", BadLabelsStatus);
  if (!board && (into || !line.definitionName.empty()))
    return SayError(std::string(into ? "--into" : "--definition") + " needs a board: --board NAME or board = \"NAME\"",
                    BadLabelsStatus);
  // The definition's heading is the one the screen shows: the description's,
  // or the command line's over it, cut as the border cuts it.
  DefinitionInput input{name, LabelUtf8(line.fit.options.look.heading), "", {}};
  const RoleColours& colours = line.fit.options.look.colours;
  input.labelColours = colours[PanelRole] * 16 + colours[LabelRole];
  const auto takeItems = [&] {
    input.items.clear();
    for (const ReadItem& item : description.items) input.items.push_back(item.item);
  };
  takeItems();
  std::string definitionName = line.definitionName;
  if (board && definitionName.empty()) definitionName = DefinitionFileName(*board, name);

  std::vector<Save> saves;
  std::string definitionPath, definitionShown;
  if (!into) {
    Save save{menu, line.outputNames, std::vector<std::string>(OutputCount)};
    saves.push_back(save);
    input.artName = OwnName(line.outputNames[OutputRowOf(AnsiMenuText)]);
    definitionPath = definitionName;
    if (line.fit.options.nameCase == NameCase::Capitals) input.artName = Capitals(input.artName);
    if (line.fit.options.nameCase == NameCase::LowerCase) input.artName = LowerCaseOwnName(input.artName);
    // Named as the board names its screens: Synchronet by the name alone.
    for (const BoardPlace& place : board ? BoardPlacesOf(*board) : std::vector<BoardPlace>{})
      if (place.output == "ansi" && place.art == ArtName::BaseName) input.artName = ArtNameOf(place.art, input.artName);
  } else {
    const std::vector<BoardPlace> places = BoardPlacesOf(*board);
    const std::string title(BoardRowOf(*board).title);
    if (places.empty())
      return SayError("--into: the places of " + title + "'s menu files are not known (Mystic and Renegade keep "
                      "their menus in binary files)", BadLabelsStatus);
    if (line.set && DefaultBoardSet(*board).empty())
      return SayError("--set: " + title + " has no menu sets", BadLabelsStatus);
    const std::string set = line.set ? *line.set : std::string(DefaultBoardSet(*board));
    if (line.set)
      if (const std::string refusal = PlainNameRefusal("--set", set); !refusal.empty()) return refused(refusal);
    if (!line.definitionName.empty())
      if (const std::string refusal = PlainNameRefusal("--definition", line.definitionName); !refusal.empty())
        return refused(refusal);
    const std::string top = line.intoDir.back() == '/' ? line.intoDir : line.intoDir + "/";
    const std::vector<int> widths =
        line.widths.empty() ? std::vector<int>{ShapeOf(line.fit.options.look).width} : line.widths;
    for (const int width : widths) {
      // Each width is one save with the width an option's value, the
      // heading cut to its border.
      CommandLine wide = line;
      if (const std::string refusal = ApplyOption(wide, *OptionNamed("width"), std::to_string(width).c_str());
          !refusal.empty())
        return SayError(refusal, BadLabelsStatus);
      if (const std::string cut = CutHeadingToRoom(wide.fit.options.look); !cut.empty())
        line.fit.warnings.push_back(cut);
      if (const std::string refusal = LookRefusal(wide.fit.options.look, count); !refusal.empty())
        return SayError("--widths " + std::to_string(width) + ": " + refusal, BadLabelsStatus);
      Save save{MenuOf(menuType, labels, wide.fit.options, count), OutputNames{}, std::vector<std::string>(OutputCount)};
      save.menu.options.nameCase = NameCase::AsGiven;
      bool placed = false;
      for (const BoardPlace& place : places) {
        if (place.width != width) continue;
        const std::optional<std::size_t> row = OutputRowNamed(place.output);
        if (!row) continue;  // an output this build does not write
        const std::string path = PlacePath(place, name, set, definitionName);
        save.names[*row] = top + path;
        save.shown[*row] = path;
        placed = true;
        if (place.art != ArtName::None) {
          input.artName = ArtNameOf(place.art, path);
          placeItems(save.menu);
        }
      }
      // The views named on the command line (a picture, a web page) are
      // written as named beside the board's files, once.
      if (width == widths.front())
        for (std::size_t row = 0; row < OutputCount; ++row)
          if (!MenuOutputTable[row].alwaysWritten && save.names[row].empty() && !line.outputNames[row].empty()) {
            save.names[row] = line.outputNames[row];
            save.shown[row] = line.outputNames[row];
          }
      if (!placed)
        return SayError("--widths: " + title + " has no place for a menu " + std::to_string(width) +
                            " columns wide",
                        BadLabelsStatus);
      saves.push_back(save);
    }
    for (const BoardPlace& place : places)
      if (place.output == "definition") {
        definitionShown = PlacePath(place, name, set, definitionName);
        definitionPath = top + definitionShown;
      }
    // The definition names the screen every caller is shown, the one of 80
    // columns; the other widths are the variants the board picks beside it.
    if (input.artName.empty() && !definitionPath.empty())
      return SayError("--into: " + title + "'s definition shows the menu 80 columns wide: --widths 80," +
                          std::to_string(widths.front()) + " writes the " + std::to_string(widths.front()) +
                          "-column one beside it",
                      BadLabelsStatus);
    takeItems();
  }
  // PCBoard's MNU file holds the display file's name before its flags, a
  // comma between them.
  if (board == Board::Pcboard && input.artName.find(',') != std::string::npos) {
    const std::string what = "the display file '" + input.artName + "': PCBoard's MNU file cannot hold a comma in it";
    return description.name.find(',') != std::string::npos ? bad(At(description.nameAt, what)) : refused(what);
  }
  std::optional<std::string> definition;
  if (board) definition = BoardDefinitionText(*board, input);
  if (!line.definitionName.empty() && !definition)
    return SayError("--definition: " + std::string(BoardRowOf(*board).title) + " has no menu definition as text",
                    BadLabelsStatus);
  if (definition && definitionPath.empty()) definition.reset();
  // An output or a definition named as a directory is refused before
  // anything is written.
  if (const std::string refusal = DirectoryNameRefusal(line.outputNames); !refusal.empty()) return refused(refusal);
  if (std::error_code ignored; definition && std::filesystem::is_directory(definitionPath, ignored)) {
    if (line.definitionName.empty() || into)
      return refused("the definition '" + definitionPath + "': a directory; --definition NAME names another");
    const std::string in = definitionPath.back() == '/' ? definitionPath : definitionPath + "/";
    return refused("--definition '" + definitionPath + "': a directory; name a file in it, such as " + in +
                   DefinitionFileName(*board, name));
  }

  for (const std::string& note : notes) SayError(ShownPath(source + ":" + note, utf8));
  for (const std::string& warning : FitWarnings(line.fit)) SayError(warning);
  const int status = WriteAll(wait, saves, definition, definitionPath, definitionShown, into);
  if (status == SavedStatus && board)
    TellShell(stderr, BoardCodeLines(*board, menuType, labels, source + ": item ", LocaleIsUtf8()));
  return status;
}

}  // namespace lf
