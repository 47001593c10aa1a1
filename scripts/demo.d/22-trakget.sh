# Downloads the surveys of the demo search with Carter's depth correction
# into one MGD77 file, then the trackline download search TRKDEMO the same
# way: one MGD77 file per survey with the records inside the search polygon.
if [ -f "${work}${key}.mgn" ]; then
  tool kx_trakget littleEndian trkvyx "$key" "$work" "${work}${key}/" "${key}.a77" "$software" "$volume" "$cfgdir" \
    CARTER Single dfA77 111111111111111111111111 XHO00 11111111 siPOSITIVE duMETERS
  head -n 2 "${work}${key}/${key}.a77"
fi
if [ -n "${trkkey:-}" ] && [ -f "${work}${trkkey}.mgn" ]; then
  trkout="${work}${trkkey}/"
  tool kx_trakget littleEndian trkvyx "$trkkey" "$work" "$trkout" x "$software" "$volume" "$cfgdir" CARTER \
    Multiple dfA77 111111111111111111111111 XHO00 11111111 siPOSITIVE duMETERS
  echo "Outputs in $trkout:"
  ls -l "$trkout"
  echo "First line of ${trkout}T0000001.a77:"
  head -n 1 "${trkout}T0000001.a77"
else
  skip "no trackline download search in the demo collection"
fi
