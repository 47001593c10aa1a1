# Record editing in the map viewer, played offscreen by the harness
# viewer_edit_demo in the collection's desktop directory (its korvan.ini), on
# a fresh copy of the hydrographic search under viewer/ (its Search Results
# file and download folder), so the downloads stay as they were: the first
# survey and its first file (an ASCII XYZ file) are opened through the
# picker, a sounding is labelled and its depth edited, another record
# deleted, a new one added, and the changes saved keeping the original. The
# picker, the label with its edit field and the markers go to
# screens/viewer/edit-*.png; the saved file, its backup and the corrections
# log are printed after them.
harness="$bin/viewer_edit_demo"
if desktop_ready "$harness"; then
  mgn="${work}${hydkey:-}.mgn"
  if [ -z "${hydkey:-}" ] || [ ! -f "$mgn" ] || [ ! -d "${work}${hydkey}" ]; then
    skip "no hydrographic Search Results file with its downloads in the demo collection"
  else
    copy="$root/viewer/"
    rm -rf "$copy"
    mkdir -p "$copy"
    cp "$mgn" "$copy"
    cp -R "${work}${hydkey}" "$copy"
    outdir="$root/screens/viewer/"
    mkdir -p "$outdir"
    rm -f "${outdir}edit-"*.png
    log="$logs/$step_name.log"
    out=$(mktemp)
    rc=0
    echo "---- viewer_edit_demo $outdir $copy$hydkey.mgn" >>"$log"
    (cd "$desktop" && QT_QPA_PLATFORM=offscreen timeout 120 "$harness" "$outdir" "$copy$hydkey.mgn") \
      >"$out" 2>>"$log" || rc=$?
    cat "$out" >>"$log"
    if [ "$rc" -ne 0 ]; then
      say "viewer_edit_demo exited with status $rc"
      mark failed
    fi
    for name in picker label markers; do
      shot_said "${outdir}edit-$name.png"
    done
    # The harness's "saved:", "backup:" and "log:" lines, each file checked.
    for tag in saved backup log; do
      f=$(sed -n "s/^$tag: //p" "$out" | head -n 1)
      if [ -n "$f" ] && [ -s "$f" ]; then
        say "$tag: $f"
      else
        say "no $tag file reported"
        mark failed
      fi
    done
    rm -f "$out"
  fi
fi
