// The PNG of an ANSI file, drawn by libansilove from the bytes in memory, as
// the ansilove command draws the file with its defaults.  The library (and
// libgd with its forty libraries of image formats behind it) is loaded only
// when a picture is asked for: linked, it would make every run start several
// times slower and take three times the memory.
#include <ansilove.h>
#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/Failure.h"
#include "console/Platform.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuPictures.h"

namespace lf {

namespace {

// libansilove looks up to a few bytes past a sequence that the text ends in;
// the copy it reads has this many NULs behind the text.
constexpr std::size_t ReadSlack = 16;

// The library's routines, from the library loaded on first use; null when it
// cannot be loaded.
struct Ansilove {
  decltype(&ansilove_init) init;
  decltype(&ansilove_ansi) ansi;
  decltype(&ansilove_clean) clean;
};

// The loader's reason when the library could not be loaded, kept for the
// line that tells the shell.
std::string loaderRefusal;

// The loader's last reason, or `otherwise` when it gave none.
std::string LoaderReason(const char* otherwise) {
  const char* reason = dlerror();
  return reason != nullptr ? reason : otherwise;
}

const Ansilove* LoadAnsilove() {
  static const Ansilove* const loaded = []() -> const Ansilove* {
    void* library = dlopen(LF_ANSILOVE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      loaderRefusal = LoaderReason(LF_ANSILOVE_SONAME ": cannot be loaded");
      return nullptr;
    }
    static Ansilove routines{reinterpret_cast<decltype(&ansilove_init)>(dlsym(library, "ansilove_init")),
                             reinterpret_cast<decltype(&ansilove_ansi)>(dlsym(library, "ansilove_ansi")),
                             reinterpret_cast<decltype(&ansilove_clean)>(dlsym(library, "ansilove_clean"))};
    if (routines.init == nullptr || routines.ansi == nullptr || routines.clean == nullptr) {
      loaderRefusal = LoaderReason(LF_ANSILOVE_SONAME ": a routine of the library is missing");
      return nullptr;
    }
    return &routines;
  }();
  return loaded;
}

// The library's context, given back however the drawing ends.  Its text is
// ours, not a mapping of a file, so the library must not unmap it.
struct Drawing {
  const Ansilove& library;
  ansilove_ctx context{};
  ansilove_options options{};
  bool begun = false;
  ~Drawing() {
    if (!begun) return;
    context.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    context.maplen = 0;
    library.clean(&context);
  }
};

}  // namespace

std::string PngPicture(std::string_view ansi, int columns) {
  std::vector<std::uint8_t> text(ansi.begin(), ansi.end());
  text.resize(ansi.size() + ReadSlack, 0);
  const Ansilove* library = LoadAnsilove();
  if (library == nullptr) Fail(PlatformRefused);
  Drawing drawing{*library};
  if (library->init(&drawing.context, &drawing.options) != 0) Fail(PlatformRefused);
  drawing.begun = true;
  drawing.context.buffer = text.data();
  drawing.context.length = ansi.size();
  // The command's defaults, set here rather than trusted to ansilove_init:
  // its "80x25" font, 8-pixel columns, 80 of them unless the menu is wider,
  // no iCE colours.
  drawing.options.font = ANSILOVE_FONT_CP437;
  drawing.options.bits = 8;
  drawing.options.columns = static_cast<std::int16_t>(columns);
  drawing.options.icecolors = false;
  if (library->ansi(&drawing.context, &drawing.options) != 0 || drawing.context.png.buffer == nullptr)
    Fail(drawing.context.error == ANSILOVE_MEMORY_ERROR ? OutOfMemory : PlatformRefused);
  const auto* png = drawing.context.png.buffer;
  return std::string(png, png + drawing.context.png.length);
}

std::string PictureLibraryRefusal() { return loaderRefusal; }

const char* PictureLibraryPackage() { return LF_ANSILOVE_PACKAGE; }

std::string PngMenuPicture(const Menu& menu) {
  return PngPicture(ShownAnsiMenuText(menu), ShapeOf(menu.options.look).width);
}

}  // namespace lf
