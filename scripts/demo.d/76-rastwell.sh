# Rastwell, the grid translator, played offscreen by its harness over the
# collection's desktop settings: a Gridsmith design of the demo grid
# database across both of its volumes (the first found in place with OK,
# the second by browsing to its marker file), 61 x 61 cells of 60" from
# 27 30'N 80 30'W written as an ASCII raster (area.asc) keeping the
# intermediate area.g98; then area.g98 opened and written as Delimited XYZ
# (area.xyz), the viewer started on it. Prints the outputs, the volume keys
# the settings learned, the arguments the stand-in viewer received and the
# screenshot paths (screens/rastwell/).
harness="$bin/rastwell-demo"
if desktop_ready "$harness"; then
  outdir="$root/rastwell/"
  screens="$root/screens/rastwell/"
  rm -rf "$outdir"
  mkdir -p "$outdir" "$screens"
  rc=0
  listed=$(QT_QPA_PLATFORM=offscreen "$harness" "$desktop" "$outdir" "$screens" 2>"$logs/rastwell-demo.log") || rc=$?
  if [ "$rc" -ne 0 ]; then
    say "rastwell-demo exited with status $rc (see $logs/rastwell-demo.log)"
    mark failed
  fi
  while IFS= read -r line; do
    [ -n "$line" ] && say "$line"
  done <<<"$listed"
  for name in area.g98 area.asc area.xyz; do
    if [ ! -s "$outdir$name" ]; then
      say "missing or empty: $outdir$name"
      mark failed
    fi
  done
  case "$listed" in
    *"viewer argument ${outdir}area.xyz"*) ;;
    *) say "the viewer was not started on ${outdir}area.xyz"; mark failed ;;
  esac
fi
