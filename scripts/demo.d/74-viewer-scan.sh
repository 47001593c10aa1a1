# The map viewer's questions, answered without a user: korvan-sondview opens
# the demo's MGD77 download (its parameter), one XYZ file of the hydrographic
# download (its kind, parameter, units and sign) and that download's HYD93
# file under an extension that says nothing (its format), drawn offscreen in
# the collection's desktop directory. Each plot and each dialog as answered
# is written under screens/viewer/ as scan-*.png; then the grid parameter
# dialog, read-only on the re-formatted area.asc and area.g98 and with the
# grid designer's controls over the saved set. One path printed per PNG.
viewer="$bin/korvan-sondview"
shots="$bin/korvan-gui-shots"
if desktop_ready "$viewer"; then
  outdir="$root/screens/viewer/"
  mkdir -p "$outdir"
  pngs=()
  # viewer_shot NAME FILE DIALOG...: the plot of FILE as scan-NAME.png and
  # the dialogs answered on the way as scan-NAME-DIALOG.png.
  viewer_shot() {
    local name=$1 file=$2 rc=0 d
    shift 2
    if [ ! -f "$file" ]; then
      say "no input for scan-$name: $file"
      mark failed
      return 0
    fi
    rm -f "${outdir}scan-$name"*.png
    (cd "$desktop" && QT_QPA_PLATFORM=offscreen "$viewer" "--screenshot=${outdir}scan-$name.png" "$file") \
      >>"$logs/$step_name.log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
      say "korvan-sondview on $file exited with status $rc"
      mark failed
    fi
    pngs+=("${outdir}scan-$name.png")
    for d in "$@"; do pngs+=("${outdir}scan-$name-$d.png"); done
  }
  viewer_shot a77 "${work}${key}/${key}.a77" datatype
  xyz=""
  if [ -n "${hydkey:-}" ] && [ -d "${work}${hydkey}" ]; then
    xyz=$(find "${work}${hydkey}" -maxdepth 1 -name '*.xyz' | sort | head -n 1)
  fi
  if [ -n "$xyz" ]; then
    viewer_shot xyz "$xyz" radiogroup datatype units
  else
    skip "no XYZ file of the hydrographic download"
  fi
  if [ -n "${hydkey:-}" ] && [ -f "${work}${hydkey}/all.a93" ]; then
    tmp=$(mktemp -d)
    cp "${work}${hydkey}/all.a93" "$tmp/all.dat"
    viewer_shot unknown-ext "$tmp/all.dat" dataformat
    rm -rf "$tmp"
  else
    skip "no HYD93 file of the hydrographic download"
  fi
  grids=()
  for g in "${work}grid/area.asc" "${work}grid/area.g98"; do
    [ -f "$g" ] && grids+=("$g")
  done
  if [ ! -x "$shots" ]; then
    skip "$shots not built"
  else
    if [ ${#grids[@]} -eq 0 ]; then
      skip "no re-formatted grid (30-regrid); the designer's dialog only"
    fi
    rc=0
    (cd "$desktop" && QT_QPA_PLATFORM=offscreen "$shots" --grids "${outdir}scan-" "${grids[@]}") \
      >>"$logs/$step_name.log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
      say "korvan-gui-shots --grids exited with status $rc"
      mark failed
    fi
    for g in "${grids[@]}"; do
      b=$(basename "$g")
      pngs+=("${outdir}scan-gridinfo-${b//./-}.png")
    done
    pngs+=("${outdir}scan-gridinfo-designer.png")
  fi
  for png in "${pngs[@]}"; do
    shot_said "$png"
  done
fi
