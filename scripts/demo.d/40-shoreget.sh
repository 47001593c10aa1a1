# Extracts the sample coastline inside a polygon around the bay, as
# ungenerate text at Medium resolution and as VCT00 text at full resolution.
poly=(4 39.5 -77.5 39.5 -75.5 36.5 -75.5 36.5 -77.5)
tool kx_shoreget "$coast" "$coastfile" 5 "${work}${key}/" bay.gen dfGEN "${poly[@]}"
tool kx_shoreget "$coast" "$coastfile" 1 "${work}${key}/" bay.a00 dfA00 "${poly[@]}"
if [ -f "${work}${key}/bay.gen" ] && [ -f "${work}${key}/bay.a00" ]; then
  say "bay.gen: $(grep -c '^ [0-9]' "${work}${key}/bay.gen") segments, $(grep -c , "${work}${key}/bay.gen") points"
  head -n 4 "${work}${key}/bay.gen"
  say "bay.a00: $(wc -l < "${work}${key}/bay.a00") points"
  head -n 3 "${work}${key}/bay.a00"
fi
