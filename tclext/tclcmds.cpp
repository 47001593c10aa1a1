// The Tcl side of the extension: argument conversion, channel lookup and
// results. Every command converts its arguments in order (the first failure
// ends the call with Tcl's own message), hands them to the Tcl-free core and
// sets the whole result at once. No C++ exception reaches Tcl.
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "gridget.hpp"
#include "invget.hpp"
#include "korvantcl.h"
#include "mapget.hpp"
#include "support/format.hpp"
#include "support/text.hpp"
#include "view.hpp"

namespace {

using namespace kx::tcl;

int set_result(Tcl_Interp* interp, const std::string& text, int code) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("result too large", -1));
    return TCL_ERROR;
  }
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.data(), static_cast<int>(text.size())));
  return code;
}

int error(Tcl_Interp* interp, const std::string& text) { return set_result(interp, text, TCL_ERROR); }

// A file name as Tcl's own `open` passes it to the system: UTF-8 converted
// to the system encoding, nothing else changed.
std::string native_path(const std::string& utf8) {
  Tcl_DString ds;
  Tcl_DStringInit(&ds);
  Tcl_UtfToExternalDString(nullptr, utf8.data(), static_cast<int>(utf8.size()), &ds);
  std::string out(Tcl_DStringValue(&ds), static_cast<std::size_t>(Tcl_DStringLength(&ds)));
  Tcl_DStringFree(&ds);
  return out;
}

// The descriptor behind a readable channel, with the messages Tcl gives
// when a channel cannot supply one.
bool channel_fd(Tcl_Interp* interp, const char* name, int& fd) {
  int mode = 0;
  Tcl_Channel chan = Tcl_GetChannel(interp, name, &mode);
  if (!chan) return false;
  if (!(mode & TCL_READABLE)) {
    error(interp, std::string("\"") + name + "\" wasn't opened for reading");
    Tcl_SetErrorCode(interp, "TCL", "VALUE", "CHANNEL", "NOT_READABLE", static_cast<char*>(nullptr));
    return false;
  }
  const Tcl_ChannelType* type = Tcl_GetChannelType(chan);
  const char* tname = type && type->typeName ? type->typeName : "";
  ClientData handle = nullptr;
  const bool has_fd = (std::strcmp(tname, "file") == 0 || std::strcmp(tname, "tty") == 0 ||
                       std::strcmp(tname, "tcp") == 0 || std::strcmp(tname, "pipe") == 0) &&
                      Tcl_GetChannelHandle(chan, TCL_READABLE, &handle) == TCL_OK;
  if (!has_fd) {
    error(interp, std::string("\"") + name + "\" cannot be used to get a FILE *");
    Tcl_SetErrorCode(interp, "TCL", "VALUE", "CHANNEL", "NO_DESCRIPTOR", static_cast<char*>(nullptr));
    return false;
  }
  fd = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  return true;
}

bool get_view(Tcl_Interp* interp, const char* const* a, View& v) {
  return Tcl_GetDouble(interp, a[0], &v.top) == TCL_OK && Tcl_GetDouble(interp, a[1], &v.bot) == TCL_OK &&
         Tcl_GetDouble(interp, a[2], &v.left) == TCL_OK && Tcl_GetDouble(interp, a[3], &v.right) == TCL_OK &&
         Tcl_GetInt(interp, a[4], &v.width) == TCL_OK && Tcl_GetInt(interp, a[5], &v.height) == TCL_OK;
}

// fmapget file resfactor top bot left right width height flag
int fmapget(Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 10) return error(interp, kMapUsage);
  int fd = -1, resfactor = 0, flag = 0;
  View v;
  if (!channel_fd(interp, argv[1], fd)) return TCL_ERROR;
  if (Tcl_GetInt(interp, argv[2], &resfactor) != TCL_OK) return TCL_ERROR;
  if (!get_view(interp, argv + 3, v)) return TCL_ERROR;
  if (Tcl_GetInt(interp, argv[9], &flag) != TCL_OK) return TCL_ERROR;
  std::string out;
  const bool ok = shared_map_walk().next(fd, resfactor, v, flag, out);
  return set_result(interp, out, ok ? TCL_OK : TCL_ERROR);
}

// fboxget database INVPATH offset
int fboxget(Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 4) return error(interp, kBoxUsage);
  const std::string_view database = argv[1];
  const Layout layout = inventory_layout(database);
  kx::Inventory inv;
  if (!inv.open(native_path(inventory_path(argv[2], database)), record_length(layout)))
    return error(interp, kBoxOpenFailed);
  if (layout == Layout::unknown) return error(interp, unknown_database(database));
  long R = 0;
  if (Tcl_ExprLong(interp, argv[3], &R) != TCL_OK) return TCL_ERROR;
  std::string out;
  const bool ok = survey_box_text(inv, layout, database, R, out);
  return set_result(interp, out, ok ? TCL_OK : TCL_ERROR);
}

// fplotget Invpath database mgn-offset codeindex top bot left right width height
int fplotget(Tcl_Interp* interp, int argc, const char* argv[]) {
  Tcl_ResetResult(interp);
  if (argc != 11) return error(interp, kPlotUsage);
  PlotRequest rq;
  rq.database = argv[2];
  long R = 0;
  if (Tcl_ExprLong(interp, argv[3], &R) != TCL_OK) return error(interp, kPlotOffset);
  rq.R = R;
  if (Tcl_GetInt(interp, argv[4], &rq.codeindex) != TCL_OK) return error(interp, kPlotCodeIndex);
  if (!get_view(interp, argv + 5, rq.view)) return TCL_ERROR;
  rq.path = native_path(inventory_path(argv[1], rq.database));
  std::string out;
  const bool ok = survey_plot_text(rq, out);
  return set_result(interp, out, ok ? TCL_OK : TCL_ERROR);
}

// fgridget gridpathfile
int fgridget(Tcl_Interp* interp, int argc, const char* argv[]) {
  Tcl_ResetResult(interp);
  if (argc != 2) return error(interp, kGridUsage);
  std::array<std::int32_t, 32> words{};
  std::string err;
  if (!grid_header_words(native_path(argv[1]), words, err)) return error(interp, err);
  std::string num;
  for (std::int32_t w : words) {
    num.clear();
    kx::append_cint(num, w);
    Tcl_AppendElement(interp, num.c_str());
  }
  return TCL_OK;
}

// Runs a command body, turning any escaping exception into a Tcl error.
template <int (*Body)(Tcl_Interp*, int, const char*[])>
int guarded(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  try {
    return Body(interp, argc, argv);
  } catch (const std::bad_alloc&) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("not enough memory", -1));
  } catch (const std::exception& e) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(e.what(), -1));
  } catch (...) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("unexpected failure", -1));
  }
  return TCL_ERROR;
}

}  // namespace

extern "C" int Korvantcl_Init(Tcl_Interp* interp) {
#ifdef USE_TCL_STUBS
  if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
#endif
  Tcl_CreateCommand(interp, "fmapget", guarded<fmapget>, nullptr, nullptr);
  Tcl_CreateCommand(interp, "fboxget", guarded<fboxget>, nullptr, nullptr);
  Tcl_CreateCommand(interp, "fplotget", guarded<fplotget>, nullptr, nullptr);
  Tcl_CreateCommand(interp, "fgridget", guarded<fgridget>, nullptr, nullptr);
  Tcl_PkgProvide(interp, "Korvantcl", "4.1");
  return TCL_OK;
}

extern "C" void swapalong(void* p) {
  std::int32_t w;
  std::memcpy(&w, p, sizeof w);
  kx::swap_i4(w);
  std::memcpy(p, &w, sizeof w);
}

extern "C" void check360(Tcl_Interp* interp, double lat, double lon, double oldlat, double oldlon, double top,
                         double bot, double left, double right, int width, int height) {
  try {
    std::string out;
    append_check360(out, View{top, bot, left, right, width, height}, lat, lon, oldlat, oldlon);
    if (!out.empty()) Tcl_AppendResult(interp, out.c_str(), static_cast<char*>(nullptr));
  } catch (...) {
    // Nothing was appended; a caller sees an unbroken line.
  }
}

extern "C" void plot_code(char sctype, char invcode, int* currindex, int bestindex) {
  if (currindex) raise_pen(sctype, invcode, *currindex, bestindex);
}
