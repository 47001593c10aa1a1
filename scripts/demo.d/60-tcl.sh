# Loads the Tcl extension into tclsh and calls its four commands on the
# sample collection: a grid header, a survey box and track, and the first
# coastline polylines of the bay. tclsh runs in the collection's root and
# gets the collection's paths relative to it, as the tools do.
tclext="$build/tclext"
if ! command -v tclsh8.6 >/dev/null || [ ! -f "$tclext/libkorvantcl.so" ]; then
  skip "tclsh8.6 or $tclext/libkorvantcl.so missing"
else
  grid=$(rel "${work}grid/area.g98") inv=$(rel "${inventory%/}") coastpath=$(rel "${coast}${coastfile}")
  R=$(awk 'NR > 1 && length($0) > 24 && substr($0, 18, 7) ~ /^ *[0-9]+$/ {print substr($0, 18, 7) + 0; exit}' \
        "${work}${key}.mgn" 2>/dev/null || true)
  tclout=$(tclsh8.6 2>&1 <<TCL
lappend auto_path [file normalize {$tclext}]
puts "package Korvantcl [package require Korvantcl]"
if {[file exists {$grid}]} {puts "fgridget area.g98: [fgridget {$grid}]"}
if {"$R" ne ""} {
    puts "fboxget trkvyx $R: [fboxget trkvyx {$inv} $R]"
    set track [fplotget {$inv} trkvyx $R 1 90 -90 -180 180 720 360]
    puts "fplotget trkvyx $R: [llength \$track] polylines, first [string range [lindex \$track 0] 0 60]..."
}
set f [open {$coastpath} rb]
set n 0
set r [fmapget \$f 5 39.5 36.5 -77.5 -75.5 400 600 0]
while {\$r ne ""} {
    if {\$n < 2} {puts "fmapget polyline [incr n]: [llength [lindex \$r 0]] points"} else {incr n}
    set r [fmapget \$f 5 39.5 36.5 -77.5 -75.5 400 600 1]
}
close \$f
puts "fmapget: \$n polylines in the bay at Medium resolution"
TCL
  ) || { say "tclsh step failed"; mark failed; }
  echo "$tclout"
  while IFS= read -r line; do say "$(printf '%s' "$line" | cut -c 1-100)"; done <<<"$tclout"
fi
