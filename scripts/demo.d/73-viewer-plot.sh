# The map viewer korvan-sondview, offscreen under the screenshot switch, in
# the collection's desktop directory (its korvan.ini): the soundings of the
# downloadable survey ho010001.b93 plotted in shades of blue over the
# coastline with the legend, and, when the regrid step wrote it, the
# big-endian grid area.g98. Each run answers the warning and the plot
# options with their defaults; the PNGs go to screens/viewer/.
viewer="$bin/korvan-sondview"
if desktop_ready "$viewer"; then
  outdir="$root/screens/viewer/"
  mkdir -p "$outdir"
  b93="${volume}b93/0101/ho010001.b93"
  runs=("$b93:plot-b93.png")
  if [ -f "${work}grid/area.g98" ]; then
    runs+=("${work}grid/area.g98:plot-g98.png")
  else
    say "no ${work}grid/area.g98 (the regrid step did not write it): grid not shown"
  fi
  log="$logs/$step_name.log"
  for run in "${runs[@]}"; do
    data=${run%:*}
    png="$outdir${run##*:}"
    rm -f "$png"
    if [ ! -f "$data" ]; then
      say "missing input: $(rel "$data")"
      mark failed
      continue
    fi
    rc=0
    echo "---- korvan-sondview --screenshot=$png $data" >>"$log"
    (cd "$desktop" && QT_QPA_PLATFORM=offscreen timeout 120 "$viewer" "--screenshot=$png" "$data") >>"$log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
      say "korvan-sondview exited with status $rc on $(rel "$data")"
      mark failed
    fi
    shot_said "$png"
  done
fi
