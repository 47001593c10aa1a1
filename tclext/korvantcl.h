/* The C entry points of the Korvantcl extension: the initialisation routine
 * that Tcl's `load` calls and the routines the library exports besides its
 * commands. Nothing else of the library is visible to the host process. */
#ifndef KORVANTCL_H
#define KORVANTCL_H

#include <tcl.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Registers fmapget, fboxget, fplotget and fgridget and provides the package
 * Korvantcl 4.1. */
int Korvantcl_Init(Tcl_Interp* interp);

/* Reverses the byte order of the 4-byte word at p in place. */
void swapalong(void* p);

/* Appends to the interpreter's result the break of a polyline between the
 * previous point (oldlat, oldlon) and the current point (lat, lon) when the
 * step in longitude jumps across 180 degrees (more than 300 degrees either
 * way): the current point moved by 360 closes the line, and the previous
 * point moved by 360 the other way starts a new one. Appends nothing
 * otherwise. View and canvas as in fplotget. */
void check360(Tcl_Interp* interp, double lat, double lon, double oldlat, double oldlon, double top, double bot,
              double left, double right, int width, int height);

/* Raises *currindex to the pen that parameter code character invcode calls
 * for under the search TYPE letter sctype, bestindex being the best pen. */
void plot_code(char sctype, char invcode, int* currindex, int bestindex);

#ifdef __cplusplus
}
#endif

#endif
